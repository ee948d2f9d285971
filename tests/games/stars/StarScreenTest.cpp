// Star popping as a player plays it, through the headless driver: whole games on a seeded board
// to game over (gold, best score and the submission that reaches a loopback rankd), resuming after
// quitting mid-level, damaged saves, items bought through the dialog, pause and back paths.
#include <cstdlib>
#include <mutex>

#include "app/AppLang.h"
#include "engine/platform/Director.h"
#include "engine/ui/Widget.h"
#include "games/common/CFreeOver.h"
#include "games/common/CPopAlive.h"
#include "games/common/CasualPopupTags.h"
#include "games/hall/HallTags.h"
#include "games/hall/logic/GameSet.h"
#include "games/stars/MainLayerNames.h"
#include "games/stars/PlayScene.h"
#include "games/stars/logic/StarMode.h"
#include "games/stars/logic/StarSave.h"
#include "net/GameBaseInfo.h"
#include "persistence/CFileRD.h"
#include "tests/games/CasualAppFixture.h"
#include "tests/net/NetTestSupport.h"

using qe::testing::NodeRef;

namespace {

class Stars : public CasualAppFixture {
protected:
    PlayScene* play() const { return sceneTag() == PlayScene::kTag ? PlayScene::getInstance() : nullptr; }
    const StarGame& game() const { return play()->game(); }

    // From the start menu through the hall to the star-popping button.
    void openStars(bool skipGuide = true) {
        if (skipGuide && store().getIntegerForKey("starBestScore", 0) <= 0) {
            store().setIntegerForKey("starBestScore", 5);
            store().flush();
        }
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(588)));
        ASSERT_TRUE(waitScene(hall_tags::kScene));
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(hall_tags::kStarPopping)));
        ASSERT_TRUE(waitScene(PlayScene::kTag));
    }

    bool waitPlaying(float seconds = 10.f) {
        return driver.waitUntil([&] { return play() && !play()->isBusy() && !play()->isGuideShowing(); }, seconds);
    }

    // The first cell (in cell order) whose group has `min` or more stars; -1 when none.
    int groupCell(int min = 2) const {
        const StarBoard& b = game().board();
        StarBoard::Cells g;
        for (int cell = 0; cell < StarBoard::kCells; ++cell) {
            b.group(cell, g);
            if (g.size >= min) return cell;
        }
        return -1;
    }

    void tapCell(int cell) { driver.tap(play()->cellWorldPoint(cell)); }

    // Plays until the level ends or `moves` removals are done; false when a removal failed.
    bool playMoves(int moves) {
        for (int i = 0; i < moves; ++i) {
            int cell = groupCell();
            if (cell < 0) return true;
            int before = game().total();
            tapCell(cell);
            if (game().total() <= before) return false;
            if (!driver.waitUntil([&] { return !play() || !play()->isBusy() || game().state() == StarGame::kNoMove; },
                                  10.f))
                return false;
            if (game().state() != StarGame::kPlaying) return true;
        }
        return true;
    }

    template <class T>
    T* popup() const {
        if (!play()) return nullptr;
        for (qe::Node* n : play()->getChildren())
            if (auto* p = dynamic_cast<T*>(n); p && !p->isFinished()) return p;
        return nullptr;
    }

    void writeRecord(const std::string& text) {
        CFileRD file("standard.data");
        ASSERT_TRUE(file.Write(text.data(), int(text.size())));
    }
};

