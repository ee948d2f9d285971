#pragma once
// Everything the host application supplies to the game, behind one interface: analytics, online
// parameters, toasts and dialogs, sharing, the store and rating pages, clipboard, device and app
// information, ads and the locale. Two implementations exist: DesktopHost (configuration file,
// logs, on-screen toasts) and JniHost (the Android host's Java classes).
//
// Callers use the kestrin::common free functions and KestrinAd (Kestrin.h); this header is for
// the application start (installing a host, handlers) and for the implementations.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace host {

// The share service's request: "title", "content", "url", "image", "type" ("2" app, "1" image),
// plus "platform" when one platform is chosen and "x"/"y" for the menu's anchor point.
using ShareDict = std::map<std::string, std::string>;

// Share states delivered to the share callback.
enum ShareState { kShareSuccess = 1, kShareFailure = 2, kShareCancel = 3 };
using ShareCallback = std::function<void(int state, int platform)>;

// Default ports of the two servers (the addresses come from the host).
constexpr int kRankingServerPort = 6600;
constexpr int kAppInfoServerPort = 6505;

class HostServices {
public:
    virtual ~HostServices() = default;

    // ---- analytics (fire and forget) ----
    virtual void onEvent(const std::string& id, const std::optional<std::string>& label, std::optional<int> n) = 0;
    virtual void onEventDuration(const std::string& id, const std::optional<std::string>& label, int ms) = 0;
    virtual void onPageStart(const std::string& name) = 0;
    virtual void onPageEnd(const std::string& name) = 0;
    virtual void onLevelStart(const std::string& name) = 0;
    virtual void onLevelFail(const std::string& name) = 0;
    virtual void onLevelFinish(const std::string& name) = 0;
    virtual void onBuyItem(const std::string& item, int count, double price) = 0;

    // ---- parameters and information ----
    // nullopt when the host has no value (callers treat empty the same).
    virtual std::optional<std::string> getOnlineConfigParams(const std::string& key) = 0;
    virtual std::optional<std::string> getAppPkgName() = 0;
    virtual std::optional<std::string> getAppVersion() = 0;
    virtual std::optional<std::string> getAppChannel() = 0;
    virtual std::optional<std::string> getAppVerType() = 0;
    virtual std::optional<std::string> getDevId() = 0;
    virtual bool isWifiNetwork() = 0;
    // "language_COUNTRY", e.g. "zh_CN"; empty when unknown.
    virtual std::string getLocale() = 0;
    // Ranking and app-information server host names (a dotted address or a name).
    virtual std::string rankingServerHost() = 0;
    virtual std::string appInfoServerHost() = 0;
    // Their ports; only the desktop host lets them be configured.
    virtual int rankingServerPort() { return kRankingServerPort; }
    virtual int appInfoServerPort() { return kAppInfoServerPort; }

    // ---- pages, toasts, clipboard ----
    virtual void openUrl(const std::string& url) = 0;
    virtual void copyMsgToClipboard(const std::string& text) = 0;
    virtual std::optional<std::string> getClipboardMsg() = 0;
    virtual void gotoAppStore(const std::string& package) = 0;
    virtual void copy2SystemDCIM(const std::string& path) = 0;
    virtual void showToast(const std::string& text) = 0;
    virtual void showDialog(const std::string& title, const std::string& text) = 0;
    virtual void showFeedback() = 0;
    virtual void showComment() = 0;
    virtual void showExitGame() = 0;

    // ---- start ----
    // False when the host could not be reached: the game cannot run then.
    virtual bool initGame() = 0;
    virtual void initSharePlatformConfig() = 0;

    // ---- ads ----
    virtual void showBanner(int position) = 0;
    virtual void hideBanner() = 0;
    virtual void showInterstitial() = 0;
    virtual void closeInterstitial() = 0;
    virtual void showAdsWall() = 0;
    virtual bool isSupportAdsWall() = 0;

    // ---- sharing ----
    // Starts a share; the outcome arrives later through deliverShareResult(requestId, ...).
    // False when the share could not be started (the caller reports a failure).
    virtual bool share(const ShareDict& dict, int requestId) = 0;
};

// The process-wide host. Without an installed one, the first use creates the desktop host.
// Returned by shared_ptr so a worker holding it stays valid while another host is installed.
std::shared_ptr<HostServices> services();
// Installs a host (null: back to the lazily created desktop host). Used at start and by tests.
void installServices(std::shared_ptr<HostServices> services);

// Runs work on the interface thread. Host events (share results, the natives called from Java)
// arrive on whatever thread the host uses; the application start installs a poster that queues
// onto the engine's scheduler. Without one the work runs at once on the calling thread.
using MainThreadPoster = std::function<void(std::function<void()>)>;
void setMainThreadPoster(MainThreadPoster poster);
void postToMainThread(std::function<void()> work);

// What the natives exported for the host's UserGameHelper class run. The application start
// sets them (the share action belongs to the chess menu, the rating visit to the rewards), so
// this library stays below the screens that implement them. Both run on the interface thread.
struct NativeHandlers {
    std::function<void()> shareApp;
    std::function<void()> afterComment;
};
void setNativeHandlers(NativeHandlers handlers);
void runNativeShareApp();
void runNativeAfterComment();

// Ends the application when the host cannot start (installed by the application start; the
// engine's director end). Without one, initApp only reports the failure.
void setAppTerminator(std::function<void()> terminate);
void terminateApp();

// Share bookkeeping shared by both hosts: a share gets a request id and keeps its callback
// until the host answers; the answer is run on the interface thread. Unknown ids are ignored.
int registerShareCallback(ShareCallback callback);
void deliverShareResult(int requestId, int state, int platform);

// Toasts and dialogs of the desktop host are drawn by a presenter that the application start
// sets once the engine runs (see ScenePresenter); without one they are only logged.
class HostPresenter {
public:
    virtual ~HostPresenter() = default;
    virtual void showToast(const std::string& text) = 0;
    virtual void showDialog(const std::string& title, const std::string& text) = 0;
    // The host's exit dialog (confirming ends the application).
    virtual void showExitGame() {}
    // The system clipboard, where the running engine has one (the desktop window).
    virtual void setClipboardText(const std::string& /*text*/) {}
};
void setPresenter(std::shared_ptr<HostPresenter> presenter);
std::shared_ptr<HostPresenter> presenter();

// Desktop host options from the command line; to be set before the first use of the host.
void setDesktopHostConfigPath(const std::string& path);
std::string desktopHostConfigPath();
// "zh" or "en" forces the locale's language ("zh_CN" / "en_US"); empty keeps the configured one.
void setDesktopLanguageOverride(const std::string& lang);
std::string desktopLanguageOverride();

}  // namespace host
