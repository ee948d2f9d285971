// Block placing as a player meets it, through the headless driver: the guided first game,
// dragging shapes until the game ends, the revive, the props, and the saved game surviving a
// relaunch, the background and damaged files.
#include <cmath>
#include <fstream>

#include "economy/MyUserHelper.h"
#include "economy/ShareReward.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "games/blocks/FreeScene.h"
#include "games/blocks/FreeSceneTags.h"
#include "games/blocks/PropConfig.h"
#include "games/common/CFreeOver.h"
#include "games/common/CFreePause.h"
#include "games/common/CGuideUI.h"
#include "games/common/CPopAlive.h"
#include "games/common/CasualPopupTags.h"
#include "games/common/KeptBest.h"
#include "games/falling/TetrisConfig.h"
#include "games/hall/HallTags.h"
#include "persistence/CFileRD.h"
#include "tests/games/CasualAppFixture.h"

using qe::testing::NodeRef;
namespace tags = free_scene_tags;

namespace {

class FreeE2E : public CasualAppFixture {
protected:
    void SetUp() override {
        CasualAppFixture::SetUp();
        PropConfig::resetInstance();
        TetrisConfig::resetInstance();
    }
    void TearDown() override {
        CasualAppFixture::TearDown();
        PropConfig::resetInstance();
        TetrisConfig::resetInstance();
    }

