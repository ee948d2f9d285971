// The hall as a player meets it (opened from the start menu, its buttons, the way back, the
// rating reward on entering) and the popups every casual game shares, driven through the
// headless driver.
#include <ctime>
#include <mutex>

#include "app/AppLang.h"
#include "engine/platform/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "games/common/CFreeOver.h"
#include "games/common/CFreePause.h"
#include "games/common/CGuideUI.h"
#include "games/common/CPopAlive.h"
#include "games/common/CPromptUI.h"
#include "games/common/CasualPopupTags.h"
#include "games/common/GameItemUI.h"
#include "games/common/GameItemUse.h"
#include "games/hall/HallTags.h"
#include "games/hall/StartScene.h"
#include "games/hall/logic/GameSet.h"
#include "tests/games/CasualAppFixture.h"

using qe::testing::NodeRef;

namespace {

std::string localTimeText(int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

class Hall : public CasualAppFixture {
protected:
    void openHall() {
        launch();
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(588)));
        ASSERT_TRUE(waitScene(hall_tags::kScene));
    }

    StartScene* hall() const {
        qe::Scene* s = driver.runningScene();
        return s && s->getTag() == hall_tags::kScene ? dynamic_cast<StartScene*>(s->getChildByTag(hall_tags::kLayer))
                                                     : nullptr;
    }

    std::string textOf(int tag) const { return driver.labelText(NodeRef::ofTag(tag)).value_or("<none>"); }

    // A popup shown over the hall layer, answering into `codes`.
    template <class Popup>
    Popup* show(Popup* popup) {
        EXPECT_NE(popup, nullptr);
        if (popup) hall()->addChild(popup, CasualPopup::kDepth);
        driver.step(2);
        return popup;
    }
    CasualPopupCallback recorder() {
        return [this](qe::Node*, int code) { codes.push_back(code); };
    }
    std::vector<int> codes;
};

TEST_F(Hall, StartMenuOpensTheHallAndBothBackPathsReturn) {
    openHall();
    StartScene* h = hall();
    ASSERT_NE(h, nullptr);
    int stars = 0;
    for (qe::Node* n : h->getChildren()) stars += n->getTag() == hall_tags::kStar;
    EXPECT_EQ(stars, h->getStarCount());
    EXPECT_GE(stars, 20);
    EXPECT_LE(stars, 45);
    for (int tag : {hall_tags::kBlockPlacing, hall_tags::kFallingBlocks, hall_tags::kColorSquares,
                    hall_tags::kStarPopping, hall_tags::kHexagon, hall_tags::kBack})
        EXPECT_NE(driver.findTouchableWidget(NodeRef::ofTag(tag)), nullptr) << tag;
    EXPECT_FALSE(desktop->snapshot().bannerVisible);

    driver.pressBack();
    ASSERT_TRUE(waitScene(0)) << "the back key leads to the start menu";
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(588)));
    ASSERT_TRUE(waitScene(hall_tags::kScene));
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(hall_tags::kBack)));
    ASSERT_TRUE(waitScene(0)) << "the back button leads to the start menu";
}

TEST_F(Hall, EachGameButtonCopiesItsModeRow) {
    openHall();
    const std::pair<int, int> buttons[] = {{hall_tags::kBlockPlacing, 3},
                                           {hall_tags::kFallingBlocks, 1},
                                           {hall_tags::kColorSquares, 5},
                                           {hall_tags::kStarPopping, 4},
                                           {hall_tags::kHexagon, 6}};
    for (auto [tag, gameId] : buttons) {
        SCOPED_TRACE(tag);
        CurGameSet = GAME_SET_MODE_TETRIS_HARD;
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(tag)));
        EXPECT_EQ(CurGameSet.gameId, gameId);
        driver.step(3);
        // Every game replaces the hall.
        ASSERT_TRUE(driver.waitUntil([&] { return sceneTag() != hall_tags::kScene && sceneTag() >= 0; }, 3.f));
        qe::Director::getInstance()->replaceScene(StartScene::createScene());
        ASSERT_TRUE(waitScene(hall_tags::kScene));
    }
}

