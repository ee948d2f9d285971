#include <atomic>
#include <functional>
#include <thread>

#include "HostFixture.h"
#include "host/HostText.h"
#include "host/Language.h"
#include "host/Stat.h"

namespace {

using host::DesktopHostConfig;

// ---- language code ----

TEST(LanguageCode, LocaleTable) {
    const struct {
        const char* locale;
        int code;
    } cases[] = {
        {"zh_CN", 1},       {"zh_SG", 1}, {"zh__#Hans", 1}, {"zh_TW", 2}, {"zh_HK", 2},
        {"zh_HK_#Hant", 2}, {"ja_JP", 3}, {"es_ES", 4},     {"es_AR", 4}, {"es_MX", 5},
        {"en_US", 0},       {"fr_FR", 0}, {"zh", 0},        {"es", 0},    {"", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host::languageCodeForLocale(c.locale), c.code) << c.locale;
    }
}

class LanguageFromHost : public HostFixture {};

TEST_F(LanguageFromHost, ConfiguredLocaleAndOverride) {
    const struct {
        const char* locale;
        const char* lang;
        int code;
        bool chinese;
    } cases[] = {
        {"zh_HK", "", 2, true},   {"zh_HK", "en", 0, false}, {"zh_TW", "zh", 2, true},
        {"en_GB", "zh", 1, true}, {"es_MX", "", 5, false},   {"ja_JP", "fr", 3, false},
    };
    for (const auto& c : cases) {
        DesktopHostConfig cfg;
        cfg.locale = c.locale;
        useHost(cfg, c.lang);
        EXPECT_EQ(host::getCurrentLanguageEx(), c.code) << c.locale << " " << c.lang;
        EXPECT_EQ(host::isChineseLanguage(), c.chinese) << c.locale << " " << c.lang;
    }
}

TEST(LanguageCode, EnvironmentLocaleValue) {
    EXPECT_EQ(host::localeFromEnvironmentValue("zh_CN.UTF-8"), "zh_CN");
    EXPECT_EQ(host::localeFromEnvironmentValue("de_DE@euro"), "de_DE");
    EXPECT_EQ(host::localeFromEnvironmentValue("C.UTF-8"), "");
    EXPECT_EQ(host::localeFromEnvironmentValue("POSIX"), "");
}

// ---- numbers in online parameters ----

TEST(OnlineParamInt, StrictParse) {
    const struct {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"3", 3},
        {" 42 ", 42},
        {"-7", -7},
        {"+5", 5},
        {"0", 0},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"4x", std::nullopt},
        {"1.5", std::nullopt},
        {"-", std::nullopt},
        {"0x10", std::nullopt},
        {"1 2", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host::parseIntStrict(c.text), c.value) << '"' << c.text << '"';
    }
}

// ---- configuration ----

TEST(DesktopConfig, FullDocument) {
    DesktopHostConfig cfg;
    std::vector<std::string> problems;
    ASSERT_TRUE(host::parseDesktopHostConfig(
        R"({"onlineParams": {"interadtimes": "3", "AdOffset": 40, "ratio": 1.5},
            "verType": "NO_MORE_APP", "locale": "zh_TW", "packageName": "p.q", "version": "2.1",
            "channel": "c", "rankingServer": "10.0.0.1", "appInfoServer": "info.local",
            "shareState": 3, "sharePlatform": 6, "wifi": false, "adsWall": true,
            "initGame": false, "deviceId": "dev-1"})",
        cfg, problems));
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(cfg.onlineParams["interadtimes"], "3");
    EXPECT_EQ(cfg.onlineParams["AdOffset"], "40");
    EXPECT_EQ(cfg.onlineParams["ratio"], "1.5");
    EXPECT_EQ(cfg.verType, "NO_MORE_APP");
    EXPECT_EQ(cfg.locale, "zh_TW");
    EXPECT_EQ(cfg.packageName, "p.q");
    EXPECT_EQ(cfg.version, "2.1");
    EXPECT_EQ(cfg.channel, "c");
    EXPECT_EQ(cfg.rankingServer, "10.0.0.1");
    EXPECT_EQ(cfg.appInfoServer, "info.local");
    EXPECT_EQ(cfg.shareState, 3);
    EXPECT_EQ(cfg.sharePlatform, 6);
    EXPECT_FALSE(cfg.wifi);
    EXPECT_TRUE(cfg.adsWall);
    EXPECT_FALSE(cfg.initGame);
    EXPECT_EQ(cfg.deviceId, "dev-1");
}

