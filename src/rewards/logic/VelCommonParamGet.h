#pragma once
// The remote parameters: once a day the follow-account text and the game-centre text are fetched
// over HTTP, checked, cached in the settings store, and their pictures stored in the writable
// directory. The game-centre button, its popup and the follow page read what is kept here.
//
// Nothing here waits on the network: requests go out through the fetch function the
// application installs (the engine's HTTP client, whose answers arrive at the start of a
// frame), and tick() only compares the day of the month.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "rewards/logic/VelParamText.h"

namespace ns_common {

struct HttpAnswer {
    long status = 0;      // 0 when no answer arrived
    std::string headers;  // the header lines
    std::string body;
    std::string error;  // transport failure, empty when an answer arrived
};
using HttpDone = std::function<void(const HttpAnswer&)>;
// Sends a GET for `url` within `timeoutMs`; `done` runs later on the interface thread (or never,
// when the application shuts down first).
using HttpFetch = std::function<void(const std::string& url, long timeoutMs, HttpDone done)>;

class VelCommonParamGet : public std::enable_shared_from_this<VelCommonParamGet> {
public:
    // Settings with the addresses of the two texts. The defaults point at a local server of
    // the sample texts (resources/remoteparams, see the README).
    static constexpr const char* kSettingGameCenterUrl = "ParamGameCenterUrl";
    static constexpr const char* kSettingFollowUrl = "ParamFollowAccountUrl";
    static constexpr const char* kDefaultGameCenterUrl = "http://127.0.0.1:8000/gamecenter.txt";
    static constexpr const char* kDefaultFollowUrl = "http://127.0.0.1:8000/followaccount.txt";
    // The follow account the page shows before any text arrived; a text naming it is ignored.
    static constexpr const char* kPlaceholderFollowName = "qelvar";
    static constexpr const char* kFollowPicture = "weixin.png";
    static constexpr float kCheckSeconds = 2.f;
    static constexpr long kTextTimeoutMs = 10000;
    static constexpr long kPictureTimeoutMs = 20000;
    static constexpr size_t kMaxPictureBytes = 2u << 20;
    // A text listing thousands of games must not start thousands of downloads.
    static constexpr size_t kMaxPictureItems = 64;

    static VelCommonParamGet* getInstance();
    // Drops the instance (tests, relaunch); answers still on the way are then ignored.
    static void resetInstance();

    void setFetcher(HttpFetch fetch) { fetch_ = std::move(fetch); }
    // Told the full path of every picture written, so a cached texture of it can be dropped.
    void setPictureStored(std::function<void(const std::string& path)> stored) { stored_ = std::move(stored); }
    void setOwnPackage(std::string package) { ownPackage_ = std::move(package); }

    // Rebuilds the items and the shown list from the cached texts, then checks the day.
    void init();
    // Fetches both texts when the local day of the month differs from the one last fetched
    // (none before the first tick of a process).
    void tick();

    // The answers (public so tests can hand them in directly).
    // `url`: where the text came from (relative picture addresses are taken from it).
    void onGameCenterAnswer(const HttpAnswer& answer, const std::string& url = kDefaultGameCenterUrl);
    void onFollowAnswer(const HttpAnswer& answer, const std::string& url = kDefaultFollowUrl);

    // Downloads a picture (http or https only) into the writable directory under `name` (a plain
    // file name); `done` gets true once it is stored. Refused URLs and names, failed or short
    // answers, and bodies that are not PNG or JPEG pictures store nothing.
    void fetchPicture(const std::string& url, const std::string& name, std::function<void(bool)> done = {});

    // What the screens show.
    bool isGameCenterHidden() const;
    std::vector<GameCenterInfo> shownGames() const;
    std::string followName() const;
    // The last follow-account fetch ended without a picture (no answer, a text that does not
    // read, a picture that did not come): the page says so instead of waiting.
    bool followFailed() const { return followFailed_.load(); }
    // The full path of a stored picture, or "" when it is not there (yet).
    static std::string storedPicture(const std::string& name);
    static std::string smallPicture(int number);
    static std::string largePicture(int number);
    // Changes whenever something shown changed (a text applied, a picture stored).
    uint64_t revision() const { return revision_.load(); }
    // Requests sent so far (texts and pictures).
    int requestsSent() const { return requests_.load(); }

private:
    bool send(const std::string& url, long timeoutMs, HttpDone done);
    static bool accepted(const HttpAnswer& answer);
    void applyGameCenter(const GameCenterText& text);
    void requestMissingPictures();
    void requestFollowPicture(const std::string& name, const std::string& url);

    HttpFetch fetch_;
    std::function<void(const std::string&)> stored_;
    std::string ownPackage_;
    int lastDay_ = 0;  // 0: none yet in this process

    mutable std::mutex mutex_;  // the items, the shown list, the hidden flag, the follow name
    std::vector<GameCenterInfo> items_;
    std::vector<int> shown_;
    bool hidden_ = false;
    std::string followName_;
    std::set<std::string> downloading_;

    void noteFollowFailed();

    std::atomic<bool> followFailed_{false};
    std::atomic<uint64_t> revision_{0};
    std::atomic<int> requests_{0};
};

}  // namespace ns_common
