// The JNI host against a real JVM started in this process, with stand-in host classes that
// record every call (tests/host/java).
#include <jni.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sstream>
#include <thread>

#include "HostFixture.h"
#include "engine/core/Log.h"
#include "host/HostText.h"
#include "host/JniHost.h"
#include "host/Language.h"

namespace {

JavaVM* g_vm = nullptr;
// -Xcheck:jni reports misuse (unchecked exceptions, leaked local references) as warnings on the
// VM's output; they are counted so the test that caused one fails.
std::atomic<int> g_checkJniWarnings{0};

jint JNICALL vmPrintf(FILE* fp, const char* format, va_list args) {
    char buf[2048];
    int n = vsnprintf(buf, sizeof buf, format, args);
    if (std::strstr(buf, "WARNING")) ++g_checkJniWarnings;
    std::fputs(buf, fp);
    return n;
}

class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string cp = std::string("-Djava.class.path=") + QELVAR_HOST_JAVA_CLASSES;
        JavaVMOption options[] = {
            {const_cast<char*>(cp.c_str()), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            {const_cast<char*>("-Xmx64m"), nullptr},
            {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
            {const_cast<char*>("-XX:TieredStopAtLevel=1"), nullptr},
            {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&vmPrintf)},
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = jint(std::size(options));
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        JNIEnv* env = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&env), &args), JNI_OK);
    }
    // The JVM is left to the process exit: DestroyJavaVM from a test runner only adds risk.
};

const auto* g_env = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

JNIEnv* jenv() {
    JNIEnv* e = nullptr;
    g_vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
    return e;
}

// Static String method of com/kestrin/test/Calls with String arguments.
void callsVoid(const char* name, const char* sig, std::initializer_list<jstring> args) {
    JNIEnv* e = jenv();
    jclass c = e->FindClass("com/kestrin/test/Calls");
    ASSERT_NE(c, nullptr);
    jmethodID m = e->GetStaticMethodID(c, name, sig);
    ASSERT_NE(m, nullptr);
    std::vector<jvalue> a;
    for (jstring s : args) {
        jvalue v;
        v.l = s;
        a.push_back(v);
    }
    e->CallStaticVoidMethodA(c, m, a.data());
    ASSERT_FALSE(e->ExceptionCheck());
    e->DeleteLocalRef(c);
    for (jstring s : args) {
        if (s) e->DeleteLocalRef(s);
    }
}

// Sets an answer of the stand-ins; a null value removes it.
void answer(const std::string& key, const std::optional<std::u16string>& value) {
    JNIEnv* e = jenv();
    jstring k = host::newJavaString(e, key);
    jstring v = value ? e->NewString(reinterpret_cast<const jchar*>(value->data()), jsize(value->size())) : nullptr;
    callsVoid("answer", "(Ljava/lang/String;Ljava/lang/String;)V", {k, v});
}
void answer(const std::string& key, const char* utf8) {
    if (!utf8) return answer(key, std::optional<std::u16string>());
    answer(key, host::utf8ToUtf16(utf8));
}

// The recorded calls since the last take, one per line.
std::vector<std::string> takeCalls() {
    JNIEnv* e = jenv();
    jclass c = e->FindClass("com/kestrin/test/Calls");
    jmethodID m = e->GetStaticMethodID(c, "take", "()Ljava/lang/String;");
    auto s = static_cast<jstring>(e->CallStaticObjectMethod(c, m));
    EXPECT_FALSE(e->ExceptionCheck());
    std::string all = host::fromJavaString(e, s).value_or("");
    e->DeleteLocalRef(s);
    e->DeleteLocalRef(c);
    std::vector<std::string> lines;
    std::istringstream in(all);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

class JniHostTest : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        callsVoid("clear", "()V", {});
        jni_ = std::make_shared<host::JniHost>(g_vm);
        host::installServices(jni_);
        qe::setLogSink([this](qe::LogLevel, std::string_view line) {
            std::lock_guard<std::mutex> lock(logMutex_);
            log_.emplace_back(line);
        });
    }
    void TearDown() override {
        EXPECT_EQ(g_checkJniWarnings.exchange(0), 0) << "JNI misuse reported by -Xcheck:jni";
        qe::setLogSink({});
        HostFixture::TearDown();
    }
    bool logged(const std::string& part) {
        std::lock_guard<std::mutex> lock(logMutex_);
        for (const auto& l : log_) {
            if (l.find(part) != std::string::npos) return true;
        }
        return false;
    }

    std::shared_ptr<host::JniHost> jni_;
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