TEST_F(Hall, EnteringSettlesTheRatingRewardAfterTenMinutes) {
    struct Case {
        int secondsAgo;
        const char* verType;
        int goldAfter;
        const char* stored;
    };
    const Case cases[] = {
        {700, "", 500, "REWARD"},
        {100, "", 0, nullptr},  // too early: unchanged
        {700, "NO_COMMENT_REWARD", 0, "REWARD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondsAgo);
        host::DesktopHostConfig cfg;
        cfg.verType = c.verType;
        useHost(cfg);
        std::string then = localTimeText(clock->wallSeconds() - c.secondsAgo);
        store().setStringForKey("user_lastComment", then);
        store().flush();
        openHall();
        EXPECT_EQ(gold(), c.goldAfter);
        EXPECT_EQ(store().getStringForKey("user_lastComment", ""), c.stored ? c.stored : then);
        if (c.goldAfter) {
            EXPECT_TRUE(toasted("Favorable Comment Reward 500 Gold"));
        }
        driver.shutdown();
        app.reset();
        resetProcessState();
        store().setStringForKey("user_lastComment", "");
        setGold(0);
    }
}

TEST_F(Hall, PauseAnswersResumeAndNewGame) {
    openHall();
    const std::pair<int, int> presses[] = {{free_pause_tags::kResume, casual_codes::kResume},
                                           {free_pause_tags::kNewGame, casual_codes::kPlayAgain}};
    for (auto [tag, code] : presses) {
        codes.clear();
        qe::RefPtr<CFreePause> pause(show(CFreePause::create(hall(), recorder())));  // alive after it closes
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(tag)));
        EXPECT_EQ(codes, std::vector<int>{code});
        driver.step(2);
        EXPECT_EQ(pause->getParent(), nullptr);
    }
    show(CFreePause::create(hall(), recorder()));
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(free_pause_tags::kHall)));
    EXPECT_TRUE(driver.waitUntil([&] { return hall() && hall()->getChildByTag(1) == nullptr; }, 3.f));
}

TEST_F(Hall, GameOverShowsScoreAndThenTheBeatenShare) {
    openHall();
    CFreeOver* over = show(CFreeOver::create(4999, 4, recorder()));
    EXPECT_EQ(textOf(free_over_tags::kScore), "4999");
    EXPECT_EQ(textOf(free_over_tags::kRewardGold), "Reward 4 Gold");
    EXPECT_EQ(textOf(free_over_tags::kBeatenShare), "---");
    driver.advance(0.5f);
    EXPECT_FALSE(over->hasRankAnswer());
    CNetOper* net = CNetOper::GetInstance();
    {
        std::lock_guard<std::mutex> lock(net->m_resultLock);
        net->m_lstScoreRank.push_back(_net_res_mycrank{{1, 3, 0}});
    }
    driver.step(2);
    EXPECT_TRUE(over->hasRankAnswer());
    EXPECT_EQ(textOf(free_over_tags::kBeatenShare), "75%");
    {
        std::lock_guard<std::mutex> lock(net->m_resultLock);
        EXPECT_TRUE(net->m_lstScoreRank.empty()) << "the panel consumes the answer";
    }
    driver.advance(1.f);  // the panel has slid in: the interstitial counter moved
    EXPECT_EQ(desktop->snapshot().interstitials, 1);
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(free_over_tags::kPlayAgain)));
    EXPECT_EQ(codes, std::vector<int>{casual_codes::kPlayAgain});
}