    // From the start menu through the hall into block placing.
    void openFree(bool skipGuide = true) {
        if (!app) launch();
        if (skipGuide) {
            store().setBoolForKey("stf_isGuide", false);
            store().flush();
        }
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(588)));
        ASSERT_TRUE(waitScene(hall_tags::kScene));
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(hall_tags::kBlockPlacing)));
        ASSERT_TRUE(waitScene(tags::kLayerTag));
        driver.advance(1.1f);  // the fade from the hall takes no touches
        ASSERT_TRUE(driver.waitUntil([&] { return free() && !free()->isBusy(); }, 3.f));
    }

    // The first node of type T among the game layer's and the scene's children, or null.
    template <class T>
    T* over() const {
        for (qe::Node* parent : {static_cast<qe::Node*>(free()), static_cast<qe::Node*>(driver.runningScene())})
            if (parent)
                for (qe::Node* n : parent->getChildren())
                    if (auto* t = dynamic_cast<T*>(n)) return t;
        return nullptr;
    }
    bool popupOpen() const { return casualPopupOpen(free()); }

    // The revive offer is open over the game.
    bool reviveShown() const {
        for (qe::Node* n : free()->getChildren())
            if (dynamic_cast<CPopAlive*>(n)) return true;
        return false;
    }

    // Places first-fit shapes until the game is over; declines a revive offer unless told to
    // expect none. False when a revive was offered while none was expected.
    bool playUntilOver(bool reviveExpected) {
        for (int moves = 0; moves < 400 && !free()->isOver(); ++moves) {
            if (reviveShown()) {
                if (!reviveExpected) return false;
                driver.tapWidget(NodeRef::ofTag(pop_alive_tags::kDecline));
                driver.step(2);
                continue;
            }
            bool moved = false;
            for (int k = 1; k <= 3 && !moved; ++k) {
                BoardCell at;
                if (!firstFit(k, at)) continue;
                const int before = free()->game().score;
                dragTo(k, at);
                EXPECT_GT(free()->game().score, before) << "move " << moves;
                moved = true;
            }
            if (moved) driver.waitUntil([&] { return !free()->isBusy() || free()->isOver(); }, 5.f);
            else driver.advance(0.5f);
        }
        return free()->isOver();
    }

    FreeScene* free() const {
        qe::Scene* s = driver.runningScene();
        return s && s->getTag() == tags::kLayerTag ? dynamic_cast<FreeScene*>(s->getChildByTag(tags::kLayerTag))
                                                   : nullptr;
    }

    // Drags the shape of `slot` so that it lands with its origin on `origin`, as a finger does.
    void dragTo(int slot, BoardCell origin) {
        FreeScene* f = free();
        const Shapes* s = f->game().offered(slot);
        ASSERT_NE(s, nullptr);
        const qe::Vec2 home = f->slotHome(slot);
        const float vw = qe::Director::getInstance()->getVisibleSize().width;
        const float left = vw / 2 - 360 + 240.f * float(slot - 1);
        const qe::Vec2 press{std::clamp(home.x + 10, left + 1, left + 239), home.y + 5};
        const float offset = press.x - home.x;
        const float h = float(s->height(FreeBoard::kPitch));
        const float lift = h > 126 ? std::trunc(h * 0.56f * 0.5f) : std::trunc(126 * 0.56f);
        const qe::Vec2 panel = f->boardOrigin() + qe::Vec2{float(FreeBoard::kInset + FreeBoard::kPitch * origin.column),
                                                           float(FreeBoard::kInset + FreeBoard::kPitch * origin.row)};
        const qe::Vec2 to{panel.x + offset, panel.y - lift};
        driver.press(press);
        driver.step();
        for (int i = 1; i <= 6; ++i) {
            driver.move(press + (to - press) * (float(i) / 6));
            driver.step();
        }
        driver.release(to);
        driver.step();
    }

    // The first origin where the shape of `slot` fits, or false.
    bool firstFit(int slot, BoardCell& at) const {
        const Shapes* s = free()->game().offered(slot);
        if (!s) return false;
        for (int r = 0; r < FreeBoard::kRows; ++r)
            for (int c = 0; c < FreeBoard::kColumns; ++c)
                if (free()->game().board.moveIsSuccess(*s, r, c)) {
                    at = {r, c};
                    return true;
                }
        return false;
    }

    // With 250 gold, a stored game whose single shape fits once; the dominoes then fit nowhere.
    void placeIntoADeadEnd() {
        launch();
        setGold(250);
        putDataJson(encodeFreeSave(singlesOnly({1, 2, 2})));
        openFree();
        BoardCell at;
        ASSERT_TRUE(firstFit(1, at));
        dragTo(1, at);
    }

    void waitIdle() {
        ASSERT_TRUE(driver.waitUntil([&] { return free() && !free()->isBusy(); }, 3.f));
    }

    std::string dataJson() const {
        CFileRD f("data.json");
        char* buf = nullptr;
        int len = 0;
        f.Read(buf, len);
        std::string text = buf && len > 0 ? std::string(buf, size_t(len)) : std::string();
        if (buf) CFileRD::ReleaseBuff(buf);
        return text;
    }
    void putDataJson(const std::string& text) const {
        CFileRD f("data.json");
        f.Write(text.data(), int(text.size()), false);
    }
    // A stored game whose holes, two in every row and every column, touch no other hole: only
    // single cells fit, and one single completes no line.
    static SAVE_DATA_VALUE singlesOnly(std::array<int, 3> ids, int score = 250, int best = 300) {
        SAVE_DATA_VALUE v;
        v.saved = true;
        v.score = score;
        v.bestScore = best;
        for (int r = 0; r < FreeBoard::kRows; ++r)
            for (int c = 0; c < FreeBoard::kColumns; ++c)
                v.cells[size_t(r * 10 + c)] = (r + 2 * c) % 5 == 0 ? 0 : int8_t(1 + (r + c) % 5);
        v.shapes = ids;
        return v;
    }
};

}  // namespace