TEST_F(JniHostTest, EveryOperationReachesItsStaticMethod) {
    using namespace kestrin::common;
    const struct {
        std::function<void()> call;
        const char* recorded;
    } cases[] = {
        {[] { onEvent("e1"); }, "onEvent(e1)"},
        {[] { onEvent("e2", "lab"); }, "onEvent(e2|lab)"},
        {[] { onEvent("e3", 5); }, "onEvent(e3|5)"},
        {[] { onEvent("e4", "lab", 6); }, "onEvent(e4|lab|6)"},
        {[] { onEventDuration("d1", 700); }, "onEventDuration(d1|700)"},
        {[] { onEventDuration("d2", "lab", 800); }, "onEventDuration(d2|lab|800)"},
        {[] { onPageStart("p"); }, "onPageStart(p)"},
        {[] { onPageEnd("p"); }, "onPageEnd(p)"},
        {[] { onLevelStart("l"); }, "onLevelStart(l)"},
        {[] { onLevelFail("l"); }, "onLevelFail(l)"},
        {[] { onLevelFinish("l"); }, "onLevelFinish(l)"},
        {[] { onBuyItem("gold", 3, 1.5); }, "onBuyItem(gold|3|1.5)"},
        {[] { openUrl("https://example.org/x"); }, "gotoUrl(null|https://example.org/x)"},
        {[] { copyMsgToClipboard("clip"); }, "copyMsgToClipboard(clip)"},
        {[] { gotoAppStore("com.other"); }, "gotoAppStore(com.other)"},
        {[] { copy2SystemDCIM("/sdcard/a.jpg"); }, "copy2SystemDCIM(/sdcard/a.jpg)"},
        {[] { showToast("hint"); }, "showHintStatic(hint)"},
        {[] { showDialog("T", "body"); }, "showDialogStatic(T|body)"},
        {[] { showFeedback(); }, "showFeedback()"},
        {[] { showComment(); }, "showCommentForResult()"},
        {[] { showExitGame(); }, "showExitGameStatic()"},
        {[] { KestrinAd::showBanner(1); }, "showBannerStatic(1)"},
        {[] { KestrinAd::hideBanner(); }, "hideBannerStatic()"},
        {[] { KestrinAd::showInterstitialExc(); }, "showInterstitialStatic()"},
        {[] { KestrinAd::closeInterstitial(); }, "closeInterstitialStatic()"},
        {[] { KestrinAd::showAdsWall(); }, "showAdsWallStatic()"},
    };
    for (const auto& c : cases) {
        c.call();
        EXPECT_EQ(takeCalls(), std::vector<std::string>{c.recorded}) << c.recorded;
    }
    EXPECT_TRUE(log_.empty()) << log_.front();
}