TEST_F(Stars, ASeededGameToGameOverPaysGoldAndSubmitsTheBestScore) {
    nettest::TempDir rankDir;
    nettest::Rankd rankd(rankDir.file("rank.db"));
    ASSERT_TRUE(rankd.started());
    launch();
    // The ranking client talks to the loopback rankd instead of the configured address.
    CGameBaseInfo::Stop();
    ICmdManager::DestroyInstance();
    CNetOper::GetInstance()->Reset();
    ASSERT_TRUE(CGameBaseInfo::Start("127.0.0.1", rankd.port(), 19));
    srand48(20261225);
    setGold(0);
    openStars(false);
    ASSERT_TRUE(driver.waitUntil([&] { return play()->isGuideShowing(); }, 3.f)) << "a first game shows the guide";
    while (play()->isGuideShowing()) {
        driver.tap(qe::Vec2{360, 640});
        driver.advance(0.4f);
    }
    ASSERT_TRUE(waitPlaying());
    // Play the biggest group first until the game ends; decline the revive.
    CFreeOver* over = nullptr;
    for (int step = 0; step < 20000 && !over; ++step) {
        if (popup<CPopAlive>()) {
            ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(pop_alive_tags::kDecline)));
            continue;
        }
        over = popup<CFreeOver>();
        if (over) break;
        if (play()->isBusy()) {
            driver.step(6);
            continue;
        }
        int cell = groupCell();
        ASSERT_GE(cell, 0) << "playing without a move";
        tapCell(cell);
        driver.step(2);
    }
    ASSERT_NE(over, nullptr) << "the game did not end";
    int total = over->getScore();
    EXPECT_GT(total, 0);
    EXPECT_EQ(total % 5, 0);
    EXPECT_EQ(gold(), total / 1000);
    EXPECT_EQ(store().getIntegerForKey("starBestScore", 0), total);
    EXPECT_EQ(store().getIntegerForKey("SaveLevel", -1), 0);
    EXPECT_GE(store().getIntegerForKey("SaveBestLevel", 0), 1) << "the first game sets the best score";
    EXPECT_EQ(game().finishedGames(), 1);
    EXPECT_EQ(game().state(), StarGame::kOver);
    // The best score reaches the ranking server and the panel shows the share the score beat.
    ASSERT_TRUE(nettest::waitUntil(
        [&] {
            driver.step(1);
            return over->hasRankAnswer();
        },
        10000));
    EXPECT_EQ(driver.labelText(NodeRef::ofTag(free_over_tags::kBeatenShare)).value_or(""), "100%");
    int32_t rank[4] = {};
    ASSERT_TRUE(rankd.storage().userRank(CGameBaseInfo::GetGameFlag(),
                                         CNetOper::RankKey(19, CurGameSet.gameId, 0, "rank"), rank));
    EXPECT_EQ(rank[0], total);
    EXPECT_EQ(CurGameSet.gameId, 4);

    // Play again starts at level 1 with the per-game counters cleared.
    driver.advance(CFreeOver::kSlideSeconds);  // the panel has slid in
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(free_over_tags::kPlayAgain)));
    ASSERT_TRUE(waitPlaying());
    EXPECT_EQ(Cur_Level, 1);
    EXPECT_EQ(game().total(), 0);
    EXPECT_EQ(game().best(), total);
    CGameBaseInfo::Stop();
    ICmdManager::DestroyInstance();
}

TEST_F(Stars, QuittingMidLevelResumesAtTheLastTap) {
    launch();
    srand48(99);
    openStars();
    ASSERT_TRUE(waitPlaying());
    ASSERT_TRUE(playMoves(3));
    ASSERT_EQ(game().state(), StarGame::kPlaying);
    // The save of the last tap was made before its group went.
    std::string savedBoard = game().position();
    int savedTotal = game().scoreBefore();
    int best = game().best();
    ASSERT_GT(game().total(), savedTotal);
    driver.step(30);  // the background writer has the record
    relaunch();
    openStars();
    ASSERT_TRUE(waitPlaying());
    EXPECT_EQ(game().board().toText(), savedBoard);
    EXPECT_EQ(game().total(), savedTotal);
    EXPECT_EQ(play()->shownScore(), savedTotal);
    EXPECT_EQ(game().best(), best);
    EXPECT_EQ(Cur_Level, 1);
    // And it plays on.
    ASSERT_TRUE(playMoves(1));
    EXPECT_GT(game().total(), savedTotal);
}