TEST(DesktopConfig, MalformedGivesDefaults) {
    const char* docs[] = {
        "", "{", "[1,2]", "\"text\"", "{\"locale\": \"zh_\xff\"}", "{\"a\": 1} trailing", "{\"locale\": \"zh_CN\",}"};
    for (const char* d : docs) {
        DesktopHostConfig cfg;
        cfg.locale = "was set";
        std::vector<std::string> problems;
        EXPECT_FALSE(host::parseDesktopHostConfig(d, cfg, problems)) << d;
        EXPECT_FALSE(problems.empty()) << d;
        EXPECT_EQ(cfg.locale, "") << d;
        EXPECT_EQ(cfg.shareState, 1) << d;
    }
}

TEST(DesktopConfig, WrongMemberTypesKeepTheirDefaults) {
    DesktopHostConfig cfg;
    std::vector<std::string> problems;
    ASSERT_TRUE(host::parseDesktopHostConfig(
        R"({"onlineParams": {"ok": "1", "bad": [1], "alsoBad": null}, "shareState": 7,
            "sharePlatform": "22", "wifi": "yes", "locale": 5, "channel": "kept"})",
        cfg, problems));
    EXPECT_EQ(problems.size(), 6u);
    EXPECT_EQ(cfg.onlineParams.size(), 1u);
    EXPECT_EQ(cfg.onlineParams["ok"], "1");
    EXPECT_EQ(cfg.shareState, 1);
    EXPECT_EQ(cfg.sharePlatform, 22);
    EXPECT_TRUE(cfg.wifi);
    EXPECT_EQ(cfg.locale, "");
    EXPECT_EQ(cfg.channel, "kept");
}

class DesktopHostFile : public HostFixture {
protected:
    std::string write(const std::string& name, const std::string& text) {
        std::string path = dir_ + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
};

TEST_F(DesktopHostFile, ChoosesGivenFileThenWritableDirectoryThenDefaults) {
    auto none = host::DesktopHost::create("", "");
    EXPECT_EQ(none->config().channel, "desktop");

    write("host.json", R"({"channel": "from-writable"})");
    EXPECT_EQ(host::DesktopHost::create("", "")->config().channel, "from-writable");

    std::string given = write("given.json", R"({"channel": "from-option"})");
    EXPECT_EQ(host::DesktopHost::create(given, "")->config().channel, "from-option");

    EXPECT_EQ(host::DesktopHost::create(dir_ + "/missing.json", "")->config().channel, "desktop");
    std::string broken = write("broken.json", "{\"channel\": ");
    EXPECT_EQ(host::DesktopHost::create(broken, "")->config().channel, "desktop");
}

TEST_F(DesktopHostFile, ServicesCreatesDesktopHostFromTheConfiguredPath) {
    std::string given = write("given.json", R"({"onlineParams": {"k": "v"}, "rankingServer": "r.example"})");
    host::installServices(nullptr);
    host::setDesktopHostConfigPath(given);
    EXPECT_EQ(kestrin::common::getOnlineConfigParams("k"), "v");
    EXPECT_EQ(host::rankingServerHost(), "r.example");
    host::setDesktopHostConfigPath("");
}

// ---- analytics ----

class Analytics : public HostFixture {};

TEST_F(Analytics, EveryCallIsOneJsonLine) {
    using namespace kestrin::common;
    onEvent("a");
    onEvent("b", "lab");
    onEvent("c", 7);
    onEvent("d", "lab2", 8);
    onEventDuration("e", 100);
    onEventDuration("f", "lab3", 200);
    onPageStart("p1");
    onPageEnd("p2");
    onLevelStart("l1");
    onLevelFail("l2");
    onLevelFinish("l3");
    onBuyItem("gold", 2, 6.5);
    auto lines = analytics();
    ASSERT_EQ(lines.size(), 12u);
    const struct {
        const char* call;
        const char* id;
        const char* label;  // null: no label
        long long n, ms;
    } expected[] = {
        {"onEvent", "a", nullptr, -1, -1},          {"onEvent", "b", "lab", -1, -1},
        {"onEvent", "c", nullptr, 7, -1},           {"onEvent", "d", "lab2", 8, -1},
        {"onEventDuration", "e", nullptr, -1, 100}, {"onEventDuration", "f", "lab3", -1, 200},
        {"onPageStart", "p1", nullptr, -1, -1},     {"onPageEnd", "p2", nullptr, -1, -1},
        {"onLevelStart", "l1", nullptr, -1, -1},    {"onLevelFail", "l2", nullptr, -1, -1},
        {"onLevelFinish", "l3", nullptr, -1, -1},   {"onBuyItem", "gold", nullptr, 2, -1},
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].call, expected[i].call);
        EXPECT_EQ(lines[i].id, expected[i].id);
        EXPECT_EQ(lines[i].hasLabel, expected[i].label != nullptr);
        if (expected[i].label) {
            EXPECT_EQ(lines[i].label, expected[i].label);
        }
        EXPECT_EQ(lines[i].n, expected[i].n);
        EXPECT_EQ(lines[i].ms, expected[i].ms);
    }
}