TEST_F(JniHostTest, ResultsComeBackAndNullMeansUnset) {
    using namespace kestrin::common;
    answer("param:interadtimes", "2");
    answer("param:empty", "");
    answer("pkg", "com.kestrin.qelvar");
    answer("version", "3.1");
    answer("channel", "store");
    answer("verType", "NO_MORE_APP");
    answer("devId", "dev-42");
    answer("clipboard", "pasted");
    answer("network", "wifi");
    answer("adsWall", "yes");
    EXPECT_EQ(getOnlineConfigParams("interadtimes"), "2");
    EXPECT_EQ(jni_->getOnlineConfigParams("empty"), std::nullopt);
    EXPECT_EQ(jni_->getOnlineConfigParams("missing"), std::nullopt);
    EXPECT_EQ(getAppPkgName(), "com.kestrin.qelvar");
    EXPECT_EQ(getAppVersion(), "3.1");
    EXPECT_EQ(getAppChannel(), "store");
    EXPECT_TRUE(isHiddenMoreApp());
    EXPECT_FALSE(isLimitComment());
    EXPECT_EQ(getDevId(), "dev-42");
    EXPECT_EQ(getClipboardMsg(), "pasted");
    EXPECT_TRUE(isWifiNetwork());
    EXPECT_TRUE(KestrinAd::isSupportAdsWall());
    auto calls = takeCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "getAppPkgName(null)"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "getVersionName(null)"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "getDeviceId(false)"), calls.end());

    const char* networks[] = {"4g", "WIFI", nullptr};
    for (const char* net : networks) {
        answer("network", net);
        EXPECT_FALSE(isWifiNetwork()) << (net ? net : "null");
    }
    answer("pkg", nullptr);
    answer("adsWall", nullptr);
    EXPECT_EQ(jni_->getAppPkgName(), std::nullopt);
    EXPECT_EQ(getAppPkgName(), "");
    EXPECT_FALSE(KestrinAd::isSupportAdsWall());

    // Interstitial counting and banner offsets read the online parameters through Java.
    KestrinAd::showInterstitial(5);
    KestrinAd::showInterstitial(5);
    answer("param:AdOffsettetris_fall", "36");
    answer("param:AdOffset", "x");
    EXPECT_EQ(KestrinAd::getAdBannerOffset("tetris_fall"), 36);
    EXPECT_EQ(KestrinAd::getAdBannerOffset(), 0);
    calls = takeCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "showInterstitialStatic()"), 1);
}

TEST_F(JniHostTest, TextsKeepEveryCharacterBothWays) {
    const std::string texts[] = {"象棋 残局", "emoji \xF0\x9F\x98\x80", std::string("nul\0x", 5)};
    for (const auto& t : texts) {
        kestrin::common::copyMsgToClipboard(t);
        EXPECT_EQ(takeCalls(), std::vector<std::string>{"copyMsgToClipboard(" + t + ")"});
        answer("clipboard", std::optional<std::u16string>(host::utf8ToUtf16(t)));
        EXPECT_EQ(kestrin::common::getClipboardMsg(), t);
        takeCalls();
    }
    kestrin::common::onEvent("bad\xff", "\xc3");
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"onEvent(bad\xEF\xBF\xBD|\xEF\xBF\xBD)"});
    answer("clipboard", std::u16string(u"a") + char16_t(0xDC01) + u"b" + char16_t(0xD801));
    EXPECT_EQ(kestrin::common::getClipboardMsg(),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
}

TEST_F(JniHostTest, ExceptionsAreClearedAndLogged) {
    answer("throw:onEvent", "1");
    answer("throw:getOnlineConfigParams", "1");
    answer("throw:isSupportAdsWallStatic", "1");
    answer("throw:getAppVerType", "1");
    answer("param:k", "v");
    kestrin::common::onEvent("x", "y");
    EXPECT_TRUE(logged("IllegalStateException: boom in onEvent"));
    EXPECT_FALSE(jenv()->ExceptionCheck());
    EXPECT_EQ(kestrin::common::getOnlineConfigParams("k"), "");
    EXPECT_FALSE(KestrinAd::isSupportAdsWall());
    EXPECT_FALSE(kestrin::common::isHiddenMoreApp());
    EXPECT_FALSE(jenv()->ExceptionCheck());
    // The next call works normally.
    kestrin::common::onPageStart("after");
    auto calls = takeCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "onPageStart(after)");
}

TEST_F(JniHostTest, InitAppCallsTheHostAndAHostThatThrowsEndsTheGame) {
    ASSERT_TRUE(kestrin::common::initApp());
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"initGame()", "initSharePlatformConfig()"}));
    EXPECT_EQ(kestrin::common::getStartGameTimes(), 1);

    answer("throw:initGame", "1");
    int terminated = 0;
    host::setAppTerminator([&] { ++terminated; });
    EXPECT_FALSE(kestrin::common::initApp());
    EXPECT_EQ(terminated, 1);
    auto calls = takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0] == "showHintStatic(Game Start Error)" || calls[0] == "showHintStatic(游戏初始化错误)")
        << calls[0];
    EXPECT_EQ(kestrin::common::getStartGameTimes(), 1);
}

