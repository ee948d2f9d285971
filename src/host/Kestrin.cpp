#include "host/Kestrin.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "common/PubUtil.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "host/Language.h"

namespace {

std::string orEmpty(const std::optional<std::string>& v) { return v ? *v : std::string(); }

std::atomic<int> g_interstitialCounter{0};

}  // namespace

namespace kestrin::common {

void onEvent(const std::string& id) { host::services()->onEvent(id, std::nullopt, std::nullopt); }
void onEvent(const std::string& id, const std::string& label) { host::services()->onEvent(id, label, std::nullopt); }
void onEvent(const std::string& id, int n) { host::services()->onEvent(id, std::nullopt, n); }
void onEvent(const std::string& id, const std::string& label, int n) { host::services()->onEvent(id, label, n); }
void onEventDuration(const std::string& id, int ms) { host::services()->onEventDuration(id, std::nullopt, ms); }
void onEventDuration(const std::string& id, const std::string& label, int ms) {
    host::services()->onEventDuration(id, label, ms);
}
void onPageStart(const std::string& name) { host::services()->onPageStart(name); }
void onPageEnd(const std::string& name) { host::services()->onPageEnd(name); }
void onLevelStart(const std::string& name) { host::services()->onLevelStart(name); }
void onLevelFail(const std::string& name) { host::services()->onLevelFail(name); }
void onLevelFinish(const std::string& name) { host::services()->onLevelFinish(name); }
void onBuyItem(const std::string& item, int count, double price) { host::services()->onBuyItem(item, count, price); }

std::string getOnlineConfigParams(const std::string& key) {
    return orEmpty(host::services()->getOnlineConfigParams(key));
}
bool isWifiNetwork() { return host::services()->isWifiNetwork(); }
std::string getAppPkgName() { return orEmpty(host::services()->getAppPkgName()); }
std::string getAppVersion() { return orEmpty(host::services()->getAppVersion()); }
std::string getAppChannel() { return orEmpty(host::services()->getAppChannel()); }
std::string getAppVerType() { return orEmpty(host::services()->getAppVerType()); }
std::string getDevId() { return orEmpty(host::services()->getDevId()); }
bool isLimitComment() { return host::appVerTypeHas("NO_COMMENT_REWARD"); }
bool isHiddenComment() { return host::appVerTypeHas("HIDDEN_COMMENT"); }
bool isHiddenMoreApp() { return host::appVerTypeHas("NO_MORE_APP"); }

void openUrl(const std::string& url) { host::services()->openUrl(url); }
void copyMsgToClipboard(const std::string& text) { host::services()->copyMsgToClipboard(text); }
std::string getClipboardMsg() { return orEmpty(host::services()->getClipboardMsg()); }
void gotoAppStore(const std::string& package) { host::services()->gotoAppStore(package); }
void copy2SystemDCIM(const std::string& path) { host::services()->copy2SystemDCIM(path); }
void showToast(const std::string& text) { host::services()->showToast(text); }
void showDialog(const std::string& title, const std::string& text) { host::services()->showDialog(title, text); }
void showFeedback() { host::services()->showFeedback(); }
void showComment() { host::services()->showComment(); }
void showExitGame() { host::services()->showExitGame(); }

bool initApp() {
    auto svc = host::services();
    if (!svc->initGame()) {
        QE_LOGE("host: the host application cannot start the game");
        svc->showToast(host::isChineseLanguage() ? "游戏初始化错误" : "Game Start Error");
        host::terminateApp();
        return false;
    }
    svc->initSharePlatformConfig();

    auto& files = qe::FileUtils::getInstance();
    files.addSearchPath("PublicRes/");
    files.addSearchPath("PublicRes/pub/");
    files.addSearchPath(host::isChineseLanguage() ? "PublicRes/zh/" : "PublicRes/en/");

    auto& store = qe::SettingsStore::getInstance();
    int times = store.getIntegerForKey("user_playTimes", 0);
    store.setIntegerForKey("user_playTimes", times < INT_MAX ? times + 1 : times);
    if (store.getIntegerForKey("user_firstPlayTime", 0) == 0) {
        store.setIntegerForKey("user_firstPlayTime", int(qe::Clock::get().wallSeconds()));
    }
    if (!store.flush()) QE_LOGE("host: the start counters could not be stored");
    return true;
}

int getStartGameTimes() { return qe::SettingsStore::getInstance().getIntegerForKey("user_playTimes", 0); }
bool isFirstStartGame() { return getStartGameTimes() == 1; }
int getFirstStartGameTime() { return qe::SettingsStore::getInstance().getIntegerForKey("user_firstPlayTime", 0); }

namespace {

void startShare(host::ShareDict dict, host::ShareCallback callback) {
    int id = host::registerShareCallback(std::move(callback));
    if (!host::services()->share(dict, id)) {
        QE_LOGW("host: the share could not be started");
        host::deliverShareResult(id, host::kShareFailure, 0);
    }
}

}  // namespace

void shareApp(const std::string& text, host::ShareCallback callback, int x, int y) {
    host::ShareDict dict = host::appShareDict(text);
    dict["x"] = std::to_string(x);
    dict["y"] = std::to_string(y);
    startShare(std::move(dict), std::move(callback));
}

void shareAppByPlat(int platform, const std::string& text, host::ShareCallback callback) {
    host::ShareDict dict = host::appShareDict(text);
    dict["platform"] = std::to_string(platform);
    startShare(std::move(dict), std::move(callback));
}

void shareImageByPlat(int platform, const std::string& image, const std::string& text, host::ShareCallback callback) {
    std::string path = image;
    if (!path.empty() && path[0] != '/') path = qe::FileUtils::getInstance().writablePathFor(path);
    startShare(host::imageShareDict(platform, path, text), std::move(callback));
}

}  // namespace kestrin::common

