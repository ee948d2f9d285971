// The remote parameters without a window: the once-a-day fetch on the fake clock, the texts and
// their pictures applied and cached, start-up from the cache, and every bad answer (status,
// length, separators, size, picture addresses and names, picture bytes) changing nothing.
// "CommendApp.db": rows saved with bound parameters, replaced by name, damaged files survived.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "rewards/logic/CommendAppDb.h"
#include "rewards/logic/VelCommonParamGet.h"
#include "tests/economy/GoldFixture.h"

using ns_common::HttpAnswer;
using ns_common::HttpDone;
using ns_common::VelCommonParamGet;

namespace {

const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "picture bytes";

HttpAnswer ok(const std::string& body) {
    return HttpAnswer{200, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n", body, ""};
}

const std::string kGameCentre =
    "version:7;order:2,1,3,9;{item:com.a.one,One,http://h/1s.png,http://h/1l.png;"
    "item:com.kestrin.qelvar,Us,http://h/2s.png,http://h/2l.png;item:com.a.three,Three,http://h/3s.png,"
    "http://h/3l.png;}";
const std::string kFollow = "name:our_account;http://h/follow.png";

class RemoteParams : public GoldFixture {
protected:
    void SetUp() override {
        GoldFixture::SetUp();
        start();
    }
    void dropMore() override { VelCommonParamGet::resetInstance(); }

    // A new process: the instance, with the fetch recording every request.
    void start() {
        VelCommonParamGet::resetInstance();
        sent.clear();
        params = VelCommonParamGet::getInstance();
        params->setOwnPackage("com.kestrin.qelvar");
        params->setFetcher([this](const std::string& url, long, HttpDone done) { sent.push_back({url, done}); });
        params->init();
    }
    // Answers the oldest open request for `url`; false when none was sent.
    bool answer(const std::string& url, const HttpAnswer& a) {
        for (auto it = sent.begin(); it != sent.end(); ++it) {
            if (it->url != url) continue;
            HttpDone done = it->done;
            sent.erase(it);
            done(a);
            return true;
        }
        return false;
    }
    std::vector<std::string> urls() const {
        std::vector<std::string> u;
        for (const auto& s : sent) u.push_back(s.url);
        return u;
    }
    bool has(const std::string& name) const { return std::filesystem::exists(dir_ + "/" + name); }
    std::vector<std::string> files() const {
        std::vector<std::string> f;
        for (const auto& e : std::filesystem::directory_iterator(dir_))
            if (e.path().extension() == ".png" || e.path().extension() == ".part") f.push_back(e.path().filename());
        return f;
    }
    // The game-centre text applied and all its pictures delivered.
    void applyGameCentre() {
        ASSERT_TRUE(answer(VelCommonParamGet::kDefaultGameCenterUrl, ok(kGameCentre)));
        for (const char* u : {"http://h/1s.png", "http://h/1l.png", "http://h/3s.png", "http://h/3l.png",
                              "http://h/2s.png", "http://h/2l.png"})
            ASSERT_TRUE(answer(u, ok(kPng))) << u;
    }
    std::vector<std::string> shownPackages() const {
        std::vector<std::string> p;
        for (const auto& g : params->shownGames()) p.push_back(g.package);
        return p;
    }

    struct Sent {
        std::string url;
        HttpDone done;
    };
    std::vector<Sent> sent;
    VelCommonParamGet* params = nullptr;
};

TEST_F(RemoteParams, BothTextsAreFetchedOnceADayAndAgainAtEachStart) {
    const std::vector<std::string> both = {VelCommonParamGet::kDefaultFollowUrl,
                                           VelCommonParamGet::kDefaultGameCenterUrl};
    EXPECT_EQ(urls(), both) << "the first check of a process fetches";
    EXPECT_EQ(store().getIntegerForKey("TagParamUpdateDay", 0), clock_->localDate().day);
    struct Step {
        const char* what;
        int64_t seconds;  // moves the wall clock
        bool fetches;
    } steps[] = {
        {"two seconds later", 2, false},
        {"an hour later", 3600, false},
        {"the next day", 86400, true},
        {"later that day", 7200, false},
        {"the clock set back a day", -86400, true},
        {"the same day again", 10, false},
        {"a month later on another day", 31 * 86400 + 86400, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        sent.clear();
        clock_->setWallSeconds(clock_->wallSeconds() + s.seconds);
        params->tick();
        EXPECT_EQ(urls(), s.fetches ? both : std::vector<std::string>{});
        EXPECT_EQ(store().getIntegerForKey("TagParamUpdateDay", 0), clock_->localDate().day);
    }
    sent.clear();
    start();
    EXPECT_EQ(urls(), both) << "a new start fetches again the same day";
}

TEST_F(RemoteParams, UrlsComeFromTheSettingsAndOnlyHttpIsFetched) {
    store().setStringForKey(VelCommonParamGet::kSettingFollowUrl, "http://example.test/f.txt");
    store().setStringForKey(VelCommonParamGet::kSettingGameCenterUrl, "file:///etc/passwd");
    start();
    EXPECT_EQ(urls(), std::vector<std::string>{"http://example.test/f.txt"});
}

TEST_F(RemoteParams, GameCentreTextShowsItsGamesStoresPicturesAndIsCached) {
    uint64_t before = params->revision();
    applyGameCentre();
    EXPECT_GT(params->revision(), before);
    EXPECT_EQ(shownPackages(), (std::vector<std::string>{"com.a.one", "com.a.three"}))
        << "order 2,1,3,9: the own package and a number past the items are left out";
    for (const char* f : {"1_s.png", "1_l.png", "2_s.png", "2_l.png", "3_s.png", "3_l.png"}) EXPECT_TRUE(has(f)) << f;
    EXPECT_FALSE(has("1_s.png.part"));
    EXPECT_EQ(store().getStringForKey("TagGameVersion"), "7");
    EXPECT_EQ(store().getStringForKey("TagGameOrder"), "2,1,3,9");
    EXPECT_EQ(store().getStringForKey("TagPackageName").front(), '{');

    // The next start shows the games from the cache before anything arrives.
    start();
    EXPECT_EQ(shownPackages(), (std::vector<std::string>{"com.a.one", "com.a.three"}));
    // The same version again: nothing re-read, only a missing picture asked for again.
    std::filesystem::remove(dir_ + "/3_l.png");
    ASSERT_TRUE(answer(VelCommonParamGet::kDefaultGameCenterUrl, ok(kGameCentre)));
    EXPECT_EQ(urls(), (std::vector<std::string>{VelCommonParamGet::kDefaultFollowUrl, "http://h/3l.png"}));

    // Version "0" hides the game centre, also after a restart.
    clock_->advanceDays(1);
    params->tick();
    ASSERT_TRUE(answer(VelCommonParamGet::kDefaultGameCenterUrl, ok("version:0;")));
    EXPECT_TRUE(params->isGameCenterHidden());
    EXPECT_TRUE(params->shownGames().empty());
    start();
    EXPECT_TRUE(params->isGameCenterHidden());
}

TEST_F(RemoteParams, ANewListDropsTheOldPicturesOfItsNumbers) {
    applyGameCentre();
    clock_->advanceDays(1);
    params->tick();
    ASSERT_TRUE(answer(VelCommonParamGet::kDefaultGameCenterUrl,
                       ok("version:8;order:1;{item:com.b.new,New,http://h/n.png,http://h/nl.png;}")));
    EXPECT_FALSE(has("1_s.png")) << "the old game's picture must not show under the new title";
    EXPECT_FALSE(has("3_l.png"));
    EXPECT_EQ(shownPackages(), std::vector<std::string>{"com.b.new"});
    ASSERT_TRUE(answer("http://h/n.png", ok(kPng)));
    EXPECT_TRUE(has("1_s.png"));
}

TEST_F(RemoteParams, AHugeListStartsABoundedNumberOfDownloads) {
    std::string text = "version:3;order:1;{";
    for (int i = 0; i < 1200; ++i) text += "item:p" + std::to_string(i) + ",T,http://h/s.png,http://h/l.png;";
    ASSERT_TRUE(answer(VelCommonParamGet::kDefaultGameCenterUrl, ok(text + "}")));
    EXPECT_EQ(params->shownGames().size(), 1u);
    EXPECT_EQ(urls().size(), 1 + 2 * VelCommonParamGet::kMaxPictureItems) << "the follow text and the pictures";
}

TEST_F(RemoteParams, FollowAccountPictureIsStoredThenTheNameCached) {
    ASSERT_TRUE(answer(VelCommonParamGet::kDefaultFollowUrl, ok(kFollow)));
    EXPECT_EQ(params->followName(), "") << "the name waits for its picture";
    ASSERT_TRUE(answer("http://h/follow.png", ok(kPng)));
    EXPECT_EQ(params->followName(), "our_account");
    EXPECT_EQ(store().getStringForKey("TagWeixinName"), "our_account");
    EXPECT_TRUE(has("weixin.png"));
    // The same account again asks for nothing; the placeholder name is ignored.
    clock_->advanceDays(1);
    params->tick();
    ASSERT_TRUE(answer(VelCommonParamGet::kDefaultFollowUrl, ok(kFollow)));
    clock_->advanceDays(1);
    params->tick();
    ASSERT_TRUE(answer(VelCommonParamGet::kDefaultFollowUrl,
                       ok(std::string("name:") + VelCommonParamGet::kPlaceholderFollowName + ";http://h/x.png")));
    EXPECT_EQ(urls(), std::vector<std::string>(3, VelCommonParamGet::kDefaultGameCenterUrl));
    start();
    EXPECT_EQ(params->followName(), "our_account");
}

// Every bad answer leaves the settings, the files and what is shown as they were.
TEST_F(RemoteParams, BadAnswersChangeNothing) {
    applyGameCentre();
    ASSERT_TRUE(answer(VelCommonParamGet::kDefaultFollowUrl, ok(kFollow)));
    ASSERT_TRUE(answer("http://h/follow.png", ok(kPng)));
    const std::string huge = "version:9;order:1;{" + std::string(70 * 1024, 'x') + "}";
    const std::string newList = "version:9;order:1;{item:com.c.x,X,http://h/x.png,http://h/xl.png;}";
    auto withLength = [](const std::string& body, const std::string& length) {
        return HttpAnswer{200, "HTTP/1.1 200 OK\r\nContent-Length: " + length + "\r\n\r\n", body, ""};
    };
    struct Case {
        const char* what;
        bool gameCentre;  // else the follow text
        HttpAnswer answer;
        const char* pictureUrl;  // a picture this answer leads to, answered with `picture`
        HttpAnswer picture;
    } cases[] = {
        {"status 404", true, HttpAnswer{404, ok(newList).headers, newList, ""}, nullptr, {}},
        {"status 500 follow",
         false,
         HttpAnswer{500, ok("name:b;http://h/b.png").headers, "name:b;http://h/b.png", ""},
         nullptr,
         {}},
        {"body shorter than its length", true, withLength(newList, std::to_string(newList.size() + 1)), nullptr, {}},
        {"body longer than its length", true, withLength(newList, "5"), nullptr, {}},
        {"unreadable length", true, withLength(newList, "12x"), nullptr, {}},
        {"no length", true, HttpAnswer{200, "HTTP/1.1 200 OK\r\n\r\n", newList, ""}, nullptr, {}},
        {"no answer at all", true, HttpAnswer{0, "", "", "Connection refused"}, nullptr, {}},
        {"game-centre text without separators", true, ok("version 9 order 1 item com.c.x"), nullptr, {}},
        {"follow text without separators", false, ok("name other http://h/o.png"), nullptr, {}},
        {"huge game-centre text", true, ok(huge), nullptr, {}},
        {"huge follow text", false, ok("name:big;http://h/" + std::string(70 * 1024, 'p') + ".png"), nullptr, {}},
        {"follow picture address not http", false, ok("name:other;file:///etc/passwd"), nullptr, {}},
        {"follow picture address with a space", false, ok("name:other;http://h/a b.png"), nullptr, {}},
        {"follow picture not a picture", false, ok("name:other;http://h/o.png"), "http://h/o.png",
         ok("<html>not found</html>")},
        {"follow picture cut short", false, ok("name:other;http://h/o.png"), "http://h/o.png",
         withLength(kPng, "9999")},
        {"follow picture failed", false, ok("name:other;http://h/o.png"), "http://h/o.png",
         HttpAnswer{404, ok("x").headers, "x", ""}},
    };
    auto settings = [this] {
        std::map<std::string, std::string> s;
        for (const char* k : {"TagGameVersion", "TagGameOrder", "TagPackageName", "TagWeixinName"})
            s[k] = store().getStringForKey(k);
        return s;
    };
    const auto keptSettings = settings();
    const auto keptFiles = files();
    const auto keptShown = shownPackages();
    std::ifstream in(dir_ + "/weixin.png", std::ios::binary);
    const std::string keptPicture((std::istreambuf_iterator<char>(in)), {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clock_->advanceDays(1);
        params->tick();
        ASSERT_TRUE(answer(
            c.gameCentre ? VelCommonParamGet::kDefaultGameCenterUrl : VelCommonParamGet::kDefaultFollowUrl, c.answer));
        if (c.pictureUrl) {
            ASSERT_TRUE(answer(c.pictureUrl, c.picture));
        }
        sent.clear();
        EXPECT_EQ(settings(), keptSettings);
        EXPECT_EQ(files(), keptFiles);
        EXPECT_EQ(shownPackages(), keptShown);
        EXPECT_EQ(params->followName(), "our_account");
        std::ifstream again(dir_ + "/weixin.png", std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), keptPicture);
    }
}

// Before any account picture is stored, a fetch that brings none says it failed (the page stops
// saying the picture is on its way); the next day's fetch waits again.
TEST_F(RemoteParams, AFollowFetchWithoutAPictureIsReportedAsFailed) {
    struct Case {
        const char* what;
        HttpAnswer answer;
        const char* pictureUrl;
        HttpAnswer picture;
    } cases[] = {
        {"garbage text", ok("\x01\x02 garbage"), nullptr, {}},
        {"no answer", HttpAnswer{0, "", "", "Connection refused"}, nullptr, {}},
        {"the placeholder name",
         ok(std::string("name:") + VelCommonParamGet::kPlaceholderFollowName + ";http://h/x.png"),
         nullptr,
         {}},
        {"picture not a picture", ok("name:other;http://h/o.png"), "http://h/o.png", ok("<html>no</html>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clock_->advanceDays(1);
        params->tick();
        EXPECT_FALSE(params->followFailed());
        ASSERT_TRUE(answer(VelCommonParamGet::kDefaultFollowUrl, c.answer));
        if (c.pictureUrl) {
            ASSERT_TRUE(answer(c.pictureUrl, c.picture));
        }
        EXPECT_TRUE(params->followFailed());
        sent.clear();
    }
    clock_->advanceDays(1);
    params->tick();
    ASSERT_TRUE(answer(VelCommonParamGet::kDefaultFollowUrl, ok(kFollow)));
    ASSERT_TRUE(answer("http://h/follow.png", ok(kPng)));
    EXPECT_FALSE(params->followFailed());
    EXPECT_EQ(params->followName(), "our_account");
}

TEST_F(RemoteParams, PictureNamesNeverLeaveTheWritableDirectory) {
    for (const char* name : {"../outside.png", "/tmp/abs.png", "sub/dir.png", ".hidden.png", "", "a\\b.png"}) {
        SCOPED_TRACE(name);
        bool called = false, stored = true;
        params->fetchPicture("http://h/p.png", name, [&](bool ok) { called = true, stored = ok; });
        EXPECT_TRUE(called);
        EXPECT_FALSE(stored);
    }
    EXPECT_EQ(urls().size(), 2u) << "only the two texts went out";
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir_).parent_path() / "outside.png"));
    struct Case {
        const char* url;
        const char* name;
    } cases[] = {
        {"http://h/pics/app.png", "app.png"},
        {"https://h/a/b/c_1-2.jpg?size=2&x=/../y", "c_1-2.jpg"},
        {"http://h/pics/..", ""},
        {"http://h/pics/.png", ""},
        {"http://h/pics/", ""},
        {"http://h", ""},
        {"http://h/%2e%2e%2fx.png", ""},
        {"ftp://h/app.png", ""},
        {"file:///data/app.png", ""},
        {"http://h/a/\xe5\x9b\xbe.png", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CommendAppDb::localPictureName(c.url), c.name) << c.url;
}

TEST_F(RemoteParams, RecommendedAppsAreSavedReplacedByNameAndReadBack) {
    CommendAppDb db(dir_ + "/CommendApp.db");
    ASSERT_TRUE(db.ensureTable());
    ASSERT_TRUE(db.ensureTable()) << "a second start finds the table";
    RecommendApp a{"Night Chess", "18MB", "puzzles", "http://h/a.png", "http://h/get/a", "a.png"};
    RecommendApp evil{"x'); DROP TABLE RecommendApp; --", "1", "\"quoted\" 'text'", "http://h/e.png", "u", "e.png"};
    RecommendApp stale{"Stale", "1", "d", "http://h/s.png", "u", "../../s.png"};
    ASSERT_TRUE(db.save(a));
    ASSERT_TRUE(db.save(evil));
    ASSERT_TRUE(db.save(stale));
    a.size = "20MB";
    ASSERT_TRUE(db.save(a));
    std::vector<RecommendApp> rows = CommendAppDb(dir_ + "/CommendApp.db").load();
    ASSERT_EQ(rows.size(), 3u) << "one row per name";
    std::map<std::string, RecommendApp> byName;
    for (const RecommendApp& r : rows) byName[r.name] = r;
    EXPECT_EQ(byName["Night Chess"].size, "20MB");
    EXPECT_EQ(byName[evil.name].describe, evil.describe) << "stored as text, never run";
    EXPECT_EQ(byName["Stale"].localPic, "") << "a stored picture name that its address would not give is not used";
}

TEST_F(RemoteParams, DamagedOrForeignDatabasesGiveNoRowsAndNoCrash) {
    struct Case {
        const char* what;
        std::string bytes;  // the file's content; empty: a database made by `sql`
        const char* sql;
    } cases[] = {
        {"garbage", std::string(4096, '\x5a'), nullptr},
        {"truncated header", std::string("SQLite format 3\0\x10\x00", 19), nullptr},
        {"foreign table of that name", "", "CREATE TABLE RecommendApp (x INTEGER)"},
        {"huge texts and nulls", "",
         "CREATE TABLE RecommendApp (AppName TEXT, AppSize TEXT, AppDescribe TEXT, PicUrl TEXT, AppUrl TEXT, "
         "LocalPicName TEXT); INSERT INTO RecommendApp VALUES (hex(zeroblob(5000)), NULL, NULL, NULL, NULL, NULL);"
         "INSERT INTO RecommendApp VALUES (NULL, 'a', 'b', 'c', 'd', 'e'); INSERT INTO RecommendApp VALUES "
         "(x'00ff', 1, 2.5, x'', 'u', 'p')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = dir_ + "/bad.db";
        std::filesystem::remove(path);
        if (c.sql) {
            sqlite3* raw = nullptr;
            ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(raw, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(raw);
        } else {
            std::ofstream(path, std::ios::binary) << c.bytes;
        }
        CommendAppDb db(path);
        db.ensureTable();
        for (const RecommendApp& r : db.load()) {
            EXPECT_FALSE(r.name.empty());
            EXPECT_LE(r.name.size(), CommendAppDb::kMaxTextBytes);
        }
        db.save(RecommendApp{"n", "s", "d", "http://h/p.png", "u", "p.png"});
    }
}

}  // namespace