TEST_F(FreeE2E, GuidedFirstGameThenShapesUntilGameOver) {
    launch();
    setGold(0);
    openFree(false);
    ASSERT_EQ(free()->guideStep(), 0);
    EXPECT_NE(driver.findNode(NodeRef::parse(tags::kGuideHandName)), nullptr);
    // A drop away from the step's target goes back to its slot.
    dragTo(1, {5, 5});
    waitIdle();
    EXPECT_EQ(free()->game().offeredId(1), 2);
    EXPECT_EQ(free()->guideStep(), 0);
    // The wrong slot is not taken during the guide.
    dragTo(2, {0, 5});
    waitIdle();
    EXPECT_EQ(free()->game().offeredId(2), 10);
    const int expectScore[3] = {12, 12 + 14, 12 + 14 + 33};
    for (int step = 0; step < FreeScene::kGuideSteps; ++step) {
        dragTo(step + 1, freeGuideTarget(step));
        waitIdle();
        EXPECT_EQ(free()->game().score, expectScore[step]) << step;
        driver.advance(1.f);
    }
    EXPECT_EQ(free()->guideStep(), -1);
    EXPECT_FALSE(store().getBoolForKey("stf_isGuide", true));

    // Play on: every move places the first offered shape that fits at its first place.
    ASSERT_TRUE(playUntilOver(true));
    const int score = free()->game().score;
    EXPECT_EQ(gold(), score / 100);
    ASSERT_TRUE(driver.waitUntil([&] { return driver.findNode(NodeRef::ofTag(free_over_tags::kScore)); }, 3.f));
    EXPECT_EQ(driver.labelText(NodeRef::ofTag(free_over_tags::kScore)).value_or(""), std::to_string(score));
    // The saved record is cleared, the best kept.
    SAVE_DATA_VALUE v;
    std::string why;
    ASSERT_EQ(decodeFreeSave(dataJson(), v, why), FreeSaveStatus::Ok);
    EXPECT_FALSE(v.saved);
    EXPECT_EQ(v.bestScore, free()->game().bestScore);
    // Play again starts an empty board in the same layer.
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(free_over_tags::kPlayAgain)));
    waitIdle();
    EXPECT_FALSE(free()->isOver());
    EXPECT_FALSE(free()->game().board.anyFilled());
    EXPECT_EQ(free()->game().score, 0);
}

TEST_F(FreeE2E, SavedGameSurvivesRelaunchBackgroundAndAnInterruptedDrag) {
    openFree();
    BoardCell at;
    ASSERT_TRUE(firstFit(1, at));
    dragTo(1, at);
    waitIdle();
    const auto board = free()->game().board.cells;
    const int score = free()->game().score;
    const std::array<int, 3> ids{free()->game().offeredId(1), free()->game().offeredId(2), free()->game().offeredId(3)};
    ASSERT_GT(score, 0);
    // A drag interrupted by the background: the shape is dropped or returned, never lost.
    const qe::Vec2 home = free()->slotHome(2);
    driver.press({std::clamp(home.x + 10, 241.f, 479.f), home.y + 5});
    driver.move({300, 600});
    driver.enterBackground();
    driver.enterForeground();
    driver.release({300, 600});
    waitIdle();
    EXPECT_EQ(free()->game().offeredId(2), ids[1]);

    relaunch();
    openFree();
    EXPECT_EQ(free()->game().board.cells, board);
    EXPECT_EQ(free()->game().score, score);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(free()->game().offeredId(k), ids[size_t(k - 1)]) << k;
    EXPECT_EQ(driver.labelText(NodeRef::ofTag(tags::kScoreLabel)).value_or(""), std::to_string(score));
}

TEST_F(FreeE2E, DamagedSavesStartFreshAndKeepTheBest) {
    const std::string hundred = [] {
        std::string s = "[0";
        for (int i = 1; i < 100; ++i) s += ",1";
        return s + "]";
    }();
    const std::string cases[] = {
        "{\"stf_bSave\":true,\"st_currentScore\":5,\"st_bestScore\":77,\"stf_arrays\":[1,1,1],\"stf_"
        "shapeId\":[1,2,3]}",
        "{\"stf_bSave\":true,\"st_currentScore\":5,\"st_bestScore\":77,\"stf_arrays\":" + hundred +
            ",\"stf_shapeId\":[1,99,3]}",
        "{\"stf_bSave\":true,\"st_currentScore\":5,\"st_bestScore\":77,\"stf_arrays\":" + hundred +
            ",\"stf_shapeId\":[1]}",
    };
    launch();
    for (const std::string& text : cases) {
        putDataJson(text);
        openFree();
        EXPECT_FALSE(free()->game().board.anyFilled()) << text;
        EXPECT_EQ(free()->game().score, 0) << text;
        EXPECT_EQ(free()->game().bestScore, 77) << text;
        for (int k = 1; k <= 3; ++k) EXPECT_NE(free()->game().offeredId(k), 0);
        driver.pressBack();
        ASSERT_TRUE(waitScene(hall_tags::kScene));
        driver.pressBack();
        ASSERT_TRUE(waitScene(0));
    }
}

