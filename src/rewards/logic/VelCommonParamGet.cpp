#include "rewards/logic/VelCommonParamGet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"

namespace ns_common {

namespace {

constexpr const char* kTagGameVersion = "TagGameVersion";
constexpr const char* kTagGameOrder = "TagGameOrder";
constexpr const char* kTagPackageName = "TagPackageName";
constexpr const char* kTagWeixinName = "TagWeixinName";
constexpr const char* kTagParamUpdateDay = "TagParamUpdateDay";

std::shared_ptr<VelCommonParamGet>& instanceSlot() {
    static std::shared_ptr<VelCommonParamGet> slot;
    return slot;
}

// The part of a game-centre text between its braces, braces included ("" when there is none).
std::string itemTextOf(const std::string& text) {
    size_t open = text.find('{');
    if (open == std::string::npos) return "";
    size_t close = text.find('}', open);
    return text.substr(open, close == std::string::npos ? std::string::npos : close - open + 1);
}

bool looksLikePicture(const std::string& bytes) {
    static const unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static const unsigned char kJpeg[] = {0xff, 0xd8, 0xff};
    return (bytes.size() > sizeof kPng && std::memcmp(bytes.data(), kPng, sizeof kPng) == 0) ||
           (bytes.size() > sizeof kJpeg && std::memcmp(bytes.data(), kJpeg, sizeof kJpeg) == 0);
}

// Readers see the old picture or the new one, never half of one.
bool storeFile(const std::string& path, const std::string& bytes) {
    std::string tmp = path + ".part";
    std::string why;
    if (!qe::FileUtils::writeWholeFile(tmp, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), why)) {
        QE_LOGW("cannot store picture %s: %s", path.c_str(), why.c_str());
        qe::FileUtils::removeFile(tmp);
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        QE_LOGW("cannot store picture %s", path.c_str());
        qe::FileUtils::removeFile(tmp);
        return false;
    }
    return true;
}

std::string printable(const std::string& text) {
    std::string out = text.substr(0, 200);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < ' ' || c == 0x7f) c = '?';
    return out;
}

}  // namespace

VelCommonParamGet* VelCommonParamGet::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot = std::make_shared<VelCommonParamGet>();
    return slot.get();
}

void VelCommonParamGet::resetInstance() { instanceSlot().reset(); }

std::string VelCommonParamGet::storedPicture(const std::string& name) {
    auto path = vel_param::picturePath(qe::FileUtils::getInstance().getWritablePath(), name);
    std::error_code ec;
    return path && std::filesystem::is_regular_file(*path, ec) ? *path : std::string();
}

std::string VelCommonParamGet::smallPicture(int number) { return std::to_string(number) + "_s.png"; }
std::string VelCommonParamGet::largePicture(int number) { return std::to_string(number) + "_l.png"; }

void VelCommonParamGet::init() {
    qe::SettingsStore& store = qe::SettingsStore::getInstance();
    std::string version = store.getStringForKey(kTagGameVersion, "");
    {
        std::lock_guard<std::mutex> lock(mutex_);
        items_.clear();
        shown_.clear();
        hidden_ = version == "0";
        followName_ = store.getStringForKey(kTagWeixinName, "");
    }
    if (!version.empty() && version != "0") {
        std::string cached = "version:" + version + ";order:" + store.getStringForKey(kTagGameOrder, "") + ";" +
                             store.getStringForKey(kTagPackageName, "");
        GameCenterText text;
        if (vel_param::parseGameCenterText(cached, text,
                                           store.getStringForKey(kSettingGameCenterUrl, kDefaultGameCenterUrl)))
            applyGameCenter(text);
    }
    ++revision_;
    tick();
}