TEST_F(Hall, ReviveNeedsTheGoldOrASuccessfulShare) {
    openHall();
    setGold(50);
    CPopAlive* alive = show(CPopAlive::create(100, recorder()));
    EXPECT_EQ(textOf(pop_alive_tags::kPrice), "100");
    EXPECT_FALSE(driver.tapWidget(NodeRef::ofTag(pop_alive_tags::kAccept))) << "accept is disabled without gold";
    EXPECT_TRUE(codes.empty());
    // The button takes the size of the picture it shows: the wide no-gold label is not squeezed
    // into the round accept icon, nor the icon stretched afterwards.
    auto* accept = dynamic_cast<qe::ui::Button*>(qe::ui::Helper::seekWidgetByTag(alive, pop_alive_tags::kAccept));
    ASSERT_NE(accept, nullptr);
    const std::string acceptPicture = "common/ico_continue.png";
    auto pictureSize = [](const std::string& file) { return qe::ui::Button::create(file)->getContentSize(); };
    EXPECT_EQ(accept->getContentSize(), pictureSize(CPopAlive::kNoGoldPicture));
    setGold(150);
    alive->setGold(100);
    EXPECT_EQ(accept->getNormalFile(), acceptPicture);
    EXPECT_EQ(accept->getContentSize(), pictureSize(acceptPicture));
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(pop_alive_tags::kAccept)));
    EXPECT_EQ(codes, std::vector<int>{101});
    EXPECT_EQ(gold(), 150) << "the popup takes no gold itself";

    struct ShareCase {
        int state;
        std::vector<int> codes;
    };
    for (const ShareCase& c : {ShareCase{1, {7}}, ShareCase{3, {}}, ShareCase{2, {}}}) {
        SCOPED_TRACE(c.state);
        host::DesktopHostConfig cfg;
        cfg.shareState = c.state;
        useHost(cfg);
        codes.clear();
        qe::RefPtr<CPopAlive> p(show(CFreeAlive::create(100, recorder())));
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(pop_alive_tags::kShareFriends)));
        driver.step(5);
        EXPECT_EQ(codes, c.codes);
        EXPECT_FALSE(p->isWatchingShare());
        if (!p->isFinished()) p->close();
        driver.step(1);
    }
}

TEST_F(Hall, ItemDialogConfirmsAndTheItemStepsCheckLimitAndGold) {
    openHall();
    setGold(30);
    GameItemUI* dialog = GameItemUI::getInstance(hall());
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isVisible());
    int confirmed = 0;
    dialog->showGameItem(GAME_ITEM_UNDO, "Price 10 Gold", [&] { ++confirmed; });
    driver.step(1);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(driver.labelText(NodeRef::parse("txt_user_gold")).value_or(""), "30");
    EXPECT_EQ(driver.labelText(NodeRef::parse("txt_item_price")).value_or(""), "Price 10 Gold");
    EXPECT_EQ(driver.labelText(NodeRef::parse("txt_item_info")).value_or(""), GAME_ITEM_UNDO.info);
    ASSERT_TRUE(driver.tapWidget(NodeRef::parse("btn_ok")));
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(dialog->isVisible());
    dialog->showGameItem(GAME_ITEM_UNDO, "Price 10 Gold", [&] { ++confirmed; });
    ASSERT_TRUE(driver.tapWidget(NodeRef::parse("btn_cancel")));
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(dialog->isVisible());

    size_t before = toastCount();
    EXPECT_FALSE(CheckGameItemUse(GAME_ITEM_UNDO, 3, 3));
    EXPECT_EQ(toasts().back(), "Can't use more the item");
    EXPECT_FALSE(CheckGameItemUse(GAME_ITEM_RETRY, 1, 1));
    EXPECT_EQ(toastCount(), before + 1) << "the revive is refused without a toast";
    EXPECT_TRUE(CheckGameItemUse(GAME_ITEM_BREAK, 2, 3));

    EXPECT_FALSE(payForGameItem(GAME_ITEM_LUCKY, 0));  // 50 > 30
    EXPECT_EQ(toasts().back(), "Not Gold Enough");
    EXPECT_EQ(gold(), 30);
    EXPECT_TRUE(payForGameItem(GAME_ITEM_REFRESH, 0));  // 20
    EXPECT_EQ(gold(), 10);
}