TEST_F(Analytics, TextsThatNeedEscapingOrAreNotUtf8StayValidJson) {
    kestrin::common::onEvent("q\"uote\n", std::string("bad\xff\xfe tail"));
    kestrin::common::onEvent("中文", "象棋");
    auto lines = analytics();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].id, "q\"uote\n");
    EXPECT_EQ(lines[0].label, "bad\xEF\xBF\xBD\xEF\xBF\xBD tail");
    EXPECT_EQ(lines[1].label, "象棋");
}

TEST_F(Analytics, WorkersReportWhileTheInterfaceThreadUsesTheHost) {
    // The net worker reads the device id and reports while screens toast and share.
    constexpr int kWorkers = 4, kCalls = 50;
    std::vector<std::string> ids(kWorkers);
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([w, &ids] {
            for (int i = 0; i < kCalls; ++i) {
                kestrin::common::onEvent("worker", i);
                ids[w] = kestrin::common::getDevId();
            }
        });
    }
    std::atomic<int> answered{0};
    for (int i = 0; i < kCalls; ++i) {
        kestrin::common::showToast("t");
        kestrin::common::shareAppByPlat(6, "s", [&](int, int) { ++answered; });
    }
    for (auto& t : workers) t.join();
    EXPECT_EQ(analytics().size(), size_t(kWorkers * kCalls));
    for (const auto& id : ids) EXPECT_EQ(id, ids[0]);
    EXPECT_EQ(answered.load(), kCalls);
}

// ---- device id, information ----

class DeviceInfo : public HostFixture {};

TEST_F(DeviceInfo, DeviceIdIsGeneratedOnceAndSurvivesARestart) {
    std::string id = kestrin::common::getDevId();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_LT(id.size(), 48u);  // fits the ranking identity block with its NUL
    EXPECT_EQ(kestrin::common::getDevId(), id);
    qe::SettingsStore::resetInstance();
    useHost(DesktopHostConfig{});
    EXPECT_EQ(kestrin::common::getDevId(), id);

    DesktopHostConfig fixed;
    fixed.deviceId = "fixed-device";
    useHost(fixed);
    EXPECT_EQ(kestrin::common::getDevId(), "fixed-device");
}

TEST_F(DeviceInfo, ConfiguredAnswers) {
    DesktopHostConfig cfg;
    cfg.packageName = "pkg";
    cfg.version = "9.9";
    cfg.channel = "chan";
    cfg.wifi = false;
    cfg.adsWall = true;
    cfg.appInfoServer = "info.example";
    useHost(cfg);
    using namespace kestrin::common;
    EXPECT_EQ(getAppPkgName(), "pkg");
    EXPECT_EQ(getAppVersion(), "9.9");
    EXPECT_EQ(getAppChannel(), "chan");
    EXPECT_FALSE(isWifiNetwork());
    EXPECT_TRUE(KestrinAd::isSupportAdsWall());
    EXPECT_EQ(host::appInfoServerHost(), "info.example");
    EXPECT_EQ(getOnlineConfigParams("absent"), "");
    copyMsgToClipboard("剪贴板");
    EXPECT_EQ(getClipboardMsg(), "剪贴板");
}

