// The reward pages as a player uses them, through the headless driver against a real rankd on
// loopback: a gift code redeemed once (gold checked) and refused the second time, across a trip
// to the background and a relaunch; the display name and the referee through the input box; a
// platform share and the gain; the rate-app dialog's showing policy over the casual games'
// game-over panel.
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "app/AppLang.h"
#include "challenge/GameReputationLayer.h"
#include "challenge/ReputationTags.h"
#include "earn/EarnPage.h"
#include "earn/EarnPageTags.h"
#include "earn/logic/EarnRewards.h"
#include "economy/CommentReward.h"
#include "economy/ReputationPolicy.h"
#include "engine/platform/Director.h"
#include "engine/ui/ImageView.h"
#include "games/common/CFreeOver.h"
#include "net/CmdManager.h"
#include "net/GameBaseInfo.h"
#include "net/NetOper.h"
#include "net/OpenAppInfo.h"
#include "rank_ui/RankLayoutNames.h"
#include "rank_ui/RankScene.h"
#include "rewards/logic/VelCommonParamGet.h"
#include "server/rankd/RankServer.h"
#include "server/rankd/SeedFile.h"
#include "server/rankd/SqliteRankStorage.h"
#include "tests/games/CasualAppFixture.h"
#include "tests/net/NetTestSupport.h"

using qe::testing::NodeRef;

namespace {

class EarnScreens : public CasualAppFixture {
protected:
    void SetUp() override {
        CasualAppFixture::SetUp();
        stopNet();
        CGameBaseInfo::ResetForTests();
        nettest::useShortTimeouts(1000);
        server = std::make_unique<nettest::Rankd>(db.file("rankd.db"));
        ASSERT_TRUE(server->started());
        host::DesktopHostConfig cfg;
        cfg.rankingServer = "127.0.0.1";
        cfg.rankingPort = server->port();
        useHost(cfg);
    }
    void TearDown() override {
        CasualAppFixture::TearDown();
        stopNet();
        server.reset();
    }
    static void stopNet() {
        CGameBaseInfo::Stop();
        ICmdManager::DestroyInstance();
    }
    // Launches and waits for the ranking identity the game makes at start.
    void launchOnline() {
        launch();
        ASSERT_TRUE(waitReal([] { return CGameBaseInfo::GetGameFlag() != 0; }));
    }
    void relaunchOnline() {
        stopNet();
        relaunch();
        ASSERT_TRUE(waitReal([] { return CGameBaseInfo::GetGameFlag() != 0; }));
    }
    // The page in front is still waiting for the server.
    bool pageAsking() const {
        qe::Scene* scene = driver.runningScene();
        auto* page = scene ? dynamic_cast<EarnPage*>(scene->getChildByTag(earn_scene_tags::kPage)) : nullptr;
        return page && page->asking();
    }
    bool tap(int tag) { return driver.tapWidget(NodeRef::ofTag(tag)); }
    bool tapName(const char* name) { return driver.tapWidget(NodeRef::parse(name)); }
    // Types into the field with this tag (a tap gives it the keyboard).
    void typeInto(int tag, const std::string& text) {
        ASSERT_TRUE(tap(tag));
        driver.typeText(text);
        driver.step(1);
    }
    bool noticeShown() const { return driver.findNode(NodeRef::ofTag(earn_scene_tags::kNotice)) != nullptr; }
    // The notice's white text, or its picture's file when it shows a picture.
    std::string notice() const {
        if (auto text = driver.labelText(NodeRef::ofTag(notice_tags::kText)); text && !text->empty()) return *text;
        auto* image = dynamic_cast<qe::ui::ImageView*>(driver.findNode(NodeRef::ofTag(notice_tags::kPicture)));
        return image ? image->getTextureFile() : std::string("<none>");
    }
    // Waits for the notice of a request, reads it and closes it.
    std::string awaitNotice() {
        if (!waitReal([this] { return noticeShown(); })) return "<no notice>";
        std::string said = notice();
        EXPECT_TRUE(tap(notice_tags::kOk));
        driver.step(2);
        return said;
    }
    // A user on the server (the friend who recommended the game); its number.
    int serverUser(const std::string& dev) {
        CCmdManager mgr;
        EXPECT_TRUE(mgr.init("127.0.0.1", server->port()));
        SUserCreateParam cu;
        cu.gameId = 19;
        net::copyText(cu.devId, dev);
        return mgr.CreateUser(cu);
    }