TEST_F(Stars, ADamagedSaveStartsAFreshGameAndKeepsTheBest) {
    struct Case {
        const char* what;
        std::string record;
        int level, levelScore;
    };
    const Case cases[] = {
        {"garbage", "\x7f garbage", 4, 8000},
        {"board with a stray value", encodeStarSave({"", std::string(199, '9'), 9000, 0, 0, 0}), 4, 8000},
        {"total below the level score", encodeStarSave({"", "", 500, 0, 0, 0}), 4, 8000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store().setIntegerForKey("starBestScore", 12345);
        store().setIntegerForKey("SaveLevel", c.level);
        store().setIntegerForKey("SaveLevelScore", c.levelScore);
        store().flush();
        writeRecord(c.record);
        launch();
        openStars();
        ASSERT_TRUE(waitPlaying());
        EXPECT_EQ(Cur_Level, 1);
        EXPECT_EQ(game().total(), 0);
        EXPECT_EQ(game().best(), 12345);
        EXPECT_TRUE(game().board().hasMove());
        EXPECT_EQ(store().getIntegerForKey("starBestScore", 0), 12345);
        driver.shutdown();
        app.reset();
        resetProcessState();
    }
}

TEST_F(Stars, ItemsThroughTheDialogWithTooLittleAndEnoughGold) {
    launch();
    srand48(5);
    openStars();
    ASSERT_TRUE(waitPlaying());
    using namespace main_layer_names;
    auto buy = [&](const char* button) {
        EXPECT_TRUE(driver.tapWidget(NodeRef::parse(button))) << button;
        EXPECT_TRUE(driver.tapWidget(NodeRef::parse("btn_ok"))) << button;
        driver.step(2);
    };

    setGold(5);
    size_t toastsBefore = toastCount();
    std::string board = game().board().toText();
    buy(kRefresh);
    EXPECT_EQ(toastCount(), toastsBefore + 1);
    EXPECT_EQ(toasts().back(), "Not Gold Enough");
    EXPECT_EQ(gold(), 5);
    EXPECT_EQ(game().usesThisGame(StarGame::kRefresh), 0);
    EXPECT_EQ(game().board().toText(), board);
    EXPECT_GE(store().getIntegerForKey("BuyItemCount", 0), 1);

    setGold(200);
    buy(kLucky);  // 50: full board
    EXPECT_EQ(gold(), 150);
    EXPECT_EQ(store().getIntegerForKey("BuyItemLucky", 0), 1);
    ASSERT_TRUE(waitPlaying());
    buy(kRefresh);  // 20
    EXPECT_EQ(gold(), 130);
    EXPECT_NE(game().board().toText(), board);
    EXPECT_EQ(store().getIntegerForKey("BuyItemRefreshLevel", 0), 1);

    // Magic colour: the overlay waits for a star, then the colour panel for a colour.
    buy(kMagicColor);
    EXPECT_NE(driver.findNode(NodeRef::parse(play_scene_names::kOverlay)), nullptr);
    EXPECT_EQ(gold(), 130) << "nothing is taken before the change is applied";
    int cell = StarBoard::cellOf(4, 4);
    int own = game().board().at(cell);
    tapCell(cell);
    driver.step(2);
    EXPECT_EQ(game().pickedCell(), cell);
    EXPECT_EQ(driver.findTouchableWidget(NodeRef::parse(kColourButtons[own])), nullptr) << "its own colour is off";
    int colour = (own + 1) % 5;
    ASSERT_TRUE(driver.tapWidget(NodeRef::parse(kColourButtons[colour])));
    driver.step(2);
    EXPECT_EQ(gold(), 110);
    EXPECT_EQ(game().board().at(cell), colour);
    EXPECT_EQ(driver.findNode(NodeRef::parse(play_scene_names::kOverlay)), nullptr);

    // The hammer takes one star for 10 points.
    ASSERT_TRUE(waitPlaying());
    int total = game().total();
    buy(kBreak);
    tapCell(StarBoard::cellOf(9, 9));
    ASSERT_TRUE(driver.waitUntil([&] { return !play()->isBusy() || game().state() == StarGame::kNoMove; }, 5.f));
    EXPECT_EQ(gold(), 100);
    EXPECT_EQ(game().total(), total + 10);
    EXPECT_FALSE(game().board().hasStar(StarBoard::cellOf(9, 9)));

    // Undo right after a removal takes it back for 10 gold.
    ASSERT_TRUE(waitPlaying());
    std::string beforeMove = game().board().toText();
    int totalBefore = game().total();
    ASSERT_TRUE(playMoves(1));
    ASSERT_EQ(game().state(), StarGame::kPlaying);
    buy(kUndo);
    EXPECT_EQ(gold(), 90);
    EXPECT_EQ(game().board().toText(), beforeMove);
    EXPECT_EQ(game().total(), totalBefore);
    EXPECT_EQ(play()->shownScore(), totalBefore);
    buy(kUndo);
    EXPECT_EQ(toasts().back(), "Can't Use the item repeat");
    EXPECT_EQ(gold(), 90);
}

// Back closes the top-most popup the safe way before the screen sees it: the item dialog cancels
// (no pause panel stacked over it), the pause panel resumes; with nothing open it pauses.
TEST_F(Stars, BackKeyClosesTheTopPopupThenPausesAndThePauseLeadsHome) {
    launch();
    openStars();
    ASSERT_TRUE(waitPlaying());
    setGold(500);
    ASSERT_TRUE(driver.tapWidget(NodeRef::parse(main_layer_names::kRefresh)));
    ASSERT_NE(driver.findNode(NodeRef::parse("btn_ok")), nullptr) << "the item dialog is open";
    driver.pressBack();
    driver.step(2);
    EXPECT_EQ(driver.findNode(NodeRef::parse("btn_ok")), nullptr) << "back cancels the item dialog";
    EXPECT_EQ(game().state(), StarGame::kPlaying) << "and stacks no pause panel";
    EXPECT_EQ(gold(), 500);
    driver.pressBack();
    EXPECT_EQ(game().state(), StarGame::kPaused);
    driver.pressBack();  // back on the pause panel resumes
    driver.step(2);
    EXPECT_EQ(game().state(), StarGame::kPlaying);
    ASSERT_TRUE(driver.tapWidget(NodeRef::parse(main_layer_names::kPause)));
    EXPECT_EQ(game().state(), StarGame::kPaused);
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(free_pause_tags::kResume)));
    EXPECT_EQ(game().state(), StarGame::kPlaying);
    ASSERT_TRUE(driver.tapWidget(NodeRef::parse(main_layer_names::kPause)));
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(free_pause_tags::kHall)));
    ASSERT_TRUE(waitScene(hall_tags::kScene));
    EXPECT_EQ(PlayScene::getInstance(), nullptr);
    // The hall's button resumes the level that was left.
    EXPECT_GT(store().getIntegerForKey("SaveLevel", 0), 0);
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(hall_tags::kStarPopping)));
    ASSERT_TRUE(waitScene(PlayScene::kTag));
    ASSERT_TRUE(waitPlaying());
    EXPECT_EQ(Cur_Level, 1);
}