TEST_F(DeviceInfo, VersionTypeWords) {
    const struct {
        const char* verType;
        bool limit, hiddenComment, hiddenMore;
    } cases[] = {
        {"", false, false, false},
        {"NO_COMMENT_REWARD", true, false, false},
        {"HIDDEN_COMMENT,NO_MORE_APP", false, true, true},
        {"NO_WEIXIN NO_COMMENT_REWARD HIDDEN_COMMENT NO_MORE_APP", true, true, true},
        {"no_more_app", false, false, false},
    };
    for (const auto& c : cases) {
        DesktopHostConfig cfg;
        cfg.verType = c.verType;
        useHost(cfg);
        EXPECT_EQ(kestrin::common::isLimitComment(), c.limit) << c.verType;
        EXPECT_EQ(kestrin::common::isHiddenComment(), c.hiddenComment) << c.verType;
        EXPECT_EQ(kestrin::common::isHiddenMoreApp(), c.hiddenMore) << c.verType;
        EXPECT_EQ(host::appVerTypeHas("NO_WEIXIN"), std::string(c.verType).find("NO_WEIXIN") == 0) << c.verType;
    }
}

// ---- ads ----

class Ads : public HostFixture {};

TEST_F(Ads, InterstitialEveryKthCall) {
    const struct {
        const char* param;  // null: unset
        int n, calls, shows;
    } cases[] = {
        {nullptr, 1, 5, 5}, {nullptr, 3, 7, 2}, {"2", 5, 7, 3}, {"0", 3, 6, 2},
        {"-4", 3, 6, 2},    {"abc", 3, 6, 2},   {"", 4, 8, 2},  {nullptr, 0, 5, 0},
    };
    for (const auto& c : cases) {
        DesktopHostConfig cfg;
        if (c.param) cfg.onlineParams["interadtimes"] = c.param;
        useHost(cfg);
        KestrinAd::resetInterstitialCounter();
        for (int i = 0; i < c.calls; ++i) KestrinAd::showInterstitial(c.n);
        EXPECT_EQ(desktop_->snapshot().interstitials, c.shows) << (c.param ? c.param : "unset") << " n=" << c.n;
    }
}

TEST_F(Ads, CounterRestartsAfter9999AndExcShowsAtOnce) {
    for (int i = 0; i < 9999; ++i) KestrinAd::showInterstitial(20000);
    EXPECT_EQ(KestrinAd::interstitialCounter(), 9999);
    KestrinAd::showInterstitial(20000);
    EXPECT_EQ(KestrinAd::interstitialCounter(), 1);
    EXPECT_EQ(desktop_->snapshot().interstitials, 0);

    KestrinAd::showInterstitialExc();
    EXPECT_EQ(desktop_->snapshot().interstitials, 1);
    EXPECT_EQ(KestrinAd::interstitialCounter(), 1);
}

TEST_F(Ads, BannerCountersAndOffsets) {
    DesktopHostConfig cfg;
    cfg.onlineParams = {
        {"AdOffset", "12"}, {"AdOffsettetris_fall", "40"}, {"AdOffsetqel_var", "4x"}, {"AdOffsettetris_hex", "-8"}};
    useHost(cfg);
    EXPECT_EQ(KestrinAd::getAdBannerOffset(), 12);
    EXPECT_EQ(KestrinAd::getAdBannerOffset(""), 12);
    EXPECT_EQ(KestrinAd::getAdBannerOffset("tetris_fall"), 40);
    EXPECT_EQ(KestrinAd::getAdBannerOffset("qel_var"), 0);
    EXPECT_EQ(KestrinAd::getAdBannerOffset("tetris_hex"), -8);
    EXPECT_EQ(KestrinAd::getAdBannerOffset("tetris_clean"), 0);

    KestrinAd::showBanner(1);
    KestrinAd::showBanner(2);
    KestrinAd::hideBanner();
    KestrinAd::showAdsWall();
    auto s = desktop_->snapshot();
    EXPECT_EQ(s.bannerShows, 2);
    EXPECT_EQ(s.bannerHides, 1);
    EXPECT_EQ(s.lastBannerPosition, 2);
    EXPECT_FALSE(s.bannerVisible);
    EXPECT_EQ(s.adsWalls, 1);
}