void VelCommonParamGet::tick() {
    int day = qe::Clock::get().localDate().day;
    if (day == lastDay_) return;
    lastDay_ = day;
    qe::SettingsStore& store = qe::SettingsStore::getInstance();
    store.setIntegerForKey(kTagParamUpdateDay, day);
    store.flush();
    std::weak_ptr<VelCommonParamGet> weak = weak_from_this();
    followFailed_ = false;
    const std::string followUrl = store.getStringForKey(kSettingFollowUrl, kDefaultFollowUrl);
    if (!send(followUrl, kTextTimeoutMs, [weak, followUrl](const HttpAnswer& a) {
            if (auto self = weak.lock()) self->onFollowAnswer(a, followUrl);
        }))
        noteFollowFailed();
    const std::string centreUrl = store.getStringForKey(kSettingGameCenterUrl, kDefaultGameCenterUrl);
    send(centreUrl, kTextTimeoutMs, [weak, centreUrl](const HttpAnswer& a) {
        if (auto self = weak.lock()) self->onGameCenterAnswer(a, centreUrl);
    });
}

bool VelCommonParamGet::send(const std::string& url, long timeoutMs, HttpDone done) {
    if (!vel_param::isPictureUrl(url)) {
        QE_LOGW("remote parameters: %s is not an http(s) address, not fetched", printable(url).c_str());
        return false;
    }
    if (!fetch_) {
        QE_LOGW("remote parameters: no HTTP client, %s not fetched", printable(url).c_str());
        return false;
    }
    ++requests_;
    fetch_(url, timeoutMs, std::move(done));
    return true;
}

bool VelCommonParamGet::accepted(const HttpAnswer& answer) {
    std::string why = answer.error;
    if (why.empty() && vel_param::acceptHttpAnswer(int(answer.status), answer.headers, answer.body.size(), &why))
        return true;
    QE_LOGW("response failed");
    QE_LOGW("error buffer: %s", printable(why).c_str());
    return false;
}

void VelCommonParamGet::onGameCenterAnswer(const HttpAnswer& answer, const std::string& url) {
    if (!accepted(answer)) return;
    std::string version = vel_param::gameCenterVersion(answer.body);
    if (version.empty()) {
        QE_LOGW("game centre text without a version ignored");
        return;
    }
    qe::SettingsStore& store = qe::SettingsStore::getInstance();
    if (version == store.getStringForKey(kTagGameVersion, "")) {
        // Same list: only pictures a failed download left missing are asked for again.
        requestMissingPictures();
        return;
    }
    if (version == "0") {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            items_.clear();
            shown_.clear();
            hidden_ = true;
        }
        store.setStringForKey(kTagGameVersion, version);
        store.flush();
        ++revision_;
        return;
    }
    GameCenterText text;
    if (!vel_param::parseGameCenterText(answer.body, text, url)) return;
    // The numbers now name other games: their old pictures must not show under the new titles.
    size_t oldCount = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        oldCount = items_.size();
    }
    for (size_t n = 1; n <= std::max(oldCount, text.items.size()); ++n)
        for (const std::string& name : {smallPicture(int(n)), largePicture(int(n))})
            if (std::string path = storedPicture(name); !path.empty() && qe::FileUtils::removeFile(path) && stored_)
                stored_(path);
    applyGameCenter(text);
    store.setStringForKey(kTagGameOrder, text.orderText);
    store.setStringForKey(kTagPackageName, itemTextOf(answer.body));
    store.setStringForKey(kTagGameVersion, version);
    store.flush();
    requestMissingPictures();
}

void VelCommonParamGet::applyGameCenter(const GameCenterText& text) {
    std::vector<int> shown = vel_param::shownItems(text, ownPackage_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        items_ = text.items;
        shown_ = std::move(shown);
        hidden_ = false;
    }
    ++revision_;
}

