#pragma once
// The host on Android: every operation is one static call into the host's Java classes, looked
// up by class path, method name and signature. A lookup that fails, or a call that leaves a Java
// exception pending, is logged and cleared; the operation then does nothing (text results are
// absent, flags false). Texts cross as UTF-16 built from the game's UTF-8, so any character
// (and any invalid byte, as U+FFFD) arrives intact.
#include <jni.h>

#include <mutex>
#include <string>
#include <unordered_map>

#include "host/HostServices.h"

namespace host {

struct JniClassNames {
    std::string helper = "com/kestrin/common/BaseActivityHelper";
    std::string userApp = "com/kestrin/common/UserApp";
    std::string ads = "com/kestrin/ad/AdsManager";
    std::string gameAct = "com/kestrin/game/GameActHelper";
    // The host activity (toasts, dialogs, feedback, rating, exit, start).
    std::string activity = "com/kestrin/game/AppActivity";
    // The share service: share(String[] keys, String[] values, int request) and the native
    // nativeOnShareResult(int request, int state, int platform) it answers through.
    std::string share = "com/kestrin/common/ShareManager";
};

struct JniHostOptions {
    JniClassNames classes;
    // Server addresses unless the online parameters "RankServerHost" / "AppInfoServerHost" name
    // others.
    std::string rankingServer = "127.0.0.1";
    std::string appInfoServer = "127.0.0.1";
};

class JniHost : public HostServices {
public:
    explicit JniHost(JavaVM* vm, JniHostOptions options = {});
    ~JniHost() override;
    JniHost(const JniHost&) = delete;
    JniHost& operator=(const JniHost&) = delete;

    // Looks up and keeps every host class. Call on a thread whose class loader sees the app's
    // classes (JNI_OnLoad's); threads attached later can only find system classes themselves.
    void preloadClasses();

    void onEvent(const std::string& id, const std::optional<std::string>& label, std::optional<int> n) override;
    void onEventDuration(const std::string& id, const std::optional<std::string>& label, int ms) override;
    void onPageStart(const std::string& name) override;
    void onPageEnd(const std::string& name) override;
    void onLevelStart(const std::string& name) override;
    void onLevelFail(const std::string& name) override;
    void onLevelFinish(const std::string& name) override;
    void onBuyItem(const std::string& item, int count, double price) override;

    std::optional<std::string> getOnlineConfigParams(const std::string& key) override;
    std::optional<std::string> getAppPkgName() override;
    std::optional<std::string> getAppVersion() override;
    std::optional<std::string> getAppChannel() override;
    std::optional<std::string> getAppVerType() override;
    std::optional<std::string> getDevId() override;
    bool isWifiNetwork() override;
    std::string getLocale() override;
    std::string rankingServerHost() override;
    std::string appInfoServerHost() override;

    void openUrl(const std::string& url) override;
    void copyMsgToClipboard(const std::string& text) override;
    std::optional<std::string> getClipboardMsg() override;
    void gotoAppStore(const std::string& package) override;
    void copy2SystemDCIM(const std::string& path) override;
    void showToast(const std::string& text) override;
    void showDialog(const std::string& title, const std::string& text) override;
    void showFeedback() override;
    void showComment() override;
    void showExitGame() override;

    bool initGame() override;
    void initSharePlatformConfig() override;

    void showBanner(int position) override;
    void hideBanner() override;
    void showInterstitial() override;
    void closeInterstitial() override;
    void showAdsWall() override;
    bool isSupportAdsWall() override;

    bool share(const ShareDict& dict, int requestId) override;

private:
    struct Target;  // a resolved static method
    JNIEnv* env();
    jclass findClass(JNIEnv* env, const std::string& name);
    bool resolve(JNIEnv* env, const std::string& cls, const char* name, const char* sig, Target& out);
    // Void calls: true when the call was made and returned normally.
    bool callVoid(const std::string& cls, const char* name, const char* sig, std::initializer_list<jvalue> args);
    std::optional<std::string> callString(const std::string& cls, const char* name, const char* sig,
                                          std::initializer_list<jvalue> args);
    bool callVoidWithTexts(const std::string& cls, const char* name, const char* sig,
                           std::initializer_list<const std::string*> texts, std::initializer_list<jvalue> tail = {});

    JavaVM* vm_;
    JniHostOptions options_;
    std::mutex mutex_;
    std::unordered_map<std::string, jclass> classes_;  // global references
};

// Clears a pending Java exception and logs it with `where`; true when there was one.
bool clearPendingException(JNIEnv* env, const char* where);
// A Java string from UTF-8 (null on failure, with the exception cleared).
jstring newJavaString(JNIEnv* env, const std::string& text);
// UTF-8 of a Java string; nullopt for null.
std::optional<std::string> fromJavaString(JNIEnv* env, jstring s);

// Registers the natives of com/kestrin/game/UserGameHelper and of the share service's class.
// False (logged) when a class or method is missing.
bool registerJniNatives(JNIEnv* env, const JniClassNames& classes = {});

}  // namespace host

// The natives exported for the host's Java classes.
extern "C" {
JNIEXPORT void JNICALL Java_com_kestrin_game_UserGameHelper_nativeShareApp(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_kestrin_game_UserGameHelper_nativeAfterComment(JNIEnv*, jclass);
JNIEXPORT jint JNICALL Java_com_kestrin_game_UserGameHelper_nativeChangeUserGold(JNIEnv*, jclass, jint);
JNIEXPORT jint JNICALL Java_com_kestrin_game_UserGameHelper_nativeGetTotalUserGold(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_kestrin_common_ShareManager_nativeOnShareResult(JNIEnv*, jclass, jint, jint, jint);
// Installs the JNI host when the Android host loads the library.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
}