TEST_F(FreeE2E, PropsCostGoldAndStopAtThreeUses) {
    launch();
    setGold(450);
    openFree();
    // New shapes.
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(tags::kRefreshButton)));
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(free_prop_tags::kConfirm)));
    waitIdle();
    EXPECT_EQ(gold(), 350);
    // Add a cell: the mask, a tap on an empty cell, the effect, then colour 1.
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(tags::kAddCellButton)));
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(free_prop_tags::kConfirm)));
    driver.step();
    EXPECT_EQ(free()->propMode(), 1);
    EXPECT_NE(driver.findNode(NodeRef::parse(tags::kPropMaskName)), nullptr);
    const qe::Vec2 cell = free()->boardOrigin() + qe::Vec2{2 + 63 * 4 + 30, 2 + 63 * 7 + 30};
    driver.tap(cell);
    driver.step(20);
    EXPECT_EQ(free()->propMode(), 0);
    EXPECT_EQ(free()->game().board.colour(7, 4), 1);
    EXPECT_EQ(gold(), 250);
    EXPECT_EQ(PropConfig::instance()->getAddCell(), 1);
    // Remove it again with the hammer.
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(tags::kDelCellButton)));
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(free_prop_tags::kConfirm)));
    driver.step();
    driver.tap(cell);
    driver.step(30);
    EXPECT_EQ(free()->game().board.colour(7, 4), 0);
    EXPECT_EQ(gold(), 150);
    EXPECT_EQ(PropConfig::instance()->getDelCell(), 1);
    // The counters survive a relaunch (they live in PropConfig.dat until the game ends).
    relaunch();
    PropConfig::resetInstance();
    EXPECT_EQ(PropConfig::instance()->getDelCell(), 1);
    // Too little gold: a toast and nothing else.
    setGold(99);
    openFree();
    const int before = free()->game().offeredId(1);
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(tags::kRefreshButton)));
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(free_prop_tags::kConfirm)));
    driver.step(2);
    EXPECT_TRUE(toasted("Not Gold Enough"));
    EXPECT_EQ(gold(), 99);
    EXPECT_EQ(free()->game().offeredId(1), before);
    EXPECT_EQ(free()->propMode(), 0);
}

TEST_F(FreeE2E, DeadEndOffersOneReviveThenEnds) {
    // The single fits; afterwards the dominoes fit nowhere: the end mark, 3 s, the revive offer.
    placeIntoADeadEnd();
    EXPECT_NE(driver.findNode(NodeRef::parse(tags::kEndMarkName)), nullptr);
    ASSERT_TRUE(driver.waitUntil([&] { return reviveShown(); }, 5.f));
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(pop_alive_tags::kAccept)));
    waitIdle();
    EXPECT_EQ(gold(), 150);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(free()->game().offeredId(k), 1);
    // The next dead end goes straight to game over.
    ASSERT_TRUE(playUntilOver(false));
    EXPECT_FALSE(reviveShown());
    EXPECT_EQ(gold(), 150 + free()->game().score / 100);
}

TEST_F(FreeE2E, AResumedDeadEndEndsWithoutAMove) {
    launch();
    putDataJson(encodeFreeSave(singlesOnly({2, 0, 35}, 250, 300)));
    openFree();
    ASSERT_TRUE(driver.waitUntil([&] { return free()->isOver(); }, 5.f));
    EXPECT_EQ(gold(), 2);  // a score of 250 pays 2 gold
    EXPECT_EQ(free()->game().bestScore, 300);
}

TEST_F(FreeE2E, PropCountersReadOnlyFromASixtyFourByteRecord) {
    struct Case {
        std::vector<uint8_t> bytes;
        int add, del;
    };
    std::vector<uint8_t> good(PropConfig::kRecordLength, 0);
    good[0] = 2;
    good[4] = 1;
    const Case cases[] = {{good, 2, 1}, {std::vector<uint8_t>(63, 1), 0, 0}, {std::vector<uint8_t>(65, 1), 0, 0}};
    launch();
    for (const Case& c : cases) {
        {
            CFileRD f("PropConfig.dat");
            f.Write(c.bytes.data(), int(c.bytes.size()), false);
        }
        PropConfig::resetInstance();
        EXPECT_EQ(PropConfig::instance()->getAddCell(), c.add) << c.bytes.size();
        EXPECT_EQ(PropConfig::instance()->getDelCell(), c.del) << c.bytes.size();
    }
    // A change writes the whole record.
    PropConfig::instance()->setAddCell(3);
    PropConfig::resetInstance();
    EXPECT_EQ(PropConfig::instance()->getAddCell(), 3);
}