TEST_F(Hall, GuidePagesTurnOnTapAndTheLastTapEnds) {
    openHall();
    EXPECT_EQ(CGuideUI::pagesInFolder("guide", "jpg"),
              (std::vector<std::string>{"guide/1.jpg", "guide/2.jpg", "guide/3.jpg"}));
    EXPECT_EQ(CGuideUI::pagesInFolder("guide/", "jpg").size(), 3u);
    EXPECT_TRUE(CGuideUI::pagesInFolder("", "jpg").empty());
    int done = 0;
    qe::RefPtr<CGuideUI> guide(CGuideUI::create(
        "guide", [&](CGuideUI* g) { ++done, g->removeFromParentLater(); }, "", "jpg"));
    ASSERT_NE(guide, nullptr);
    hall()->addChild(guide.get(), 9999);
    driver.step(1);
    for (int page = 0; page < 3; ++page) {
        EXPECT_EQ(guide->getCurrentPage(), page);
        driver.tap(qe::Vec2{360, 640});
        driver.advance(0.5f);
    }
    EXPECT_EQ(done, 1);
    EXPECT_EQ(guide->getParent(), nullptr);
    // A guide without pages would swallow every touch with nothing to tap away: none is made.
    EXPECT_EQ(CGuideUI::create(
                  "no_such_guide", [](CGuideUI*) {}, "", "jpg"),
              nullptr);
    EXPECT_EQ(CGuideUI::create(
                  std::vector<std::string>{"no_such_guide/1.jpg"}, [](CGuideUI*) {}, ""),
              nullptr);
}

TEST_F(Hall, SpotlightPassesTouchesOnlyInsideItsWindow) {
    openHall();
    // The star-popping button (y 415) under the window, the block-placing one (y 865) under the shade.
    CPromptUI* prompt =
        CPromptUI::create(qe::Vec2{360, 415}, qe::Size{380, 140}, qe::Vec2{360, 560}, "guide/ico_hand.png");
    ASSERT_NE(prompt, nullptr);
    hall()->addChild(prompt, 500);
    driver.step(1);
    EXPECT_TRUE(prompt->passesTouchAt(qe::Vec2{360, 415}));
    EXPECT_FALSE(prompt->passesTouchAt(qe::Vec2{360, 865}));
    CurGameSet = GAME_SET_MODE_TETRIS;
    driver.tap(qe::Vec2{360, 865});
    EXPECT_EQ(CurGameSet.gameId, GAME_SET_MODE_TETRIS.gameId) << "the shaded button took the touch";
    driver.tap(qe::Vec2{360, 415});
    EXPECT_EQ(CurGameSet.gameId, GAME_SET_MODE_CLEAN.gameId);
}

TEST(CasualLayouts, HoldTheWidgetsTheScreensFind) {
    qe::FileUtils::getInstance().setSearchPaths(
        {QELVAR_SOURCE_RESOURCES, std::string(QELVAR_SOURCE_RESOURCES) + "/qelvar2"});
    struct Case {
        const char* file;
        std::vector<int> tags;
        std::vector<const char*> names;
    };
    using namespace free_pause_tags;
    const Case cases[] = {
        {CFreePause::kLayout, {kNewGame, kResume, kHall, kRanking, kGuide, kShare}, {}},
        {CFreeOver::kLayout,
         {free_over_tags::kPlayAgain, free_over_tags::kHall, free_over_tags::kShare, free_over_tags::kRanking,
          free_over_tags::kRate, free_over_tags::kScore, free_over_tags::kRewardGold, free_over_tags::kBeatenShare},
         {}},
        {CPopAlive::kLayout,
         {pop_alive_tags::kAccept, pop_alive_tags::kDecline, pop_alive_tags::kShareQzone, pop_alive_tags::kShareFriends,
          pop_alive_tags::kShareWeibo, pop_alive_tags::kRate, pop_alive_tags::kPrice},
         {}},
        {GameItemUI::kLayout,
         {},
         {"txt_item_title", "txt_item_info", "txt_item_memo", "txt_item_price", "txt_user_gold", "img_item", "btn_ok",
          "btn_cancel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        qe::RefPtr<qe::ui::Widget> root(qe::ui::LayoutReader::createFromFile(c.file));
        ASSERT_TRUE(root);
        for (int tag : c.tags) EXPECT_NE(qe::ui::Helper::seekWidgetByTag(root.get(), tag), nullptr) << tag;
        for (const char* name : c.names) EXPECT_NE(qe::ui::Helper::seekWidgetByName(root.get(), name), nullptr) << name;
    }
}

}  // namespace