    nettest::TempDir db;
    std::unique_ptr<nettest::Rankd> server;
};

class ChineseEarnScreens : public EarnScreens {
protected:
    ChineseEarnScreens() { lang = "zh"; }
};

TEST_F(ChineseEarnScreens, AGiftCodeIsRedeemedOnceAndRefusedTheSecondTime) {
    std::string err;
    ASSERT_TRUE(rankd::loadSeedText("gift\tQELVAR300\t300\t-1\t0,gold=300\ngift\tQELVAR50\t50\t-1\t0,gold=50\n",
                                    server->storage(), err))
        << err;
    launchOnline();
    setGold(40);
    ASSERT_TRUE(tapName("btn_gift"));
    ASSERT_TRUE(waitScene(earn_scene_tags::kCashGiftScene));

    // Nothing typed: the empty-code notice, no request.
    ASSERT_TRUE(tap(cash_gift_tags::kConfirm));
    EXPECT_EQ(awaitNotice(), "earn/notice_gift_empty.png");

    typeInto(cash_gift_tags::kCodeField, "QELVAR300");
    ASSERT_TRUE(tap(cash_gift_tags::kConfirm));
    // The page keeps running frames while the server is asked, and says so.
    EXPECT_NE(driver.findNode(NodeRef::ofTag(earn_scene_tags::kWaiting)), nullptr);
    EXPECT_EQ(awaitNotice(), "成功兑换300金币");
    EXPECT_EQ(driver.findNode(NodeRef::ofTag(earn_scene_tags::kWaiting)), nullptr);
    EXPECT_EQ(gold(), 340);

    // Away and back, then the same code again: refused, no gold.
    driver.enterBackground();
    driver.step(2);
    driver.enterForeground();
    driver.step(2);
    ASSERT_TRUE(tap(cash_gift_tags::kConfirm));
    EXPECT_EQ(awaitNotice(), "这个兑换码已经兑换过了");
    EXPECT_EQ(gold(), 340);

    // After a relaunch the code stays spent and the gold stays.
    relaunchOnline();
    EXPECT_EQ(gold(), 340);
    ASSERT_TRUE(tapName("btn_gift"));
    ASSERT_TRUE(waitScene(earn_scene_tags::kCashGiftScene));
    typeInto(cash_gift_tags::kCodeField, "QELVAR300");
    ASSERT_TRUE(tap(cash_gift_tags::kConfirm));
    EXPECT_EQ(awaitNotice(), "这个兑换码已经兑换过了");
    EXPECT_EQ(gold(), 340);

    // Another code, and the page left at once: the answer is still paid, once.
    driver.pressBack();
    ASSERT_TRUE(waitScene(0));
    ASSERT_TRUE(tapName("btn_gift"));
    ASSERT_TRUE(waitScene(earn_scene_tags::kCashGiftScene));
    typeInto(cash_gift_tags::kCodeField, "QELVAR50");
    ASSERT_TRUE(tap(cash_gift_tags::kConfirm));
    driver.pressBack();
    EXPECT_TRUE(waitScene(0, 0.5f));
    EXPECT_TRUE(waitReal([this] { return gold() == 390; }));
    driver.step(30);
    EXPECT_EQ(gold(), 390);
}

TEST_F(ChineseEarnScreens, AStalledServerNeverHoldsThePageOrTheQuit) {
    // A server that takes the request and never answers, and transport time-outs of a minute:
    // only leaving can end the wait.
    std::atomic<bool> release{false};
    nettest::ScriptedServer stalled([&release](int, const std::string&) {
        while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    net::setTimeouts(net::NetTimeouts{60000, 60000, 60000, 60000, 60000});
    host::DesktopHostConfig cfg;
    cfg.rankingServer = "127.0.0.1";
    cfg.rankingPort = stalled.port();
    useHost(cfg);
    launch();
    ASSERT_TRUE(tapName("btn_gift"));
    ASSERT_TRUE(waitScene(earn_scene_tags::kCashGiftScene));
    typeInto(cash_gift_tags::kCodeField, "QELVAR300");
    ASSERT_TRUE(tap(cash_gift_tags::kConfirm));
    driver.step(10);
    EXPECT_TRUE(pageAsking());
    EXPECT_NE(driver.findNode(NodeRef::ofTag(earn_scene_tags::kWaiting)), nullptr);
    // The close button leaves while the server is silent.
    ASSERT_TRUE(tap(cash_gift_tags::kClose));
    EXPECT_TRUE(waitScene(0, 0.5f));
    // Back in at once, and ask again: then quit mid-request.
    ASSERT_TRUE(tapName("btn_gift"));
    ASSERT_TRUE(waitScene(earn_scene_tags::kCashGiftScene));
    typeInto(cash_gift_tags::kCodeField, "QELVAR300");
    ASSERT_TRUE(tap(cash_gift_tags::kConfirm));
    driver.step(5);
    ASSERT_TRUE(pageAsking());
    auto quit = std::async(std::launch::async, [this] { stopApp(); });
    EXPECT_EQ(quit.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    quit.wait();
    release.store(true);
    nettest::useShortTimeouts(1000);
}

TEST_F(ChineseEarnScreens, TheFollowButtonOpensItsSceneWhereTheServerOffersIt) {
    // Without the open-app flag nothing is offered.
    launch();
    EXPECT_EQ(driver.findNode(NodeRef::parse("btn_weixin")), nullptr);
    EXPECT_NE(driver.findNode(NodeRef::parse("btn_gift")), nullptr);
    // The server's second flag set (as the background request stores it), then a relaunch.
    const int32_t words[3] = {0, 0, 1};
    ASSERT_TRUE(net::WriteOpenAppInfo(words));
    relaunch();
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        ASSERT_TRUE(tapName("btn_weixin"));
        ASSERT_TRUE(waitScene(earn_scene_tags::kWeixinScene));
        ASSERT_TRUE(tap(weixin_page_tags::kCopy));
        // Before any account text arrived the page shows the built-in name: that is copied.
        EXPECT_EQ(desktop->getClipboardMsg(), std::string(ns_common::VelCommonParamGet::kPlaceholderFollowName));
        EXPECT_TRUE(toasted("已复制"));
        if (visit == 0) ASSERT_TRUE(tap(weixin_page_tags::kReturn));
        else driver.pressBack();
        EXPECT_TRUE(waitScene(0));
    }
    EXPECT_TRUE(store().getBoolForKey("wechat_gift", false));
    std::ifstream log(dir + "/analytics.log");
    std::string line;
    int events = 0;
    while (std::getline(log, line)) events += line.find("\"wechat_gift\"") != std::string::npos;
    EXPECT_EQ(events, 1);
    // A gift reply of kind 2 hides the follow page from then on.
    ns_common::MyUserHelper::getInstance()->setHideWeixin(1);
    relaunch();
    EXPECT_EQ(driver.findNode(NodeRef::parse("btn_weixin")), nullptr);
}

TEST_F(ChineseEarnScreens, TheFollowFlagComesFromTheHostsAppInformationServerInTheSameStart) {
    // The app-information server is the host's (rankd's second port), no setting names it.
    std::string err;
    ASSERT_TRUE(rankd::loadSeedText("openapp\tcom.kestrin.qelvar\t1\t2\n", server->storage(), err)) << err;
    host::DesktopHostConfig cfg;
    cfg.rankingServer = "127.0.0.1";
    cfg.rankingPort = server->port();
    cfg.appInfoServer = "127.0.0.1";
    cfg.appInfoPort = server->appPort();
    useHost(cfg);
    int32_t words[3];
    ASSERT_FALSE(net::ReadOpenAppInfo(words));  // nothing stored before this start
    launch();
    // The flag fetched in this start shows the button in this start.
    ASSERT_TRUE(waitReal([this] {
        driver.step(1);
        return driver.findNode(NodeRef::parse("btn_weixin")) != nullptr;
    }));
    // The copy takes the account name the page shows, the downloaded one.
    store().setStringForKey("TagWeixinName", "qelvar_cn");
    ns_common::VelCommonParamGet::getInstance()->init();
    ASSERT_TRUE(tapName("btn_weixin"));
    ASSERT_TRUE(waitScene(earn_scene_tags::kWeixinScene));
    ASSERT_TRUE(tap(weixin_page_tags::kCopy));
    EXPECT_EQ(desktop->getClipboardMsg(), "qelvar_cn");
    EXPECT_TRUE(toasted("已复制"));
    driver.pressBack();
    ASSERT_TRUE(waitScene(0));
    // A gift reply of kind 2 hides the page: the button goes at once, without a relaunch.
    std::string message;
    EXPECT_EQ(ns_common::MyUserHelper::getInstance()->dealCashGiftCode("2,gold=10", message), 0);
    ASSERT_TRUE(waitReal([this] {
        driver.step(1);
        return driver.findNode(NodeRef::parse("btn_weixin")) == nullptr;
    }));
}

TEST_F(EarnScreens, NameAndRefereeThroughTheInputBoxArePaidOnce) {
    launchOnline();
    const int friendFlag = serverUser("dev-friend");
    ASSERT_GT(friendFlag, 0);
    setGold(0);
    EXPECT_EQ(driver.findNode(NodeRef::parse("btn_gift")), nullptr);  // gift codes are for Chinese only
    ASSERT_TRUE(tapName("btn_gaincoin"));
    ASSERT_TRUE(waitScene(earn_scene_tags::kGainCoinScene));
    using namespace gain_coin_tags;
    EXPECT_EQ(driver.findNode(NodeRef::ofTag(kName + kCheckOffset)), nullptr);

    ASSERT_TRUE(tap(kName));
    typeInto(input_box_tags::kField, "Ada");
    ASSERT_TRUE(tap(input_box_tags::kConfirm));
    EXPECT_EQ(awaitNotice(), "earn/notice_name_saved.png");
    EXPECT_EQ(gold(), earn::kNameRewardGold);
    EXPECT_EQ(CGameBaseInfo::GetGameUserName(), "Ada");
    EXPECT_NE(driver.findNode(NodeRef::ofTag(kName + kCheckOffset)), nullptr);
    EXPECT_EQ(driver.labelText(NodeRef::ofTag(kGold)), std::to_string(earn::kNameRewardGold));
    // A finished entry does not open the box again.
    ASSERT_TRUE(tap(kName));
    driver.step(2);
    EXPECT_EQ(driver.findNode(NodeRef::ofTag(earn_scene_tags::kInputBox)), nullptr);

    // Letters in the number: the page says why, nothing is sent.
    ASSERT_TRUE(tap(kReferee));
    typeInto(input_box_tags::kField, "12a4");
    ASSERT_TRUE(tap(input_box_tags::kConfirm));
    EXPECT_EQ(awaitNotice(), Ln_Earn_RefereeNotNumber);
    EXPECT_EQ(gold(), earn::kNameRewardGold);

    ASSERT_TRUE(tap(kReferee));
    typeInto(input_box_tags::kField, std::to_string(friendFlag));
    ASSERT_TRUE(tap(input_box_tags::kConfirm));
    EXPECT_EQ(awaitNotice(), "earn/notice_referee_saved.png");
    EXPECT_EQ(gold(), earn::kNameRewardGold + earn::kRefereeRewardGold);
    EXPECT_NE(driver.findNode(NodeRef::ofTag(kReferee + kCheckOffset)), nullptr);

    relaunchOnline();
    ASSERT_TRUE(tapName("btn_gaincoin"));
    ASSERT_TRUE(waitScene(earn_scene_tags::kGainCoinScene));
    EXPECT_NE(driver.findNode(NodeRef::ofTag(kReferee + kCheckOffset)), nullptr);
    ASSERT_TRUE(tap(kReferee));
    driver.step(2);
    EXPECT_EQ(driver.findNode(NodeRef::ofTag(earn_scene_tags::kInputBox)), nullptr);
    EXPECT_EQ(gold(), earn::kNameRewardGold + earn::kRefereeRewardGold);
    ASSERT_TRUE(tap(kClose));
    EXPECT_TRUE(waitScene(0));
}

// rankd on a given port: the server that comes back where the game expects it.
struct RankdOnPort {
    RankdOnPort(const std::string& dbPath, uint16_t port) : storage(dbPath) {
        rankd::ServerOptions o;
        o.port = port;
        o.appInfoPort = 0;
        o.threads = 2;
        o.peerTimeoutMs = 300;
        o.scrambleKey = net::scrambleKey();
        server = std::make_unique<rankd::RankServer>(storage, o);
        started = server->start();
    }
    rankd::SqliteRankStorage storage;
    std::unique_ptr<rankd::RankServer> server;
    bool started = false;
};

TEST_F(EarnScreens, ASessionThatStartsWhileTheServerIsDownRecoversWhenItIsBack) {
    const uint16_t port = server->port();
    server.reset();  // down before the game starts; the host still points at it
    launch();
    EXPECT_EQ(CGameBaseInfo::GetGameFlag(), 0);

    // The ranking: no identity can be made, the screen says so and offers to ask again.
    qe::Scene* rankScene = RankScene::createScene();
    ASSERT_NE(rankScene, nullptr);
    qe::Director::getInstance()->pushScene(rankScene);
    ASSERT_TRUE(waitReal([this] {
        driver.step(1);
        return driver.labelText(NodeRef::parse(rank_layout::kStateLabel)) == std::string(Ln_Rank_Offline);
    }));
    EXPECT_NE(driver.findNode(NodeRef::parse(rank_layout::kRetry)), nullptr);
    driver.pressBack();
    ASSERT_TRUE(waitScene(0));

    // The name and the referee: the page says the server cannot be reached (nothing goes out
    // for user 0) and the entries stay open.
    setGold(0);
    ASSERT_TRUE(tapName("btn_gaincoin"));
    ASSERT_TRUE(waitScene(earn_scene_tags::kGainCoinScene));
    ASSERT_TRUE(tap(gain_coin_tags::kName));
    typeInto(input_box_tags::kField, "Ada");
    ASSERT_TRUE(tap(input_box_tags::kConfirm));
    EXPECT_EQ(awaitNotice(), Ln_Earn_Offline);
    ASSERT_TRUE(tap(gain_coin_tags::kReferee));
    typeInto(input_box_tags::kField, "12");
    ASSERT_TRUE(tap(input_box_tags::kConfirm));
    EXPECT_EQ(awaitNotice(), Ln_Earn_Offline);
    EXPECT_EQ(gold(), 0);
    ASSERT_TRUE(tap(gain_coin_tags::kClose));
    ASSERT_TRUE(waitScene(0));

    // The ranking screen is open when the server comes back where it was.
    rankScene = RankScene::createScene();
    ASSERT_NE(rankScene, nullptr);
    qe::Director::getInstance()->pushScene(rankScene);
    ASSERT_TRUE(waitReal([this] {
        driver.step(1);
        return driver.findNode(NodeRef::parse(rank_layout::kRetry)) != nullptr;
    }));
    RankdOnPort back(db.file("rankd.db"), port);
    ASSERT_TRUE(back.started);
    // The user creation that failed at start goes out again by itself.
    ASSERT_TRUE(waitReal([] { return CGameBaseInfo::GetGameFlag() != 0; }, 30.0));
    // Asked again, the screen shows the server's answer: nobody has a score yet.
    ASSERT_TRUE(driver.tapWidget(NodeRef::parse(rank_layout::kRetry)));
    ASSERT_TRUE(waitReal([this] {
        driver.step(1);
        return driver.labelText(NodeRef::parse(rank_layout::kStateLabel)) == std::string(Ln_Rank_NoEntries);
    }));
    driver.pressBack();
    ASSERT_TRUE(waitScene(0));

    // The name entry now answers, for the player's own number.
    ASSERT_TRUE(tapName("btn_gaincoin"));
    ASSERT_TRUE(waitScene(earn_scene_tags::kGainCoinScene));
    ASSERT_TRUE(tap(gain_coin_tags::kName));
    typeInto(input_box_tags::kField, "Ada");
    ASSERT_TRUE(tap(input_box_tags::kConfirm));
    EXPECT_EQ(awaitNotice(), "earn/notice_name_saved.png");
    EXPECT_EQ(gold(), earn::kNameRewardGold);
    EXPECT_EQ(CNetOper::GetInstance()->PendingCreations(), 0u);
}

TEST_F(EarnScreens, APlatformShareAndAReferralAreGainedOnce) {
    launchOnline();
    setGold(0);
    // A friend named our number before the page opens.
    ASSERT_EQ(server->storage().fixReferee(serverUser("dev-friend"), CGameBaseInfo::GetGameFlag()), 0);
    ASSERT_TRUE(tapName("btn_gaincoin"));
    ASSERT_TRUE(waitScene(earn_scene_tags::kGainCoinScene));
    ASSERT_TRUE(tap(gain_coin_tags::kShare));
    ASSERT_TRUE(waitScene(earn_scene_tags::kShareScene));
    using namespace share_page_tags;
    EXPECT_EQ(driver.labelText(NodeRef::ofTag(kNumber)), std::to_string(CGameBaseInfo::GetGameFlag()));
    ASSERT_TRUE(waitReal([this] { return driver.labelText(NodeRef::ofTag(kUnclaimed)) == "300"; }));

    ASSERT_TRUE(tap(kFirstPlatform));  // a friend share: 300
    ASSERT_TRUE(driver.waitUntil([this] { return driver.labelText(NodeRef::ofTag(kUnclaimed)) == "600"; }, 2.f));
    EXPECT_EQ(driver.labelText(NodeRef::ofTag(kShareCount)), "1");
    auto shares = desktop->snapshot().shares;
    ASSERT_FALSE(shares.empty());
    EXPECT_EQ(shares.back().platform, 22);
    EXPECT_NE(shares.back().dict["content"].find("My ID is :" + std::to_string(CGameBaseInfo::GetGameFlag())),
              std::string::npos);
    ASSERT_TRUE(tap(kFirstPlatform));  // the same platform the same day: nothing more
    driver.step(5);
    EXPECT_EQ(driver.labelText(NodeRef::ofTag(kUnclaimed)), "600");

    // Collecting says what came in, and the page shows the balance it went to.
    ASSERT_TRUE(tap(kGain));
    driver.step(2);
    EXPECT_EQ(gold(), 600);
    EXPECT_EQ(driver.labelText(NodeRef::ofTag(kUnclaimed)), "0");
    EXPECT_EQ(driver.labelText(NodeRef::parse("lab_gold")), "Gold: 600");
    EXPECT_EQ(awaitNotice(), "Reward 600 Gold");
    ASSERT_TRUE(tap(kGain));
    driver.step(2);
    EXPECT_EQ(gold(), 600);
    EXPECT_EQ(awaitNotice(), Ln_Earn_NothingToCollect);

    // Reopened after a relaunch: the referral is not counted again.
    relaunchOnline();
    ASSERT_TRUE(tapName("btn_gaincoin"));
    ASSERT_TRUE(waitScene(earn_scene_tags::kGainCoinScene));
    ASSERT_TRUE(tap(gain_coin_tags::kShare));
    ASSERT_TRUE(waitScene(earn_scene_tags::kShareScene));
    ASSERT_TRUE(waitReal([this] { return !pageAsking(); }));
    EXPECT_EQ(driver.labelText(NodeRef::ofTag(kUnclaimed)), "0");
    EXPECT_EQ(gold(), 600);
    driver.pressBack();
    ASSERT_TRUE(waitScene(earn_scene_tags::kGainCoinScene));
    driver.pressBack();
    EXPECT_TRUE(waitScene(0));
}

TEST_F(EarnScreens, TheRateAppDialogFollowsItsShowingPolicy) {
    launch();
    // Each step is a casual game over: the panel slides in, then the dialog or an interstitial.
    struct Step {
        const char* what;
        int64_t advanceSeconds;
        bool dialog;
    };
    const Step steps[] = {
        {"first game over", 0, false},          {"second", 60, false}, {"third", 60, true},
        {"three more the same day", 60, false}, {"", 60, false},       {"", 60, false},
        {"a day later", 86400, true},
    };
    auto gameOver = [this]() -> bool {
        qe::Scene* scene = driver.runningScene();
        CFreeOver* over = CFreeOver::create(100, 0, nullptr);
        if (!scene || !over) return false;
        scene->addChild(over, CasualPopup::kDepth);
        driver.advance(CFreeOver::kSlideSeconds + 0.2f);
        bool shown = false;
        for (qe::Node* child : over->getChildren())
            shown = shown || dynamic_cast<custom_ld::GameReputationLayer*>(child) != nullptr;
        over->close();
        driver.step(2);
        return shown;
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        clock->setWallSeconds(clock->wallSeconds() + s.advanceSeconds);
        EXPECT_EQ(gameOver(), s.dialog);
    }
    // Its yes opens the store's rating page; from then on it never shows again.
    gameOver();
    gameOver();
    clock->setWallSeconds(clock->wallSeconds() + 2 * 86400);
    qe::Scene* scene = driver.runningScene();
    CFreeOver* over = CFreeOver::create(100, 0, nullptr);
    scene->addChild(over, CasualPopup::kDepth);
    driver.advance(CFreeOver::kSlideSeconds + 0.2f);
    ASSERT_TRUE(driver.tapWidget(NodeRef::parse(reputation_tags::kPicturedYes)));
    driver.step(2);
    EXPECT_EQ(desktop->snapshot().commentPages, 1);
    EXPECT_EQ(kestrin::common::getCommentCount(), 1);
    over->close();
    for (int i = 0; i < 4; ++i) {
        clock->setWallSeconds(clock->wallSeconds() + 2 * 86400);
        EXPECT_FALSE(gameOver()) << i;
    }
}

}  // namespace
