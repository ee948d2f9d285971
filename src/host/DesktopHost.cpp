#include "host/DesktopHost.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "host/HostText.h"

namespace host {
namespace {

std::string environmentLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (v && *v) {
            std::string loc = localeFromEnvironmentValue(v);
            if (!loc.empty()) return loc;
        }
    }
    return "en_US";
}

std::string applyLanguageOverride(std::string locale, const std::string& lang) {
    if (lang.empty()) return locale;
    if (lang == "zh") return locale.rfind("zh", 0) == 0 ? locale : "zh_CN";
    if (lang == "en") return locale.rfind("en", 0) == 0 ? locale : "en_US";
    QE_LOGW("host: language \"%s\" unknown, locale %s kept", lang.c_str(), locale.c_str());
    return locale;
}

std::string generateDeviceId() {
    std::random_device rd;
    std::mt19937_64 gen((uint64_t(rd()) << 32) ^ rd() ^ uint64_t(qe::Clock::get().wallSeconds()));
    char buf[40];
    std::snprintf(buf, sizeof buf, "%016llx%016llx", (unsigned long long)gen(), (unsigned long long)gen());
    return buf;
}

}  // namespace

std::shared_ptr<DesktopHost> DesktopHost::create(const std::string& configPath, const std::string& languageOverride) {
    DesktopHostConfig cfg;
    std::string path = configPath;
    if (path.empty()) {
        std::string candidate = qe::FileUtils::getInstance().writablePathFor("host.json");
        if (qe::FileUtils::exists(candidate)) path = candidate;
    }
    if (path.empty()) {
        QE_LOGI("host: desktop host with the default configuration");
    } else {
        std::vector<uint8_t> bytes;
        if (!qe::FileUtils::readWholeFile(path, bytes)) {
            QE_LOGE("host: configuration %s cannot be read, defaults used", path.c_str());
        } else {
            std::vector<std::string> problems;
            std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            bool ok = parseDesktopHostConfig(text, cfg, problems);
            for (const auto& p : problems) {
                QE_LOGE("host: configuration %s: %s", path.c_str(), p.c_str());
            }
            if (ok) QE_LOGI("host: desktop host configured from %s", path.c_str());
            else QE_LOGE("host: configuration %s is malformed, defaults used", path.c_str());
        }
    }
    return std::make_shared<DesktopHost>(std::move(cfg), languageOverride);
}

DesktopHost::DesktopHost(DesktopHostConfig config, const std::string& languageOverride) : config_(std::move(config)) {
    std::string base = config_.locale.empty() ? environmentLocale() : config_.locale;
    locale_ = applyLanguageOverride(base, languageOverride);
}

DesktopHost::Snapshot DesktopHost::snapshot() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return record_;
}

void DesktopHost::appendAnalytics(const char* call, const std::vector<std::pair<const char*, std::string>>& texts,
                                  const std::vector<std::pair<const char*, double>>& numbers) {
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    w.StartObject();
    w.Key("time");
    w.Int64(qe::Clock::get().wallSeconds());
    w.Key("call");
    w.String(call);
    for (const auto& [name, value] : texts) {
        std::string clean = sanitizeUtf8(value);
        w.Key(name);
        w.String(clean.data(), rapidjson::SizeType(clean.size()));
    }
    for (const auto& [name, value] : numbers) {
        w.Key(name);
        if (value == double(int64_t(value))) w.Int64(int64_t(value));
        else w.Double(value);
    }
    w.EndObject();

    std::string path = qe::FileUtils::getInstance().writablePathFor("analytics.log");
    std::lock_guard<std::mutex> lock(mutex_);
    FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) {
        QE_LOGE("host: cannot append to %s: %s", path.c_str(), buf.GetString());
        return;
    }
    std::fprintf(f, "%s\n", buf.GetString());
    std::fclose(f);
}

void DesktopHost::onEvent(const std::string& id, const std::optional<std::string>& label, std::optional<int> n) {
    std::vector<std::pair<const char*, std::string>> texts{{"id", id}};
    if (label) texts.emplace_back("label", *label);
    std::vector<std::pair<const char*, double>> numbers;
    if (n) numbers.emplace_back("n", *n);
    appendAnalytics("onEvent", texts, numbers);
}

void DesktopHost::onEventDuration(const std::string& id, const std::optional<std::string>& label, int ms) {
    std::vector<std::pair<const char*, std::string>> texts{{"id", id}};
    if (label) texts.emplace_back("label", *label);
    appendAnalytics("onEventDuration", texts, {{"ms", ms}});
}

void DesktopHost::onPageStart(const std::string& name) { appendAnalytics("onPageStart", {{"id", name}}, {}); }
void DesktopHost::onPageEnd(const std::string& name) { appendAnalytics("onPageEnd", {{"id", name}}, {}); }
void DesktopHost::onLevelStart(const std::string& name) { appendAnalytics("onLevelStart", {{"id", name}}, {}); }
void DesktopHost::onLevelFail(const std::string& name) { appendAnalytics("onLevelFail", {{"id", name}}, {}); }
void DesktopHost::onLevelFinish(const std::string& name) { appendAnalytics("onLevelFinish", {{"id", name}}, {}); }

void DesktopHost::onBuyItem(const std::string& item, int count, double price) {
    appendAnalytics("onBuyItem", {{"id", item}}, {{"n", count}, {"price", price}});
}