// ---- start ----

class InitApp : public HostFixture {};

TEST_F(InitApp, SearchPathsByLanguageAndStartCounters) {
    for (const char* locale : {"zh_CN", "en_US"}) {
        SCOPED_TRACE(locale);
        qe::FileUtils::getInstance().setSearchPaths({"first/"});
        DesktopHostConfig cfg;
        cfg.locale = locale;
        useHost(cfg);
        ASSERT_TRUE(kestrin::common::initApp());
        auto paths = qe::FileUtils::getInstance().getSearchPaths();
        ASSERT_GE(paths.size(), 4u);
        auto has = [&](const std::string& p, size_t at) {
            return paths[at].size() >= p.size() && paths[at].compare(paths[at].size() - p.size(), p.size(), p) == 0;
        };
        EXPECT_TRUE(has("first/", 0));
        EXPECT_TRUE(has("PublicRes/", 1));
        EXPECT_TRUE(has("PublicRes/pub/", 2));
        EXPECT_TRUE(has(locale[0] == 'z' ? "PublicRes/zh/" : "PublicRes/en/", 3));
        auto s = desktop_->snapshot();
        EXPECT_EQ(s.initGameCalls, 1);
        EXPECT_EQ(s.sharePlatformConfigs, 1);
    }

    qe::SettingsStore::resetInstance();  // what a relaunch reads
    EXPECT_EQ(kestrin::common::getStartGameTimes(), 2);
    EXPECT_FALSE(kestrin::common::isFirstStartGame());
    EXPECT_EQ(kestrin::common::getFirstStartGameTime(), int(clock_->wallSeconds()));
}

TEST_F(InitApp, FirstStartRecordsTheTimeOnce) {
    ASSERT_TRUE(kestrin::common::initApp());
    EXPECT_TRUE(kestrin::common::isFirstStartGame());
    int first = kestrin::common::getFirstStartGameTime();
    EXPECT_EQ(first, int(clock_->wallSeconds()));
    clock_->advanceDays(3);
    ASSERT_TRUE(kestrin::common::initApp());
    EXPECT_EQ(kestrin::common::getStartGameTimes(), 2);
    EXPECT_EQ(kestrin::common::getFirstStartGameTime(), first);
}

TEST_F(InitApp, HostThatCannotStartShowsTheErrorAndEnds) {
    const struct {
        const char* locale;
        const char* toast;
    } cases[] = {{"zh_CN", "游戏初始化错误"},
                 {"zh_TW", "游戏初始化错误"},
                 {"en_US", "Game Start Error"},
                 {"ja_JP", "Game Start Error"}};
    for (const auto& c : cases) {
        DesktopHostConfig cfg;
        cfg.locale = c.locale;
        cfg.initGame = false;
        useHost(cfg);
        int terminated = 0;
        host::setAppTerminator([&] { ++terminated; });
        EXPECT_FALSE(kestrin::common::initApp());
        auto s = desktop_->snapshot();
        ASSERT_EQ(s.toasts.size(), 1u) << c.locale;
        EXPECT_EQ(s.toasts[0], c.toast);
        EXPECT_EQ(s.sharePlatformConfigs, 0);
        EXPECT_EQ(terminated, 1);
    }
    EXPECT_EQ(kestrin::common::getStartGameTimes(), 0);
}

// ---- sharing ----

class Sharing : public HostFixture {
protected:
    struct Result {
        int calls = 0, state = 0, platform = -1;
    };
    host::ShareCallback recorder(Result& r) {
        return [&r](int state, int platform) {
            ++r.calls;
            r.state = state;
            r.platform = platform;
        };
    }
};