void VelCommonParamGet::requestMissingPictures() {
    std::vector<GameCenterInfo> items;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        items = items_;
    }
    if (items.size() > kMaxPictureItems) {
        QE_LOGW("game centre text with %zu items: pictures of the first %zu only", items.size(), kMaxPictureItems);
        items.resize(kMaxPictureItems);
    }
    for (const GameCenterInfo& item : items) {
        if (!item.smallUrl.empty() && storedPicture(smallPicture(item.number)).empty())
            fetchPicture(item.smallUrl, smallPicture(item.number));
        if (!item.largeUrl.empty() && storedPicture(largePicture(item.number)).empty())
            fetchPicture(item.largeUrl, largePicture(item.number));
    }
}

void VelCommonParamGet::noteFollowFailed() {
    if (!storedPicture(kFollowPicture).empty()) return;  // the page still has the last good one
    followFailed_ = true;
    ++revision_;
}

void VelCommonParamGet::onFollowAnswer(const HttpAnswer& answer, const std::string& url) {
    if (!accepted(answer)) return noteFollowFailed();
    FollowAccountText text;
    if (!vel_param::parseFollowAccountText(answer.body, text, url)) {
        QE_LOGW("follow account text ignored");
        return noteFollowFailed();
    }
    if (text.name == kPlaceholderFollowName) return noteFollowFailed();
    std::string cached = qe::SettingsStore::getInstance().getStringForKey(kTagWeixinName, "");
    if (text.name == cached && !storedPicture(kFollowPicture).empty()) return;
    if (text.pictureUrl.empty()) {
        QE_LOGW("follow account picture address refused");
        return noteFollowFailed();
    }
    requestFollowPicture(text.name, text.pictureUrl);
}

void VelCommonParamGet::requestFollowPicture(const std::string& name, const std::string& url) {
    std::weak_ptr<VelCommonParamGet> weak = weak_from_this();
    fetchPicture(url, kFollowPicture, [weak, name](bool ok) {
        auto self = weak.lock();
        if (!self) return;
        if (!ok) return self->noteFollowFailed();
        qe::SettingsStore& store = qe::SettingsStore::getInstance();
        store.setStringForKey(kTagWeixinName, name);
        store.flush();
        {
            std::lock_guard<std::mutex> lock(self->mutex_);
            self->followName_ = name;
        }
        ++self->revision_;
    });
}

void VelCommonParamGet::fetchPicture(const std::string& url, const std::string& name, std::function<void(bool)> done) {
    auto fail = [&done] {
        if (done) done(false);
    };
    if (!vel_param::isPictureUrl(url)) {
        QE_LOGW("picture address %s refused: not http(s)", printable(url).c_str());
        return fail();
    }
    auto path = vel_param::picturePath(qe::FileUtils::getInstance().getWritablePath(), name);
    if (!path) {
        QE_LOGW("picture name %s refused", printable(name).c_str());
        return fail();
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!downloading_.insert(name).second) return fail();
    }
    std::weak_ptr<VelCommonParamGet> weak = weak_from_this();
    bool sent = send(url, kPictureTimeoutMs, [weak, name, path = *path, done](const HttpAnswer& a) {
        auto self = weak.lock();
        if (!self) return;
        {
            std::lock_guard<std::mutex> lock(self->mutex_);
            self->downloading_.erase(name);
        }
        bool ok = accepted(a);
        if (ok && (a.body.size() > kMaxPictureBytes || !looksLikePicture(a.body))) {
            QE_LOGW("picture %s: the answer is not a PNG or JPEG picture of at most %zu bytes", name.c_str(),
                    kMaxPictureBytes);
            ok = false;
        }
        ok = ok && storeFile(path, a.body);
        if (ok) {
            if (self->stored_) self->stored_(path);
            ++self->revision_;
        }
        if (done) done(ok);
    });
    if (!sent) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            downloading_.erase(name);
        }
        fail();
    }
}

bool VelCommonParamGet::isGameCenterHidden() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return hidden_;
}

std::vector<GameCenterInfo> VelCommonParamGet::shownGames() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<GameCenterInfo> games;
    for (int n : shown_) games.push_back(items_[size_t(n - 1)]);
    return games;
}

std::string VelCommonParamGet::followName() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return followName_;
}

}  // namespace ns_common