std::optional<std::string> DesktopHost::getOnlineConfigParams(const std::string& key) {
    auto it = config_.onlineParams.find(key);
    if (it == config_.onlineParams.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> DesktopHost::getAppPkgName() { return config_.packageName; }
std::optional<std::string> DesktopHost::getAppVersion() { return config_.version; }
std::optional<std::string> DesktopHost::getAppChannel() { return config_.channel; }
std::optional<std::string> DesktopHost::getAppVerType() { return config_.verType; }

std::optional<std::string> DesktopHost::getDevId() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!deviceId_.empty()) return deviceId_;
    if (!config_.deviceId.empty()) {
        deviceId_ = config_.deviceId;
        return deviceId_;
    }
    auto& store = qe::SettingsStore::getInstance();
    deviceId_ = store.getStringForKey(kDeviceIdKey);
    if (deviceId_.empty()) {
        deviceId_ = generateDeviceId();
        store.setStringForKey(kDeviceIdKey, deviceId_);
        if (!store.flush()) QE_LOGE("host: the new device id could not be stored");
        QE_LOGI("host: device id %s generated", deviceId_.c_str());
    }
    return deviceId_;
}

bool DesktopHost::isWifiNetwork() { return config_.wifi; }
std::string DesktopHost::getLocale() { return locale_; }
std::string DesktopHost::rankingServerHost() { return config_.rankingServer; }
std::string DesktopHost::appInfoServerHost() { return config_.appInfoServer; }

void DesktopHost::openUrl(const std::string& url) {
    QE_LOGI("host: open url %s", sanitizeUtf8(url).c_str());
    std::lock_guard<std::mutex> lock(mutex_);
    record_.urls.push_back(url);
}

void DesktopHost::copyMsgToClipboard(const std::string& text) {
    QE_LOGI("host: clipboard <- \"%s\"", sanitizeUtf8(text).c_str());
    {
        std::lock_guard<std::mutex> lock(mutex_);
        clipboard_ = text;
    }
    if (auto p = presenter()) p->setClipboardText(text);
}

std::optional<std::string> DesktopHost::getClipboardMsg() {
    std::lock_guard<std::mutex> lock(mutex_);
    return clipboard_;
}

void DesktopHost::gotoAppStore(const std::string& package) {
    QE_LOGI("host: store page of %s", sanitizeUtf8(package).c_str());
    std::lock_guard<std::mutex> lock(mutex_);
    record_.storePages.push_back(package);
}

void DesktopHost::copy2SystemDCIM(const std::string& path) {
    QE_LOGI("host: copy %s to the photo album", sanitizeUtf8(path).c_str());
    std::lock_guard<std::mutex> lock(mutex_);
    record_.dcimCopies.push_back(path);
}

void DesktopHost::showToast(const std::string& text) {
    QE_LOGI("host: toast \"%s\"", sanitizeUtf8(text).c_str());
    {
        std::lock_guard<std::mutex> lock(mutex_);
        record_.toasts.push_back(text);
    }
    if (auto p = presenter()) p->showToast(text);
}

void DesktopHost::showDialog(const std::string& title, const std::string& text) {
    QE_LOGI("host: dialog \"%s\": \"%s\"", sanitizeUtf8(title).c_str(), sanitizeUtf8(text).c_str());
    {
        std::lock_guard<std::mutex> lock(mutex_);
        record_.dialogs.push_back({title, text});
    }
    if (auto p = presenter()) p->showDialog(title, text);
}

void DesktopHost::showFeedback() {
    QE_LOGI("host: feedback page");
    std::lock_guard<std::mutex> lock(mutex_);
    ++record_.feedbackPages;
}

void DesktopHost::showComment() {
    QE_LOGI("host: store rating page");
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++record_.commentPages;
    }
    // The Android host reports the visit back through its native; do the same so the rating
    // reward can be earned on the desktop.
    runNativeAfterComment();
}

void DesktopHost::showExitGame() {
    QE_LOGI("host: exit dialog");
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++record_.exitDialogs;
    }
    if (auto p = presenter()) p->showExitGame();
}

bool DesktopHost::initGame() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++record_.initGameCalls;
    return config_.initGame;
}

void DesktopHost::initSharePlatformConfig() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++record_.sharePlatformConfigs;
}

void DesktopHost::showBanner(int position) {
    QE_LOGD("host: banner at %d", position);
    std::lock_guard<std::mutex> lock(mutex_);
    ++record_.bannerShows;
    record_.lastBannerPosition = position;
    record_.bannerVisible = true;
}

void DesktopHost::hideBanner() {
    QE_LOGD("host: banner hidden");
    std::lock_guard<std::mutex> lock(mutex_);
    ++record_.bannerHides;
    record_.bannerVisible = false;
}

void DesktopHost::showInterstitial() {
    QE_LOGI("host: interstitial");
    std::lock_guard<std::mutex> lock(mutex_);
    ++record_.interstitials;
}

void DesktopHost::closeInterstitial() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++record_.interstitialCloses;
}

void DesktopHost::showAdsWall() {
    QE_LOGI("host: ads wall");
    std::lock_guard<std::mutex> lock(mutex_);
    ++record_.adsWalls;
}

bool DesktopHost::isSupportAdsWall() { return config_.adsWall; }

bool DesktopHost::share(const ShareDict& dict, int requestId) {
    int platform = config_.sharePlatform;
    auto it = dict.find("platform");
    if (it != dict.end()) platform = std::atoi(it->second.c_str());
    auto field = [&](const char* k) {
        auto f = dict.find(k);
        return f == dict.end() ? std::string() : sanitizeUtf8(f->second);
    };
    QE_LOGI("host: share type %s to platform %d: title \"%s\" image \"%s\" -> state %d", field("type").c_str(),
            platform, field("title").c_str(), field("image").c_str(), config_.shareState);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        record_.shares.push_back({dict, platform, config_.shareState});
    }
    deliverShareResult(requestId, config_.shareState, platform);
    return true;
}

}  // namespace host
