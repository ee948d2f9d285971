// The follow-us and comment buttons of the game-over panels as a player meets them, through the
// headless driver: the chess result panel after a finished game and the falling-blocks panel.
// The follow-us button exists only in Chinese, where the app-information server offers the page;
// the comment button only where the host allows rating; the share badge only while a share still
// earns the daily gold. A tap on follow-us opens the follow-account scene over the game.
#include <string>

#include "app/StartUITags.h"
#include "challenge/GameOverTags.h"
#include "chess_ui/PlayUITags.h"
#include "chess_ui/PlayUIWs.h"
#include "earn/EarnPageTags.h"
#include "economy/CommentReward.h"
#include "economy/ShareReward.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Button.h"
#include "games/common/CasualPopupTags.h"
#include "games/falling/CTetrisGame.h"
#include "games/falling/CTetrisGameScene.h"
#include "games/falling/CTetrisOver.h"
#include "games/falling/TetrisConfig.h"
#include "games/falling/TetrisTags.h"
#include "games/hall/HallTags.h"
#include "net/OpenAppInfo.h"
#include "tests/games/CasualAppFixture.h"

using qe::testing::NodeRef;

namespace {

struct Offer {
    const char* name;
    const char* lang;
    const char* verType;
    int32_t followFlag;  // the app-information server's second flag word
    bool follow;
    bool comment;
};

const Offer kOffers[] = {
    {"ChineseOffered", "zh", "", 1, true, true},
    {"NoCommentReward", "zh", "NO_COMMENT_REWARD", 1, true, false},
    {"NotOffered", "zh", "", 0, false, true},
    {"English", "en", "", 1, false, true},
};

class FollowButtons : public CasualAppFixture, public ::testing::WithParamInterface<Offer> {
protected:
    FollowButtons() { lang = GetParam().lang; }
    void SetUp() override {
        CasualAppFixture::SetUp();
        TetrisConfig::resetInstance();
        host::DesktopHostConfig cfg;
        cfg.verType = GetParam().verType;
        useHost(cfg);
        const int32_t words[3] = {0, 0, GetParam().followFlag};
        ASSERT_TRUE(net::WriteOpenAppInfo(words));
        auto& store = qe::SettingsStore::getInstance();
        store.setIntegerForKey("playMode", 1);
        store.setBoolForKey("firststart", true);  // no first-game guide
        store.flush();
    }
    void TearDown() override {
        CasualAppFixture::TearDown();
        TetrisConfig::resetInstance();
    }
    // Every few finished chess games the rating dialog stands in for the result panel.
    void resetProcessState() override {
        CasualAppFixture::resetProcessState();
        PlayUIWs::s_finishedGames = 0;
        g_bGoodComment = false;
    }
    bool present(int tag) const { return driver.findTouchableWidget(NodeRef::ofTag(tag)) != nullptr; }
    std::string picture(int tag) const {
        auto* b = dynamic_cast<qe::ui::Button*>(driver.findNode(NodeRef::ofTag(tag)));
        return b ? b->getNormalFile() : "<none>";
    }
    // A tap on follow-us opens the follow-account scene; the back key returns to the panel.
    void followOpensItsScene(int followTag, int gameScene) {
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(followTag)));
        ASSERT_TRUE(waitScene(earn_scene_tags::kWeixinScene));
        driver.pressBack();
        ASSERT_TRUE(waitScene(gameScene));
        EXPECT_TRUE(present(followTag)) << "the panel is still there";
    }
};

PlayUIWs* chessLayer(qe::testing::Driver& driver) {
    qe::Scene* s = driver.runningScene();
    if (!s || s->getTag() != playui_tags::kPlayScene) return nullptr;
    return dynamic_cast<PlayUIWs*>(s->getChildByTag(playui_tags::kPlayLayer));
}

TEST_P(FollowButtons, OnTheChessResultPanel) {
    const Offer& o = GetParam();
    launch();
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(startui_tags::kComputerGame)));
    ASSERT_TRUE(driver.waitUntil([&] { return chessLayer(driver) != nullptr; }, 3.f));
    driver.advance(0.5f);
    chessLayer(driver)->RoleGameOver(1);
    ASSERT_TRUE(driver.waitUntil(
        [&] { return chessLayer(driver) && chessLayer(driver)->getChildByTag(playui_tags::kResultPanel); }, 5.f));
    driver.advance(2.f);  // the panel fades in
    EXPECT_EQ(present(gameover_tags::kFollow), o.follow);
    EXPECT_EQ(present(gameover_tags::kComment), o.comment);
    EXPECT_TRUE(present(gameover_tags::kGameCentre));
    if (o.comment) {
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(gameover_tags::kComment)));
        driver.step(2);
        EXPECT_EQ(desktop->snapshot().commentPages, 1);
    }
    if (o.follow) followOpensItsScene(gameover_tags::kFollow, playui_tags::kPlayScene);
}

TEST_P(FollowButtons, OnTheFallingBlocksPanel) {
    const Offer& o = GetParam();
    launch();
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(startui_tags::kHallButton)));
    ASSERT_TRUE(waitScene(hall_tags::kScene));
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(hall_tags::kFallingBlocks)));
    ASSERT_TRUE(waitScene(tetris_tags::kScene));
    driver.advance(1.1f);
    auto* scene = dynamic_cast<CTetrisGameScene*>(driver.runningScene());
    ASSERT_TRUE(scene && scene->game());
    // A rewarded share earlier today takes the badge off; the rating page opened once before
    // changes the comment picture.
    for (bool sharedToday : {false, true}) {
        SCOPED_TRACE(sharedToday);
        if (sharedToday) {
            kestrin::common::checkShare([] {}, 86400);
            kestrin::common::afterComment();
        }
        CTetrisOver* over = CTetrisOver::create(1200, 12, nullptr);
        ASSERT_NE(over, nullptr);
        scene->game()->addChild(over, CasualPopup::kDepth);
        driver.advance(CFreeOver::kSlideSeconds + 0.2f);
        EXPECT_EQ(present(tetris_over_tags::kFollow), o.follow);
        EXPECT_EQ(present(free_over_tags::kRate), o.comment);
        EXPECT_TRUE(present(tetris_over_tags::kGameCentre));
        const bool badged = o.comment && !sharedToday;
        EXPECT_EQ(picture(free_over_tags::kShare),
                  badged ? tetris_over_tags::kShareBadged : tetris_over_tags::kSharePlain);
        if (o.comment) {
            EXPECT_EQ(picture(free_over_tags::kRate),
                      sharedToday ? tetris_over_tags::kRateAgain : tetris_over_tags::kRateFirst);
        }
        if (o.follow && sharedToday) followOpensItsScene(tetris_over_tags::kFollow, tetris_tags::kScene);
        over->close();
        driver.step(2);
    }
}

INSTANTIATE_TEST_SUITE_P(Offers, FollowButtons, ::testing::ValuesIn(kOffers),
                         [](const ::testing::TestParamInfo<Offer>& info) { return std::string(info.param.name); });

}  // namespace
