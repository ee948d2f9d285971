#pragma once
// The host operations as the game calls them. Every screen reports analytics, reads online
// parameters, shares, rates and shows ads through these; they forward to the installed host
// (HostServices.h). Texts the host does not give come back empty.
#include <optional>
#include <string>

#include "host/HostServices.h"

namespace kestrin::common {

// ---- analytics ----
void onEvent(const std::string& id);
void onEvent(const std::string& id, const std::string& label);
void onEvent(const std::string& id, int n);
void onEvent(const std::string& id, const std::string& label, int n);
void onEventDuration(const std::string& id, int ms);
void onEventDuration(const std::string& id, const std::string& label, int ms);
void onPageStart(const std::string& name);
void onPageEnd(const std::string& name);
void onLevelStart(const std::string& name);
void onLevelFail(const std::string& name);
void onLevelFinish(const std::string& name);
void onBuyItem(const std::string& item, int count, double price);

// ---- parameters and information ----
// The online parameter; empty when unset.
std::string getOnlineConfigParams(const std::string& key);
bool isWifiNetwork();
std::string getAppPkgName();
std::string getAppVersion();
std::string getAppChannel();
std::string getAppVerType();
std::string getDevId();
// Version-type words of getAppVerType().
bool isLimitComment();   // "NO_COMMENT_REWARD"
bool isHiddenComment();  // "HIDDEN_COMMENT"
bool isHiddenMoreApp();  // "NO_MORE_APP"

// ---- pages, toasts, clipboard ----
void openUrl(const std::string& url);
void copyMsgToClipboard(const std::string& text);
std::string getClipboardMsg();
void gotoAppStore(const std::string& package);
void copy2SystemDCIM(const std::string& path);
void showToast(const std::string& text);
void showDialog(const std::string& title, const std::string& text);
void showFeedback();
void showComment();
void showExitGame();

// ---- start ----
// The first step of the application start: starts the host, configures the share platforms,
// adds the shared resource search paths for the language and counts the start. When the host
// cannot start it shows the start-error toast, ends the application (host::setAppTerminator)
// and returns false.
bool initApp();
int getStartGameTimes();
bool isFirstStartGame();
int getFirstStartGameTime();

// ---- sharing ----
// The callback gets the share state (1 success, 2 failure, 3 cancelled) and the platform type,
// on the interface thread. (x, y) anchors the share menu.
void shareApp(const std::string& text, host::ShareCallback callback, int x = 0, int y = 0);
void shareAppByPlat(int platform, const std::string& text, host::ShareCallback callback);
// `image` is a path; a relative name is taken in the writable directory.
void shareImageByPlat(int platform, const std::string& image, const std::string& text, host::ShareCallback callback);

}  // namespace kestrin::common

class KestrinAd {
public:
    static void showBanner(int position);
    static void hideBanner();
    // Shows one interstitial every k-th call: k is the online parameter "interadtimes" when it is
    // a positive integer, else n.
    static void showInterstitial(int n);
    // One interstitial at once, outside the count.
    static void showInterstitialExc();
    static void closeInterstitial();
    static void showAdsWall();
    static bool isSupportAdsWall();
    // The integer online parameter "AdOffset<name>" ("AdOffset" for none), 0 when unset.
    static int getAdBannerOffset(const char* name = nullptr);
    static int getAdBannerOffset(const std::string& name) { return getAdBannerOffset(name.c_str()); }

    // The interstitial counter, for tests.
    static int interstitialCounter();
    static void resetInterstitialCounter();
};

namespace host {

// The online parameter as an integer: optional blanks around an optional sign and decimal
// digits within int range; anything else (or unset) gives nullopt.
std::optional<int> onlineParamInt(const std::string& key);
std::optional<int> parseIntStrict(const std::string& text);

// Whether the version-type text holds `word`.
bool appVerTypeHas(const char* word);

// The share dictionary sent for an app share / an image share (exposed for tests).
ShareDict appShareDict(const std::string& text);
ShareDict imageShareDict(int platform, const std::string& imagePath, const std::string& text);

// Server endpoints of the ranking client and of the app-information server (the follow-us flag
// and the recommended apps ask the same one). The settings "NetAppInfoHost" / "NetAppInfoPort"
// override the host's app-information address where a player or a test sets them.
inline constexpr const char* kSettingAppInfoHost = "NetAppInfoHost";
inline constexpr const char* kSettingAppInfoPort = "NetAppInfoPort";
std::string rankingServerHost();
std::string appInfoServerHost();
int rankingServerPort();
int appInfoServerPort();

// Whole calendar days (local time) from `fromSeconds` to `toSeconds`; negative when `to` is
// earlier.
int calendarDaysBetween(int64_t fromSeconds, int64_t toSeconds);

}  // namespace host