void KestrinAd::showBanner(int position) { host::services()->showBanner(position); }
void KestrinAd::hideBanner() { host::services()->hideBanner(); }

void KestrinAd::showInterstitial(int n) {
    int k = n;
    if (auto v = host::onlineParamInt("interadtimes"); v && *v > 0) k = *v;
    int count = g_interstitialCounter.load() + 1;
    if (count > 9999) count = 1;
    if (k > 0 && count >= k) {
        g_interstitialCounter.store(0);
        host::services()->showInterstitial();
    } else {
        g_interstitialCounter.store(count);
    }
}

void KestrinAd::showInterstitialExc() { host::services()->showInterstitial(); }
void KestrinAd::closeInterstitial() { host::services()->closeInterstitial(); }
void KestrinAd::showAdsWall() { host::services()->showAdsWall(); }
bool KestrinAd::isSupportAdsWall() { return host::services()->isSupportAdsWall(); }

int KestrinAd::getAdBannerOffset(const char* name) {
    std::string key = PUB_strformat("AdOffset%s", name ? name : "");
    return host::onlineParamInt(key).value_or(0);
}

int KestrinAd::interstitialCounter() { return g_interstitialCounter.load(); }
void KestrinAd::resetInterstitialCounter() { g_interstitialCounter.store(0); }

namespace host {

std::optional<int> parseIntStrict(const std::string& text) {
    size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return std::nullopt;
    size_t e = text.find_last_not_of(" \t\r\n");
    std::string t = text.substr(b, e - b + 1);
    size_t digits = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    if (digits >= t.size()) return std::nullopt;
    for (size_t i = digits; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return std::nullopt;
    }
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(t.c_str(), &end, 10);
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return std::nullopt;
    return int(v);
}

std::optional<int> onlineParamInt(const std::string& key) {
    std::string text = kestrin::common::getOnlineConfigParams(key);
    if (text.empty()) return std::nullopt;
    auto v = parseIntStrict(text);
    if (!v) QE_LOGW("host: online parameter %s = \"%s\" is not a number, ignored", key.c_str(), text.c_str());
    return v;
}

bool appVerTypeHas(const char* word) {
    std::string t = kestrin::common::getAppVerType();
    return !t.empty() && t.find(word) != std::string::npos;
}

ShareDict appShareDict(const std::string& text) {
    ShareDict d;
    d["title"] = text;
    d["content"] = text;
    std::string url = kestrin::common::getOnlineConfigParams("ShareUrl");
    if (!url.empty()) d["url"] = url;
    d["image"] = PUB_strformat("/data/data/%s/files/app_show.png", kestrin::common::getAppPkgName().c_str());
    d["type"] = "2";
    return d;
}

ShareDict imageShareDict(int platform, const std::string& imagePath, const std::string& text) {
    ShareDict d;
    // These platforms take a picture alone; a caption would be dropped or rejected.
    if (platform < 22 || platform > 24) {
        d["title"] = text;
        d["content"] = text;
        std::string url = kestrin::common::getOnlineConfigParams("ShareUrl");
        if (!url.empty()) d["url"] = url;
    }
    d["image"] = imagePath;
    d["type"] = "1";
    d["platform"] = std::to_string(platform);
    return d;
}

std::string rankingServerHost() { return services()->rankingServerHost(); }
std::string appInfoServerHost() {
    std::string set = qe::SettingsStore::getInstance().getStringForKey(kSettingAppInfoHost, "");
    return set.empty() ? services()->appInfoServerHost() : set;
}
int rankingServerPort() { return services()->rankingServerPort(); }
int appInfoServerPort() {
    const int set = qe::SettingsStore::getInstance().getIntegerForKey(kSettingAppInfoPort, 0);
    return set > 0 && set < 65536 ? set : services()->appInfoServerPort();
}

namespace {
// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t daysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}
}  // namespace

int calendarDaysBetween(int64_t fromSeconds, int64_t toSeconds) {
    qe::LocalDate a = qe::toLocalDate(fromSeconds);
    qe::LocalDate b = qe::toLocalDate(toSeconds);
    return int(daysFromCivil(b.year, b.month, b.day) - daysFromCivil(a.year, a.month, a.day));
}

}  // namespace host