TEST_F(Sharing, AppShareDictionaryAndConfiguredOutcome) {
    for (int state : {1, 2, 3}) {
        DesktopHostConfig cfg;
        cfg.packageName = "com.kestrin.qelvar";
        cfg.onlineParams["ShareUrl"] = "https://example.org/s";
        cfg.shareState = state;
        cfg.sharePlatform = 23;
        useHost(cfg);
        Result r;
        kestrin::common::shareApp("play with me", recorder(r), 768, 750);
        EXPECT_EQ(r.calls, 1);
        EXPECT_EQ(r.state, state);
        EXPECT_EQ(r.platform, 23);
        auto shares = desktop_->snapshot().shares;
        ASSERT_EQ(shares.size(), 1u);
        const host::ShareDict expected = {{"title", "play with me"},
                                          {"content", "play with me"},
                                          {"url", "https://example.org/s"},
                                          {"image", "/data/data/com.kestrin.qelvar/files/app_show.png"},
                                          {"type", "2"},
                                          {"x", "768"},
                                          {"y", "750"}};
        EXPECT_EQ(shares[0].dict, expected);
    }
}

TEST_F(Sharing, PlatformSharesAndImages) {
    Result r;
    kestrin::common::shareAppByPlat(24, "t", recorder(r));
    EXPECT_EQ(r.platform, 24);
    kestrin::common::shareImageByPlat(22, "shareRes.jpg", "caption", recorder(r));
    EXPECT_EQ(r.platform, 22);
    kestrin::common::shareImageByPlat(6, "/abs/pic.jpg", "caption", recorder(r));
    EXPECT_EQ(r.calls, 3);
    auto shares = desktop_->snapshot().shares;
    ASSERT_EQ(shares.size(), 3u);
    EXPECT_EQ(shares[0].dict.at("platform"), "24");
    EXPECT_EQ(shares[0].dict.at("type"), "2");
    EXPECT_EQ(shares[0].dict.count("url"), 0u);  // no "ShareUrl" parameter
    const host::ShareDict imageOnly = {
        {"image", qe::FileUtils::getInstance().writablePathFor("shareRes.jpg")}, {"type", "1"}, {"platform", "22"}};
    EXPECT_EQ(shares[1].dict, imageOnly);
    EXPECT_EQ(shares[2].dict.at("title"), "caption");
    EXPECT_EQ(shares[2].dict.at("content"), "caption");
    EXPECT_EQ(shares[2].dict.at("image"), "/abs/pic.jpg");
}

TEST_F(Sharing, ResultsRunThroughTheMainThreadPosterOnce) {
    std::vector<std::function<void()>> queue;
    host::setMainThreadPoster([&](std::function<void()> w) { queue.push_back(std::move(w)); });
    Result r;
    kestrin::common::shareApp("x", recorder(r));
    EXPECT_EQ(r.calls, 0);
    ASSERT_EQ(queue.size(), 1u);
    queue[0]();
    EXPECT_EQ(r.calls, 1);
}

TEST_F(Sharing, UnknownRequestsAndStatesAreSafe) {
    host::deliverShareResult(987654, 1, 22);  // nobody asked: ignored
    Result r;
    int id = host::registerShareCallback(recorder(r));
    host::deliverShareResult(id, 42, 6);
    EXPECT_EQ(r.state, host::kShareFailure);
    host::deliverShareResult(id, 1, 6);  // answered already
    EXPECT_EQ(r.calls, 1);
    kestrin::common::shareApp("no callback", nullptr);  // must not crash
}

// ---- pages, natives, presenter ----

class Pages : public HostFixture {};

struct RecordingPresenter : host::HostPresenter {
    std::vector<std::string> seen;
    void showToast(const std::string& t) override { seen.push_back("toast:" + t); }
    void showDialog(const std::string& a, const std::string& b) override { seen.push_back("dialog:" + a + "/" + b); }
    void showExitGame() override { seen.push_back("exit"); }
    void setClipboardText(const std::string& t) override { seen.push_back("clipboard:" + t); }
};

TEST_F(Pages, ToastsDialogsAndExitReachThePresenter) {
    auto p = std::make_shared<RecordingPresenter>();
    host::setPresenter(p);
    kestrin::common::showToast("金币不足");
    kestrin::common::showDialog("T", "body");
    kestrin::common::showExitGame();
    kestrin::common::copyMsgToClipboard("h2e2");
    EXPECT_EQ(p->seen, (std::vector<std::string>{"toast:金币不足", "dialog:T/body", "exit", "clipboard:h2e2"}));
    EXPECT_EQ(kestrin::common::getClipboardMsg(), "h2e2");
    host::setPresenter(nullptr);
    kestrin::common::showToast("only logged");
    auto s = desktop_->snapshot();
    EXPECT_EQ(s.toasts.size(), 2u);
    EXPECT_EQ(s.dialogs.size(), 1u);
    EXPECT_EQ(s.exitDialogs, 1);
}

