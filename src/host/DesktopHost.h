#pragma once
// The host on the desktop: answers from a configuration file, logs every call, appends analytics
// as JSON lines to "analytics.log" in the writable directory, hands toasts and dialogs to the
// presenter (drawn on screen once the engine runs), counts ads without drawing them, and
// answers shares with the configured state. What it was asked is kept for tests (snapshot()).
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/DesktopHostConfig.h"
#include "host/HostServices.h"

namespace host {

class DesktopHost : public HostServices {
public:
    // Configuration from `configPath` when given, else "host.json" in the writable directory
    // when it exists, else the defaults. A missing given file or a malformed one is logged and
    // the defaults are used. `languageOverride` is "zh", "en" or empty.
    static std::shared_ptr<DesktopHost> create(const std::string& configPath, const std::string& languageOverride);
    DesktopHost(DesktopHostConfig config, const std::string& languageOverride);

    struct Share {
        ShareDict dict;
        int platform = 0;
        int state = 0;
    };
    struct Dialog {
        std::string title, text;
    };
    // Everything asked of the host so far.
    struct Snapshot {
        std::vector<std::string> toasts;
        std::vector<Dialog> dialogs;
        std::vector<Share> shares;
        std::vector<std::string> urls;
        std::vector<std::string> storePages;
        std::vector<std::string> dcimCopies;
        int feedbackPages = 0, commentPages = 0, exitDialogs = 0;
        int initGameCalls = 0, sharePlatformConfigs = 0;
        int bannerShows = 0, bannerHides = 0, lastBannerPosition = -1;
        bool bannerVisible = false;
        int interstitials = 0, interstitialCloses = 0, adsWalls = 0;
    };
    Snapshot snapshot() const;
    const DesktopHostConfig& config() const { return config_; }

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
    int rankingServerPort() override { return config_.rankingPort; }
    int appInfoServerPort() override { return config_.appInfoPort; }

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
    // One JSON line per analytics call; `fields` are (name, text) pairs after "call".
    void appendAnalytics(const char* call, const std::vector<std::pair<const char*, std::string>>& texts,
                         const std::vector<std::pair<const char*, double>>& numbers);

    const DesktopHostConfig config_;
    std::string locale_;
    mutable std::mutex mutex_;
    Snapshot record_;
    std::string clipboard_;
    std::string deviceId_;
};

// Settings key under which the generated device id is kept.
inline constexpr const char* kDeviceIdKey = "host_deviceId";

}  // namespace host