TEST_F(JniHostTest, LocaleFromTheJavaDefault) {
    JNIEnv* e = jenv();
    jclass locale = e->FindClass("java/util/Locale");
    jmethodID getDefault = e->GetStaticMethodID(locale, "getDefault", "()Ljava/util/Locale;");
    jmethodID setDefault = e->GetStaticMethodID(locale, "setDefault", "(Ljava/util/Locale;)V");
    jmethodID ctor = e->GetMethodID(locale, "<init>", "(Ljava/lang/String;Ljava/lang/String;)V");
    jobject saved = e->CallStaticObjectMethod(locale, getDefault);
    ASSERT_FALSE(e->ExceptionCheck());
    const struct {
        const char* lang;
        const char* country;
        int code;
    } cases[] = {{"zh", "HK", 2}, {"zh", "CN", 1}, {"es", "AR", 4}, {"es", "MX", 5}, {"ja", "JP", 3}, {"en", "US", 0}};
    for (const auto& c : cases) {
        jstring l = e->NewStringUTF(c.lang);
        jstring k = e->NewStringUTF(c.country);
        jobject loc = e->NewObject(locale, ctor, l, k);
        e->CallStaticVoidMethod(locale, setDefault, loc);
        ASSERT_FALSE(e->ExceptionCheck());
        EXPECT_EQ(jni_->getLocale(), std::string(c.lang) + "_" + c.country);
        EXPECT_EQ(host::getCurrentLanguageEx(), c.code) << c.lang << "_" << c.country;
        e->DeleteLocalRef(loc);
        e->DeleteLocalRef(l);
        e->DeleteLocalRef(k);
    }
    e->CallStaticVoidMethod(locale, setDefault, saved);
    EXPECT_FALSE(e->ExceptionCheck());
    e->DeleteLocalRef(saved);
    e->DeleteLocalRef(locale);
}

TEST_F(JniHostTest, MissingClassesAndMethodsAreLoggedAndHarmless) {
    host::JniHostOptions opts;
    opts.classes.helper = "com/kestrin/test/Missing";
    opts.classes.userApp = "com/kestrin/test/Empty";
    opts.classes.ads = "com/kestrin/test/Empty";
    opts.classes.gameAct = "com/kestrin/test/Missing";
    opts.classes.activity = "com/kestrin/test/Empty";
    opts.classes.share = "com/kestrin/test/Missing";
    auto broken = std::make_shared<host::JniHost>(g_vm, opts);
    host::installServices(broken);
    using namespace kestrin::common;
    onEvent("x", "y", 1);
    onEventDuration("x", 3);
    onBuyItem("i", 1, 1.0);
    showToast("t");
    showDialog("a", "b");
    KestrinAd::showBanner(1);
    KestrinAd::showInterstitial(1);
    copyMsgToClipboard("c");
    EXPECT_EQ(getOnlineConfigParams("k"), "");
    EXPECT_EQ(getAppPkgName(), "");
    EXPECT_EQ(getDevId(), "");
    EXPECT_EQ(getClipboardMsg(), "");
    EXPECT_FALSE(isWifiNetwork());
    EXPECT_FALSE(KestrinAd::isSupportAdsWall());
    EXPECT_FALSE(broken->initGame());
    int state = 0;
    shareApp("text", [&](int s, int) { state = s; });
    EXPECT_EQ(state, host::kShareFailure);
    EXPECT_FALSE(jenv()->ExceptionCheck());
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_TRUE(logged("JNI class com/kestrin/test/Missing not found"));
    EXPECT_TRUE(logged("JNI method com/kestrin/test/Empty.showHintStatic(Ljava/lang/String;)V not found"));
    EXPECT_TRUE(logged("JNI method com/kestrin/test/Empty.isSupportAdsWallStatic()Z not found"));
    EXPECT_FALSE(host::registerJniNatives(jenv(), opts.classes));
    EXPECT_FALSE(jenv()->ExceptionCheck());
}