// A pause opened while the end mark shows holds the dead end: the revive offer and the game over
// wait until the pause is answered, and never stack over it.
TEST_F(FreeE2E, APauseDuringTheDeadEndWaitHoldsTheReviveOffer) {
    auto pauseShown = [&] {
        for (qe::Node* n : free()->getChildren())
            if (auto* p = dynamic_cast<CFreePause*>(n); p && !p->isFinished()) return true;
        return false;
    };
    placeIntoADeadEnd();
    ASSERT_NE(driver.findNode(NodeRef::parse(tags::kEndMarkName)), nullptr);
    driver.advance(1.f);
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(tags::kPauseButton)));
    driver.advance(5.f);
    EXPECT_FALSE(reviveShown()) << "nothing comes up behind the player's back while paused";
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(free_pause_tags::kResume)));
    ASSERT_TRUE(driver.waitUntil([&] { return reviveShown(); }, 4.f)) << "the offer comes once play goes on";
    EXPECT_FALSE(pauseShown());
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(pop_alive_tags::kDecline)));
    ASSERT_TRUE(driver.waitUntil([&] { return free()->isOver(); }, 2.f));

    // The same for a resumed dead end, which goes straight to the game over after the wait.
    relaunch();
    putDataJson(encodeFreeSave(singlesOnly({2, 0, 35}, 250, 300)));
    openFree();
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(tags::kPauseButton)));
    driver.advance(5.f);
    EXPECT_FALSE(free()->isOver());
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(free_pause_tags::kNewGame)));
    driver.advance(5.f);
    EXPECT_FALSE(free()->isOver()) << "a new game from the pause leaves the dead end behind";
    EXPECT_FALSE(pauseShown());
    EXPECT_EQ(free()->game().score, 0);
}

// Back closes whatever lies open over the game the safe way, top-most first, and only with
// nothing open leaves for the hall: the pause resumes, a prop confirmation and a prop waiting for
// its cell cancel at no cost, the pause's guide closes before the pause.
TEST_F(FreeE2E, BackClosesTheTopPopupTheSafeWayBeforeLeaving) {
    launch();
    setGold(250);
    openFree();
    const std::array<int, 3> ids{free()->game().offeredId(1), free()->game().offeredId(2), free()->game().offeredId(3)};
    struct Case {
        const char* what;
        std::vector<int> taps;  // widgets tapped to open it
    };
    const Case cases[] = {
        {"pause", {tags::kPauseButton}},
        {"new shapes confirmation", {tags::kRefreshButton}},
        {"add-a-cell confirmation", {tags::kAddCellButton}},
        {"remove-a-cell confirmation", {tags::kDelCellButton}},
        {"add-a-cell waiting for its cell", {tags::kAddCellButton, free_prop_tags::kConfirm}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int tag : c.taps) {
            ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(tag)));
            driver.step(2);
        }
        ASSERT_TRUE(popupOpen() || free()->propMode() != 0);
        driver.pressBack();
        driver.step(2);
        EXPECT_EQ(sceneTag(), tags::kLayerTag);
        EXPECT_FALSE(popupOpen());
        EXPECT_EQ(free()->propMode(), 0);
        EXPECT_EQ(driver.findNode(NodeRef::parse(tags::kPropMaskName)), nullptr);
        EXPECT_EQ(gold(), 250);
        for (int k = 1; k <= 3; ++k) EXPECT_EQ(free()->game().offeredId(k), ids[size_t(k - 1)]);
    }
    // The pause's guide over the pause: back closes the guide, then the pause.
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(tags::kPauseButton)));
    driver.step(2);
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(free_pause_tags::kGuide)));
    driver.step(2);
    ASSERT_NE(over<CGuideUI>(), nullptr);
    driver.pressBack();
    driver.step(2);
    EXPECT_EQ(over<CGuideUI>(), nullptr);
    EXPECT_TRUE(popupOpen()) << "the pause lies under the guide";
    driver.pressBack();
    driver.step(2);
    EXPECT_FALSE(popupOpen());
    EXPECT_EQ(sceneTag(), tags::kLayerTag);
    // Nothing open: the hall.
    driver.pressBack();
    EXPECT_TRUE(waitScene(hall_tags::kScene));
}