TEST_F(Pages, RatingPageReportsTheVisitAndNativesRunTheirHandlers) {
    int shares = 0, comments = 0;
    host::setNativeHandlers({[&] { ++shares; }, [&] { ++comments; }});
    kestrin::common::showComment();
    EXPECT_EQ(comments, 1);
    host::runNativeShareApp();
    host::runNativeAfterComment();
    EXPECT_EQ(shares, 1);
    EXPECT_EQ(comments, 2);
    host::setNativeHandlers({});
    host::runNativeShareApp();  // no handler: logged only

    kestrin::common::showFeedback();
    kestrin::common::openUrl("https://example.org");
    kestrin::common::gotoAppStore("com.other.game");
    kestrin::common::copy2SystemDCIM("/tmp/x.jpg");
    auto s = desktop_->snapshot();
    EXPECT_EQ(s.commentPages, 1);
    EXPECT_EQ(s.feedbackPages, 1);
    EXPECT_EQ(s.urls, std::vector<std::string>{"https://example.org"});
    EXPECT_EQ(s.storePages, std::vector<std::string>{"com.other.game"});
    EXPECT_EQ(s.dcimCopies, std::vector<std::string>{"/tmp/x.jpg"});
}

// ---- analytics wrappers ----

class StatWrappers : public HostFixture {};

TEST_F(StatWrappers, EventsAndLabels) {
    const struct {
        std::function<void()> call;
        const char* event;
        const char* label;
    } cases[] = {
        {[] { Stat_GameStartTimes("m"); }, "starttimes", "m"},
        {[] { Stat_GameStartTimes_chanllege("m"); }, "starttimes_canju", "m"},
        {[] { Stat_GameStartTimes_darkChess("m"); }, "starttimes_darkChess", "m"},
        {[] { Stat_GameOverTimes("m"); }, "overtimes", "m"},
        {[] { Stat_GameOverTimes_win_lose("m_win"); }, "overtimes_win_lose", "m_win"},
        {[] { Stat_GameOverTimes_win_lose("m", false); }, "overtimes_win_lose", "m_lose"},
        {[] { Stat_GameOverTimes_chanllege("m"); }, "overtimes_canju", "m"},
        {[] { Stat_GameOverTimes_chanllege_win_lose("m", true); }, "overtimes_canju_win_lose", "m_win"},
        {[] { Stat_GameOverTimes_darkChess("m"); }, "overtimes_darkChess", "m"},
        {[] { Stat_GameOverTimes_darkChess_win_lose("m", false); }, "overtimes_darkchess_win_lose", "m_lose"},
        {[] { Stat_GameItemGet("Hint"); }, "ItemGet", "Hint"},
        {[] { Stat_GameItemUse("undo"); }, "ItemUse", "undo"},
        {[] { Stat_GameItemBuy("Hint"); }, "ItemBuy", "Hint"},
        {[] { Stat_GameItemUseTimes("retry"); }, "buy_gameitem", "retry"},
        {[] { Stat_CostGoldPerByDay(100, 3); }, "costgoldper_day", "33"},
    };
    for (const auto& c : cases) c.call();
    Stat_CostGoldPerByDay(100, 0);  // nothing to average: no event
    auto lines = analytics();
    ASSERT_EQ(lines.size(), std::size(cases));
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].call, "onEvent");
        EXPECT_EQ(lines[i].id, cases[i].event);
        EXPECT_EQ(lines[i].label, cases[i].label) << cases[i].event;
    }
}