TEST_F(JniHostTest, SharesCarryTheDictionaryAndTheAnswerComesBack) {
    ASSERT_TRUE(host::registerJniNatives(jenv()));
    answer("pkg", "com.kestrin.qelvar");
    answer("param:ShareUrl", "https://example.org/s");
    answer("shareAnswer", "1,22");
    int state = 0, platform = 0, calls = 0;
    auto cb = [&](int s, int p) {
        ++calls;
        state = s;
        platform = p;
    };
    kestrin::common::shareApp("来下棋", cb, 768, 750);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(platform, 22);
    auto rec = takeCalls();
    ASSERT_FALSE(rec.empty());
    EXPECT_EQ(rec.back(),
              "share({content=来下棋, image=/data/data/com.kestrin.qelvar/files/app_show.png, "
              "title=来下棋, type=2, url=https://example.org/s, x=768, y=750})");

    // A share answered later from another Java thread.
    answer("shareAnswer", nullptr);
    std::atomic<int> lateState{0};
    kestrin::common::shareImageByPlat(23, "/sd/shot.jpg", "cap", [&](int s, int) { lateState = s; });
    rec = takeCalls();
    ASSERT_FALSE(rec.empty());
    EXPECT_EQ(rec.back(), "share({image=/sd/shot.jpg, platform=23, type=1})");
    JNIEnv* e = jenv();
    jclass sm = e->FindClass("com/kestrin/common/ShareManager");
    jmethodID later = e->GetStaticMethodID(sm, "answerFromThread", "(III)V");
    // Request ids count up from 1 per process; the last one registered is the pending share.
    int pending = host::registerShareCallback(nullptr) - 1;
    e->CallStaticVoidMethod(sm, later, jint(pending), jint(3), jint(23));
    EXPECT_FALSE(e->ExceptionCheck());
    EXPECT_EQ(lateState.load(), 3);
    e->DeleteLocalRef(sm);

    answer("throw:share", "1");
    int failed = 0;
    kestrin::common::shareAppByPlat(6, "t", [&](int s, int) { failed = s; });
    EXPECT_EQ(failed, host::kShareFailure);
}

TEST_F(JniHostTest, NativesOfUserGameHelperAreCallableFromJava) {
    ASSERT_TRUE(host::registerJniNatives(jenv()));
    int shares = 0, comments = 0;
    host::setNativeHandlers({[&] { ++shares; }, [&] { ++comments; }});
    JNIEnv* e = jenv();
    jclass c = e->FindClass("com/kestrin/game/UserGameHelper");
    ASSERT_NE(c, nullptr);
    jmethodID all = e->GetStaticMethodID(c, "callAll", "()Ljava/lang/String;");
    auto r = static_cast<jstring>(e->CallStaticObjectMethod(c, all));
    ASSERT_FALSE(e->ExceptionCheck());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(host::fromJavaString(e, r), "0,0");
    EXPECT_EQ(shares, 1);
    EXPECT_EQ(comments, 1);
    e->DeleteLocalRef(r);
    e->DeleteLocalRef(c);
}

TEST_F(JniHostTest, OnLoadInstallsTheJniHost) {
    EXPECT_EQ(JNI_OnLoad(g_vm, nullptr), JNI_VERSION_1_6);
    kestrin::common::showToast("via onload");
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"showHintStatic(via onload)"});
}

TEST_F(JniHostTest, WorkerThreadsAttachThemselves) {
    jni_->preloadClasses();  // worker threads see only the system class loader
    std::thread worker([] {
        kestrin::common::onEvent("from_worker");
        kestrin::common::onEvent("again", 2);
    });
    worker.join();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"onEvent(from_worker)", "onEvent(again|2)"}));
}

}  // namespace