// The pause panel's "?" shows the block-placing guide pages; tapping through them gives the
// panel its buttons back.
TEST_F(FreeE2E, ThePauseGuideHasPagesAndGivesThePanelBack) {
    openFree();
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(tags::kPauseButton)));
    driver.step(2);
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(free_pause_tags::kGuide)));
    driver.step(2);
    CGuideUI* guide = over<CGuideUI>();
    ASSERT_NE(guide, nullptr);
    EXPECT_GE(guide->getPageCount(), 3);
    for (int i = 0; i < 10 && over<CGuideUI>(); ++i) {
        driver.tap({360, 640});
        driver.advance(0.5f);
    }
    EXPECT_EQ(over<CGuideUI>(), nullptr);
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(free_pause_tags::kResume)));
    driver.step(2);
    EXPECT_FALSE(popupOpen());
}

// Back at the dead end never throws the game away: on the revive offer, or during the wait before
// it, back declines the revive: the game-over panel and its reward, as the decline button does.
TEST_F(FreeE2E, BackAtTheDeadEndDeclinesTheReviveWithItsReward) {
    for (const bool waitForOffer : {true, false}) {
        SCOPED_TRACE(waitForOffer ? "on the offer" : "during the wait");
        if (app) stopApp();
        placeIntoADeadEnd();
        if (waitForOffer) ASSERT_TRUE(driver.waitUntil([&] { return reviveShown(); }, 5.f));
        else driver.advance(1.f);
        driver.pressBack();
        driver.step(2);
        EXPECT_EQ(sceneTag(), tags::kLayerTag);
        EXPECT_TRUE(free()->isOver());
        EXPECT_FALSE(reviveShown());
        CFreeOver* panel = over<CFreeOver>();
        ASSERT_NE(panel, nullptr);
        const int score = free()->game().score;
        EXPECT_EQ(panel->getScore(), score);
        EXPECT_EQ(gold(), 250 + score / 100);
        EXPECT_EQ(driver.findNode(NodeRef::parse(tags::kEndMarkName)), nullptr) << "the end mark goes with the wait";
        driver.advance(4.f);
        EXPECT_FALSE(reviveShown());
        driver.pressBack();
        EXPECT_TRUE(waitScene(hall_tags::kScene)) << "back on the game-over panel leads to the hall";
        EXPECT_EQ(gold(), 250 + score / 100);
    }
}

// After a big clear, a one-point drop right away: the readouts still reach the score within the
// count's time (they used to count the rest at the small drop's pace, a point every 0.8 s).
TEST_F(FreeE2E, TheReadoutsCatchUpWithTheScoreWithinTheCountTime) {
    SAVE_DATA_VALUE v;
    v.saved = true;
    v.score = 0;
    v.bestScore = 0;
    // Rows 0 to 3 full but for column 0: the four-cell bar clears four rows at once.
    for (int r = 0; r < 4; ++r)
        for (int c = 1; c < FreeBoard::kColumns; ++c) v.cells[size_t(r * 10 + c)] = 2;
    v.shapes = {12, 1, 1};
    launch();
    putDataJson(encodeFreeSave(v));
    openFree();
    dragTo(1, {0, 0});
    const int big = free()->game().score;
    ASSERT_GE(big, 100);
    driver.advance(0.1f);
    dragTo(2, {9, 9});
    ASSERT_EQ(free()->game().score, big + 1);
    EXPECT_LT(free()->shownScore(), big);
    driver.advance(CountUp::kSeconds + 0.1f);
    EXPECT_EQ(free()->shownScore(), big + 1);
    EXPECT_EQ(free()->shownBest(), big + 1);
    EXPECT_EQ(driver.labelText(NodeRef::ofTag(tags::kScoreLabel)).value_or(""), std::to_string(big + 1));
    EXPECT_EQ(driver.labelText(NodeRef::ofTag(tags::kBestLabel)).value_or(""), std::to_string(big + 1));
}