TEST_F(StatWrappers, PlayPeriodDurations) {
    Stat_GameStartTime();
    clock_->advanceMs(1500);
    Stat_GameStopTime("standard");
    Stat_GameStopTime("standard");  // the period is closed: nothing more
    Stat_GameStartTime();
    clock_->advanceMs(20);
    Stat_GameStopTime_canju("killalllaw");
    Stat_GameStartTime();
    clock_->advanceMs(7);
    Stat_GameStopTime_darkchess("darkchess");
    auto lines = analytics();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].call, "onEventDuration");
    EXPECT_EQ(lines[0].id, "playtime");
    EXPECT_EQ(lines[0].label, "standard");
    EXPECT_EQ(lines[0].ms, 1500);
    EXPECT_EQ(lines[1].id, "playtime_canju");
    EXPECT_EQ(lines[1].ms, 20);
    EXPECT_EQ(lines[2].id, "playtime_darkchess");
    EXPECT_EQ(lines[2].ms, 7);
}

TEST(StatGold, Buckets) {
    const struct {
        int gain;
        const char* label;
    } cases[] = {{0, "[0, 40)"},         {39, "[0, 40)"}, {40, "[40, 80)"}, {85, "[80, 120)"},
                 {3599, "[3560, 3600)"}, {3600, "3600+"}, {5000, "3600+"}};
    for (const auto& c : cases) EXPECT_EQ(Stat_GoldBucketLabel(c.gain), c.label) << c.gain;
}

TEST_F(StatWrappers, GoldByDayMeasuresFromTheLastReport) {
    qe::SettingsStore::getInstance().setIntegerForKey("Stat_LastGetGoldCount", 100);
    Stat_GetGoldNumByDay(185);
    Stat_GetGoldNumByDay(5185);
    auto lines = analytics();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].id, "getgold_day");
    EXPECT_EQ(lines[0].label, "[80, 120)");
    EXPECT_EQ(lines[1].label, "3600+");
    EXPECT_EQ(qe::SettingsStore::getInstance().getIntegerForKey("Stat_LastGetGoldCount"), 5185);
}

TEST_F(StatWrappers, ByDayOncePerCalendarDay) {
    // Noon, local time, so a few hours either way stay on the same day.
    qe::LocalDate d = clock_->localDate();
    clock_->setWallSeconds(clock_->wallSeconds() + (12 - d.hour) * 3600 - d.minute * 60 - d.second);
    EXPECT_FALSE(Stat_ByDay());  // first call only starts the count
    clock_->setWallSeconds(clock_->wallSeconds() + 3 * 3600);
    EXPECT_FALSE(Stat_ByDay());
    clock_->setWallSeconds(clock_->wallSeconds() + 10 * 3600);  // past midnight
    EXPECT_TRUE(Stat_ByDay());
    EXPECT_FALSE(Stat_ByDay());
    clock_->advanceDays(5);
    EXPECT_TRUE(Stat_ByDay());
}

TEST(CalendarDays, AcrossMidnightAndBackwards) {
    int64_t noon = 1798000000;
    qe::LocalDate d = qe::toLocalDate(noon);
    noon += (12 - d.hour) * 3600 - d.minute * 60 - d.second;
    EXPECT_EQ(host::calendarDaysBetween(noon, noon + 11 * 3600), 0);
    EXPECT_EQ(host::calendarDaysBetween(noon, noon + 13 * 3600), 1);
    EXPECT_EQ(host::calendarDaysBetween(noon, noon + 400 * 86400), 400);
    EXPECT_EQ(host::calendarDaysBetween(noon, noon - 86400), -1);
}

// ---- text conversions ----

TEST(HostText, Utf16RoundTripAndReplacement) {
    const std::string samples[] = {"", "ascii", "象棋 残局", "emoji \xF0\x9F\x98\x80 ok",
                                   std::string("nul\0inside", 10)};
    for (const auto& s : samples) EXPECT_EQ(host::utf16ToUtf8(host::utf8ToUtf16(s)), s);
    EXPECT_EQ(host::utf8ToUtf16("a\xff"
                                "b"),
              u"a\uFFFDb");
    EXPECT_EQ(host::utf16ToUtf8(std::u16string(u"x") + char16_t(0xD800) + u"y"), "x\xEF\xBF\xBDy");
    EXPECT_EQ(host::utf16ToUtf8(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
    EXPECT_EQ(host::utf16ToUtf8(std::u16string(1, char16_t(0xD83D))), "\xEF\xBF\xBD");
    EXPECT_EQ(host::sanitizeUtf8("ok\xc3"), "ok\xEF\xBF\xBD");
}

}  // namespace