TEST_F(Stars, InterruptedAsAPlayerDoes) {
    launch();
    srand48(31);
    openStars();
    ASSERT_TRUE(waitPlaying());
    ASSERT_TRUE(playMoves(1));
    // A tap while a group is still going is refused.
    int cell = groupCell();
    ASSERT_GE(cell, 0);
    std::string boardAtTap = game().board().toText();
    int totalAtTap = game().total();
    tapCell(cell);
    int afterTap = game().total();
    ASSERT_GT(afterTap, totalAtTap);
    int other = groupCell();
    if (other >= 0) tapCell(other);
    EXPECT_EQ(game().total(), afterTap) << "the second tap came during the animation";
    // The application goes away mid-move and comes back: the level waits paused.
    driver.enterBackground();
    driver.step(2);
    driver.enterForeground();
    ASSERT_TRUE(driver.waitUntil([&] { return game().state() == StarGame::kPaused; }, 5.f));
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(free_pause_tags::kResume)));
    ASSERT_TRUE(waitPlaying());
    // Killed in the middle of the next removal: the relaunch starts from that tap's save.
    cell = groupCell();
    ASSERT_GE(cell, 0);
    boardAtTap = game().board().toText();
    totalAtTap = game().total();
    tapCell(cell);
    relaunch();
    openStars();
    ASSERT_TRUE(waitPlaying());
    EXPECT_EQ(game().board().toText(), boardAtTap);
    EXPECT_EQ(game().total(), totalAtTap);
    ASSERT_TRUE(playMoves(1));
    EXPECT_GT(game().total(), totalAtTap);
}

}  // namespace

// "1 blocks" over a hammer's star, "Surplus 1 stars", and a reward promised with no bonus.
TEST(StarTexts, TipsAreWordedForOneStarAndForNoReward) {
    struct Case {
        bool chinese;
        int a, b;
        bool surplus;
        const char* shown;
    } cases[] = {
        {false, 1, 10, false, "1 block 10 Points"},
        {false, 3, 45, false, "3 blocks 45 Points"},
        {false, 1, 1900, true, "Surplus 1 star, reward 1900 score"},
        {false, 9, 100, true, "Surplus 9 stars, reward 100 score"},
        {false, 12, 0, true, "Surplus 12 stars"},
        {true, 1, 10, false, "消除1颗10分"},
        {true, 3, 45, false, "3连消45分"},
        {true, 9, 100, true, "剩余9颗方块，奖励100分"},
        {true, 12, 0, true, "剩余12颗方块"},
    };
    for (const Case& c : cases) {
        initAppLangDict(c.chinese);
        EXPECT_EQ(c.surplus ? PlayScene::surplusText(c.a, c.b) : PlayScene::scoreTipText(c.a, c.b), c.shown);
    }
    initAppLangDict(false);
}