// The best lives apart from "data.json": a save damaged beyond reading no longer resets it. The
// best an older save holds is taken over the first time.
TEST_F(FreeE2E, TheBestSurvivesASaveDamagedBeyondReading) {
    launch();
    ASSERT_FALSE(store().hasKey(KeptBest::forGame(3).key().c_str()));
    putDataJson(encodeFreeSave(singlesOnly({1, 1, 1}, 20, 640)));
    openFree();
    EXPECT_EQ(free()->game().bestScore, 640) << "an older save's best is taken over";
    driver.pressBack();
    ASSERT_TRUE(waitScene(hall_tags::kScene));
    const std::string damaged[] = {"", "{{{", std::string(300, '\xff')};
    for (const std::string& text : damaged) {
        relaunch();
        putDataJson(text);
        openFree();
        EXPECT_EQ(free()->game().bestScore, 640) << text.size();
        EXPECT_EQ(driver.labelText(NodeRef::ofTag(tags::kBestLabel)).value_or(""), "640");
        EXPECT_EQ(free()->game().score, 0);
    }
    // The key is written without waiting for the disk after each move: an intact save holding a
    // higher best (a kill before the settings reached the disk) still counts.
    relaunch();
    store().setIntegerForKey(KeptBest::forGame(3).key().c_str(), 100);
    store().flush();
    putDataJson(encodeFreeSave(singlesOnly({1, 1, 1}, 20, 700)));
    openFree();
    EXPECT_EQ(free()->game().bestScore, 700);
}

// The game-over panel cues a new best (only for one), and its share button carries the coin
// badge only while a share still pays today's reward.
TEST_F(FreeE2E, TheGameOverPanelCuesANewBestAndBadgesTheShareOnlyWhileItPays) {
    struct Case {
        int score, best;
        bool newBest;
    };
    for (const Case c : {Case{250, 300, false}, Case{250, 100, true}}) {
        SCOPED_TRACE(c.best);
        if (app) stopApp();
        launch();
        store().deleteValueForKey(KeptBest::forGame(3).key().c_str());
        putDataJson(encodeFreeSave(singlesOnly({2, 0, 35}, c.score, c.best)));
        openFree();
        ASSERT_TRUE(driver.waitUntil([&] { return free()->isOver(); }, 5.f));
        CFreeOver* panel = over<CFreeOver>();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->showsNewBest(), c.newBest);
        qe::Node* cue = panel->widget(free_over_tags::kNewBest);
        ASSERT_NE(cue, nullptr);
        EXPECT_EQ(cue->isVisible(), c.newBest);
    }
    auto* share = dynamic_cast<qe::ui::Button*>(over<CFreeOver>()->widget(free_over_tags::kShare));
    ASSERT_NE(share, nullptr);
    const bool rewards = ns_common::MyUserHelper::needShowReputation();
    EXPECT_EQ(share->getNormalFile(), rewards ? CFreeOver::kShareBadged : CFreeOver::kSharePlain);
    // Today's share reward is taken: the badge goes.
    kestrin::common::checkShare([] {}, 86400);
    driver.advance(1.f);
    EXPECT_EQ(share->getNormalFile(), CFreeOver::kSharePlain);
}

// A relaunch at the dead end (during the wait or on the revive offer) finds the board, the score
// and the best of the move that made it, and that game ends with its reward.
TEST_F(FreeE2E, ARelaunchAtTheDeadEndKeepsItsLastMoveAndEndsWithTheReward) {
    for (const bool onTheOffer : {false, true}) {
        SCOPED_TRACE(onTheOffer ? "on the offer" : "during the wait");
        if (app) stopApp();
        placeIntoADeadEnd();
        driver.step(2);
        if (onTheOffer) {
            ASSERT_TRUE(driver.waitUntil([&] { return reviveShown(); }, 5.f));
        }
        const auto board = free()->game().board.cells;
        const int score = free()->game().score, best = free()->game().bestScore;
        ASSERT_GT(score, 250);
        relaunch();
        openFree();
        EXPECT_EQ(free()->game().board.cells, board);
        EXPECT_EQ(free()->game().score, score);
        EXPECT_EQ(free()->game().bestScore, best);
        ASSERT_TRUE(driver.waitUntil([&] { return free()->isOver(); }, 5.f));
        EXPECT_EQ(gold(), 250 + score / 100);
    }
}
