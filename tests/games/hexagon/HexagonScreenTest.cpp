// The hexagon game as a player meets it: opened from the hall, its guide, shapes dragged onto the
// board until nothing fits, the revive, the game-over popup, the props and their overlay, the
// saved game across relaunches, damaged save files, and interruptions.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "app/AppLang.h"
#include "engine/core/Log.h"
#include "engine/platform/Director.h"
#include "engine/ui/Helper.h"
#include "games/blocks/FreeSceneTags.h"
#include "games/common/CFreeOver.h"
#include "games/common/CFreePause.h"
#include "games/common/CPopAlive.h"
#include "games/common/CasualPopup.h"
#include "games/common/CasualPopupTags.h"
#include "games/hexagon/CHexagon.h"
#include "games/hexagon/CHexagonLayer.h"
#include "games/hexagon/CHexagonMap.h"
#include "games/hexagon/CHexagonScene.h"
#include "games/hexagon/HexagonTags.h"
#include "persistence/CFileRD.h"
#include "tests/games/CasualGameScreen.h"

using qe::Vec2;
using qe::testing::NodeRef;

namespace {

class HexagonScreen : public CasualGameScreen {
protected:
    void openGame(bool skipGuide = true) {
        openFromHall(hall_tags::kHexagon, CHexagonScene::kTag, 17);
        if (skipGuide) closeGuide(hexagon_names::kGuide);
    }

    CHexagonLayer* layer() const {
        qe::Scene* s = driver.runningScene();
        return s && s->getTag() == CHexagonScene::kTag
                   ? dynamic_cast<CHexagonLayer*>(s->getChildByTag(CHexagonLayer::kTag))
                   : nullptr;
    }

    std::string scoreText(int panel) const {
        qe::ui::Widget* p = layer() ? qe::ui::Helper::seekWidgetByTag(layer(), panel) : nullptr;
        qe::ui::Widget* t = p ? qe::ui::Helper::seekWidgetByName(p, hexagon_tags::kScoreText) : nullptr;
        return t ? qe::testing::Driver::textOf(t).value_or("") : "<none>";
    }

    // Drags the shape of `slot` as a finger does so that its pattern origin lands on `anchor`:
    // the finger takes the shape by its cell nearest the middle, the shape jumps above the finger,
    // and follows it.
    bool dragShape(int slot, int anchor) {
        CHexagonLayer* l = layer();
        CHexagonGroup* s = l ? l->offeredShape(slot) : nullptr;
        if (!s) return false;
        std::array<int, hexgame::kMaxShapeCells> cells{};
        if (!l->game().board().fitsAt(hexgame::shapeDef(s->GetShapeId()), anchor, &cells)) return false;
        const auto mine = s->shapeCells();
        int pick = 0;
        for (int i = 1; i < s->GetCount(); ++i)
            if (std::abs(mine[i]->getPositionX()) < std::abs(mine[pick]->getPositionX())) pick = i;
        const Vec2 cell = mine[pick]->getPosition();
        const Vec2 touch = s->home + cell * CHexagonGroup::kOfferScale;
        const Vec2 lifted{s->home.x, touch.y + 67.5f};
        const Vec2 to = touch + (l->boardCellWorld(cells[pick]) - cell - lifted);
        driver.drag(touch, to, 0.2f);
        driver.step(2);
        return true;
    }

    // Places the first offered shape that fits somewhere (slots in order, anchors in row order).
    bool placeAny() {
        CHexagonLayer* l = layer();
        if (!l) return false;
        for (int slot = 0; slot < 3; ++slot) {
            CHexagonGroup* s = l->offeredShape(slot);
            if (!s) continue;
            for (int a = 0; a < hexgame::kBoardCells; ++a)
                if (l->game().board().fitsAt(hexgame::shapeDef(s->GetShapeId()), a)) return dragShape(slot, a);
        }
        return false;
    }

    // Plays until nothing fits; returns the placements made.
    int playToTheEnd() {
        int placed = 0;
        for (; placed < 400 && layer() && !layer()->gameOverRunning(); ++placed) {
            if (!placeAny()) break;
        }
        return placed;
    }

    // A fresh application (guide seen, no gold) whose game is played until nothing fits; the
    // score reached.
    int freshGameToTheDeadEnd() {
        if (app) stopApp();
        store().setBoolForKey(CHexagonLayer::kGuideKey, false);
        store().flush();
        openGame();
        setGold(0);
        playToTheEnd();
        EXPECT_TRUE(layer()->gameOverRunning());
        EXPECT_GT(layer()->game().score(), 0);
        return layer()->game().score();
    }

    // A relaunch, then the game opened again from the hall.
    void relaunchAndReopen() {
        relaunch();
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(588)));
        ASSERT_TRUE(waitScene(hall_tags::kScene));
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(hall_tags::kHexagon)));
        ASSERT_TRUE(waitScene(CHexagonScene::kTag));
        driver.step(2);
    }

    void writeSave(const std::vector<uint8_t>& bytes) {
        CFileRD file(CHexagonLayer::kSaveFile);
        ASSERT_TRUE(file.Write(bytes.data(), int(bytes.size()), false));
    }

    // The game saves through the background writer: wait (a bounded while) for the record to show
    // `canContinue`.
    bool savedWith(int canContinue) {
        for (int i = 0; i < 200; ++i) {
            if (readSave().canContinue == canContinue) return true;
            usleep(10000);
        }
        return false;
    }

    hexgame::HexData readSave() {
        CFileRD file(CHexagonLayer::kSaveFile);
        char* buffer = nullptr;
        int length = 0;
        hexgame::HexData d;
        if (file.Read(buffer, length)) {
            EXPECT_TRUE(hexgame::decodeHexData(buffer, length, d));
        }
        CFileRD::ReleaseBuff(buffer);
        return d;
    }
};

TEST_F(HexagonScreen, GuideFirstThenAWholeGameWithTheReviveAndTheGameOverPopup) {
    openGame(false);
    ASSERT_NE(driver.findNode(byName(hexagon_names::kGuide)), nullptr) << "the first visit shows the guide";
    EXPECT_FALSE(desktop->snapshot().bannerVisible);
    closeGuide(hexagon_names::kGuide);
    EXPECT_TRUE(desktop->snapshot().bannerVisible);
    EXPECT_FALSE(store().getBoolForKey(CHexagonLayer::kGuideKey, true));
    setGold(150);

    const int placed = playToTheEnd();
    EXPECT_GT(placed, 5);
    ASSERT_TRUE(layer()->gameOverRunning());
    EXPECT_TRUE(savedWith(0)) << "the last placement saved that nothing fits";
    const int scoreBefore = layer()->game().score();
    EXPECT_EQ(scoreText(hexagon_tags::kScorePanel), std::to_string(scoreBefore));
    EXPECT_NE(driver.findNode(byName(hexagon_names::kGameOverPicture)), nullptr);

    // The revive comes 3 s later; paying offers three single cells.
    driver.advance(3.1f);
    ASSERT_NE(child<CPopAlive>(layer()), nullptr);
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(pop_alive_tags::kAccept)));
    driver.step(3);
    EXPECT_EQ(gold(), 50);
    ASSERT_FALSE(layer()->gameOverRunning());
    for (int slot = 0; slot < 3; ++slot) {
        ASSERT_NE(layer()->offeredShape(slot), nullptr);
        EXPECT_EQ(layer()->offeredShape(slot)->GetShapeId(), 0);
    }
    EXPECT_TRUE(savedWith(1)) << "a player leaving now finds the revived board";

    // The next dead end goes straight to the game-over popup.
    playToTheEnd();
    ASSERT_TRUE(layer()->gameOverRunning());
    driver.advance(3.1f);
    EXPECT_EQ(child<CPopAlive>(layer()), nullptr) << "one revive per game";
    CFreeOver* over = child<CFreeOver>(driver.runningScene());
    ASSERT_NE(over, nullptr);
    const int score = layer()->game().score();
    EXPECT_EQ(over->getScore(), score);
    EXPECT_EQ(gold(), 50 + score / 100);
    EXPECT_EQ(store().getIntegerForKey(CHexagonLayer::kBestKey, 0), score);

    driver.advance(1.2f);  // the panel slides in
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(free_over_tags::kPlayAgain)));
    driver.step(3);
    EXPECT_EQ(layer()->game().score(), 0);
    EXPECT_TRUE(layer()->game().board().isEmpty());
    EXPECT_EQ(scoreText(hexagon_tags::kScorePanel), "0");
    EXPECT_EQ(scoreText(hexagon_tags::kBestPanel), std::to_string(score));
    EXPECT_FALSE(CHexagonLayer::reviveOffered());
}

TEST_F(HexagonScreen, DecliningTheReviveEndsTheGameAndTheNextVisitStartsAfresh) {
    openGame();
    playToTheEnd();
    driver.advance(3.1f);
    ASSERT_NE(child<CPopAlive>(layer()), nullptr);
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(pop_alive_tags::kDecline)));
    driver.step(3);
    ASSERT_NE(child<CFreeOver>(driver.runningScene()), nullptr);
    const int best = layer()->game().bestScore();
    relaunchAndReopen();
    EXPECT_TRUE(layer()->game().board().isEmpty());
    EXPECT_EQ(layer()->game().score(), 0);
    EXPECT_EQ(layer()->game().bestScore(), best);
    EXPECT_FALSE(CHexagonLayer::reviveOffered());
}

TEST_F(HexagonScreen, LeavingMidGameKeepsBoardScoreAndOffer) {
    openGame();
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(placeAny());
    CHexagonLayer* l = layer();
    const int score = l->game().score();
    ASSERT_GT(score, 0);
    std::vector<int> colours;
    for (int i = 0; i < hexgame::kBoardCells; ++i) colours.push_back(l->game().board().colourAt(i));
    std::vector<int> offer;
    for (int s = 0; s < 3; ++s) offer.push_back(l->game().typeInSlot(s));

    // A drag cut short by the background, then the player quits.
    CHexagonGroup* shape = nullptr;
    for (int s = 0; s < 3 && !shape; ++s) shape = l->offeredShape(s);
    ASSERT_NE(shape, nullptr);
    driver.press(shape->home);
    driver.move(shape->home + Vec2{0, 300});
    driver.enterBackground();
    driver.enterForeground();
    driver.release(shape->home + Vec2{0, 300});
    driver.step(10);
    relaunchAndReopen();
    l = layer();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->game().score(), score);
    EXPECT_EQ(scoreText(hexagon_tags::kScorePanel), std::to_string(score));
    for (int i = 0; i < hexgame::kBoardCells; ++i) {
        EXPECT_EQ(l->game().board().colourAt(i), colours[i]) << i;
        EXPECT_EQ(l->hexMap()->placedAt(i) != nullptr, colours[i] != 0) << i;
    }
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(l->game().typeInSlot(s), offer[s]) << s;
        EXPECT_EQ(l->offeredShape(s) != nullptr, offer[s] >= 0) << s;
    }
    EXPECT_TRUE(placeAny()) << "the resumed game plays on";
}

TEST_F(HexagonScreen, DamagedSaveFilesStartAFreshGameAndKeepTheBest) {
    hexgame::HexData good;
    good.canContinue = 1;
    good.score = 40;
    good.offeredShapes = {{{1, 0}, {-1, -1}, {-1, -1}}};
    good.mapCells[0] = {0, 0, 3};
    const auto goodBytes = hexgame::encodeHexData(good);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"short", std::vector<uint8_t>(goodBytes.begin(), goodBytes.begin() + 100)},
        {"too long", std::vector<uint8_t>(800, 0)},
    };
    {
        hexgame::HexData bad = good;
        bad.mapCells[1] = {5, 8, 2};
        const auto b = hexgame::encodeHexData(bad);
        cases.push_back({"cell outside the map", std::vector<uint8_t>(b.begin(), b.end())});
    }
    std::mutex lock;
    std::vector<std::string> lines;
    qe::setLogSink([&](qe::LogLevel, std::string_view text) {
        std::lock_guard<std::mutex> g(lock);
        lines.emplace_back(text);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetProcessState();
        TetrisConfig::resetInstance();
        store().setIntegerForKey(CHexagonLayer::kBestKey, 77);
        store().setBoolForKey(CHexagonLayer::kGuideKey, false);
        store().flush();
        writeSave(c.bytes);
        lines.clear();
        openGame();
        EXPECT_TRUE(layer()->game().board().isEmpty());
        EXPECT_EQ(layer()->game().score(), 0);
        EXPECT_EQ(scoreText(hexagon_tags::kBestPanel), "77");
        EXPECT_EQ(layer()->game().offeredCount(), 3);
        bool logged = false;
        {
            std::lock_guard<std::mutex> g(lock);
            for (const auto& l : lines) logged |= l.find("hex.data") != std::string::npos;
        }
        EXPECT_TRUE(logged);
        driver.shutdown();
        app.reset();
    }
    qe::setLogSink(nullptr);
}

TEST_F(HexagonScreen, PropsWithTheBoardOverlay) {
    store().setBoolForKey(CHexagonLayer::kGuideKey, false);
    store().flush();
    openGame();
    CHexagonLayer* l = layer();
    setGold(250);
    // Removing a cell on an empty board does nothing and costs nothing.
    l->playGameCallBack(nullptr, 4);
    EXPECT_EQ(gold(), 250);
    EXPECT_EQ(driver.findNode(byName(hexagon_names::kClip)), nullptr);

    // Adding a cell: the overlay darkens all but the board; a tap on a free cell places it and
    // takes the price.
    l->playGameCallBack(nullptr, 3);
    EXPECT_EQ(gold(), 250) << "nothing is paid before the cell changes";
    ASSERT_NE(driver.findNode(byName(hexagon_names::kClip)), nullptr);
    EXPECT_FALSE(l->shapesTakeTouches());
    driver.tap({360, 200});  // outside the board: nothing happens, the overlay stays
    EXPECT_NE(driver.findNode(byName(hexagon_names::kClip)), nullptr);
    const int centre = hexgame::boardIndex(4, 4);
    driver.tap(l->boardCellWorld(centre));
    driver.advance(0.6f);
    EXPECT_EQ(l->game().board().colourAt(centre), 1);
    EXPECT_NE(l->hexMap()->placedAt(centre), nullptr);
    EXPECT_EQ(l->game().score(), 1);
    EXPECT_EQ(gold(), 150);
    EXPECT_EQ(driver.findNode(byName(hexagon_names::kClip)), nullptr);

    // Removing it again.
    l->playGameCallBack(nullptr, 4);
    EXPECT_EQ(gold(), 150);
    driver.tap(l->boardCellWorld(centre));
    driver.advance(1.0f);
    EXPECT_FALSE(l->game().board().occupied(centre));
    EXPECT_EQ(l->hexMap()->placedAt(centre), nullptr);
    EXPECT_EQ(gold(), 50);
    EXPECT_EQ(driver.findNode(byName(hexagon_names::kClip)), nullptr);

    // New shapes, then too little gold for anything.
    l->playGameCallBack(nullptr, 2);
    EXPECT_EQ(gold(), 50);
    EXPECT_TRUE(toasted(Ln_NoGold));
    l->playGameCallBack(nullptr, 3);
    EXPECT_EQ(driver.findNode(byName(hexagon_names::kClip)), nullptr);
    setGold(100);
    l->playGameCallBack(nullptr, 2);
    EXPECT_EQ(gold(), 0);
    EXPECT_EQ(l->game().offeredCount(), 3);
}

TEST_F(HexagonScreen, ADropOverATakenCellSendsTheShapeBack) {
    store().setBoolForKey(CHexagonLayer::kGuideKey, false);
    store().flush();
    openGame();
    ASSERT_TRUE(placeAny());
    CHexagonLayer* l = layer();
    int taken = -1;
    for (int i = 0; i < hexgame::kBoardCells && taken < 0; ++i)
        if (l->game().board().occupied(i)) taken = i;
    CHexagonGroup* shape = nullptr;
    for (int s = 0; s < 3 && !shape; ++s) shape = l->offeredShape(s);
    ASSERT_NE(shape, nullptr);
    const int slot = shape->slot;
    const int score = l->game().score();
    // The shape's first cell over the taken cell.
    const Vec2 cell = shape->shapeCells()[0]->getPosition();
    const Vec2 touch = shape->home + cell * CHexagonGroup::kOfferScale;
    const Vec2 lifted{shape->home.x, touch.y + 67.5f};
    driver.drag(touch, touch + (l->boardCellWorld(taken) - cell - lifted), 0.2f);
    driver.step(12);
    EXPECT_EQ(l->offeredShape(slot), shape);
    EXPECT_EQ(l->game().score(), score);
    EXPECT_FLOAT_EQ(shape->getScale(), CHexagonGroup::kOfferScale);
    EXPECT_NEAR(shape->getPositionX(), shape->home.x, 0.01);
    EXPECT_NEAR(shape->getPositionY(), shape->home.y, 0.01);
    CHexagonGroup* ghost = shape->shadow();
    ASSERT_NE(ghost, nullptr);
    EXPECT_FALSE(ghost->isVisible());
}

TEST_F(HexagonScreen, AResumedDeadEndEndsAtOnceAndANewGameFromPauseCancelsTheRevive) {
    // Free cells that never touch and only four-cell shapes offered: nothing fits.
    hexgame::HexData d;
    d.canContinue = 1;
    d.score = 30;
    int n = 0;
    for (int i = 0; i < hexgame::kBoardCells; ++i) {
        const hexgame::CellRef c = hexgame::boardCell(i);
        if ((c.row + c.col + std::max(0, c.row - hexgame::kBoardRadius)) % 3 == 0) continue;
        d.mapCells[size_t(n++)] = {c.row, c.col, 4};
    }
    d.offeredShapes = {{{4, 0}, {12, 1}, {24, 2}}};
    const auto bytes = hexgame::encodeHexData(d);
    writeSave({bytes.begin(), bytes.end()});
    store().setBoolForKey(CHexagonLayer::kGuideKey, false);
    store().flush();
    openGame();
    EXPECT_EQ(layer()->game().score(), 30);
    EXPECT_TRUE(layer()->gameOverRunning()) << "a stuck resumed board goes to the game over";
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(hexagon_tags::kPause)));
    driver.step(2);
    // The pause holds the wait: no revive offer comes up over it.
    driver.advance(4.f);
    EXPECT_EQ(child<CPopAlive>(layer()), nullptr);
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(free_pause_tags::kNewGame)));
    driver.step(2);
    driver.advance(3.5f);
    EXPECT_EQ(child<CPopAlive>(layer()), nullptr);
    EXPECT_FALSE(layer()->gameOverRunning());
    EXPECT_TRUE(layer()->game().board().isEmpty());
    EXPECT_TRUE(placeAny());
}

TEST_F(HexagonScreen, PauseAndBackKeys) {
    store().setBoolForKey(CHexagonLayer::kGuideKey, false);
    store().flush();
    openGame();
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(hexagon_tags::kPause)));
    driver.step(2);
    ASSERT_NE(child<CFreePause>(layer()), nullptr);
    EXPECT_FALSE(layer()->shapesTakeTouches());
    driver.pressBack();
    driver.step(2);
    EXPECT_EQ(child<CFreePause>(layer()), nullptr) << "the back key closes the pause popup";
    EXPECT_EQ(sceneTag(), CHexagonScene::kTag);
    EXPECT_TRUE(layer()->shapesTakeTouches());
    driver.pressBack();
    EXPECT_TRUE(waitScene(hall_tags::kScene)) << "then leads back to the hall";
}

// The add and remove props open their overlay without taking gold: back, or the overlay's cancel
// button, closes it at no cost; the confirmation popup closes on back too. Gold spent elsewhere
// while the overlay waits: the tap on a cell shows the no-gold toast and closes the overlay.
TEST_F(HexagonScreen, ThePropOverlayClosesAtNoCostAndPaysOnlyForAChangedCell) {
    store().setBoolForKey(CHexagonLayer::kGuideKey, false);
    store().flush();
    openGame();
    setGold(250);
    auto overlay = [&] { return driver.findNode(byName(hexagon_names::kClip)) != nullptr; };
    auto openOverlay = [&] {
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(hexagon_tags::kPropAddCell)));
        driver.step(2);
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(free_prop_tags::kConfirm)));
        driver.step(2);
        ASSERT_TRUE(overlay());
    };
    // Back on the confirmation: closed, the game goes on.
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(hexagon_tags::kPropAddCell)));
    driver.step(2);
    ASSERT_TRUE(casualPopupOpen(layer()));
    driver.pressBack();
    driver.step(2);
    EXPECT_FALSE(casualPopupOpen(layer()));
    EXPECT_EQ(sceneTag(), CHexagonScene::kTag);

    const std::string closers[] = {"back", "cancel"};
    for (const std::string& how : closers) {
        openOverlay();
        if (how == "back") driver.pressBack();
        else ASSERT_TRUE(driver.tapWidget(byName(hexagon_names::kClipCancel)));
        driver.step(2);
        EXPECT_FALSE(overlay()) << how;
        EXPECT_EQ(gold(), 250) << how;
        EXPECT_EQ(sceneTag(), CHexagonScene::kTag) << how;
        EXPECT_TRUE(layer()->shapesTakeTouches()) << how;
        EXPECT_TRUE(layer()->game().board().isEmpty()) << how;
    }

    openOverlay();
    setGold(40);
    const int centre = hexgame::boardIndex(4, 4);
    driver.tap(layer()->boardCellWorld(centre));
    driver.advance(0.6f);
    EXPECT_TRUE(toasted(Ln_NoGold));
    EXPECT_FALSE(overlay());
    EXPECT_FALSE(layer()->game().board().occupied(centre));
    EXPECT_EQ(gold(), 40);
}

// Back at the dead end never throws the game away: on the revive offer it declines (the game-over
// panel and its reward, as the decline button), and so it does during the wait before the offer.
// Back on the game-over panel then leads to the hall, and the next visit starts afresh.
TEST_F(HexagonScreen, BackAtTheDeadEndDeclinesTheReviveWithItsReward) {
    for (const bool waitForOffer : {true, false}) {
        SCOPED_TRACE(waitForOffer ? "on the offer" : "during the wait");
        const int score = freshGameToTheDeadEnd();
        if (waitForOffer) {
            driver.advance(3.1f);
            ASSERT_NE(child<CPopAlive>(layer()), nullptr);
        } else {
            driver.advance(1.f);
        }
        driver.pressBack();
        driver.step(3);
        EXPECT_EQ(sceneTag(), CHexagonScene::kTag);
        EXPECT_EQ(child<CPopAlive>(layer()), nullptr);
        CFreeOver* over = child<CFreeOver>(driver.runningScene());
        ASSERT_NE(over, nullptr);
        EXPECT_EQ(over->getScore(), score);
        EXPECT_EQ(gold(), score / 100);
        EXPECT_EQ(driver.findNode(byName(hexagon_names::kGameOverPicture)), nullptr)
            << "the dead end's picture goes with the wait";
        driver.advance(4.f);
        EXPECT_EQ(child<CPopAlive>(layer()), nullptr) << "no offer comes after the decline";
        EXPECT_EQ(gold(), score / 100) << "the reward is paid once";
        driver.pressBack();
        ASSERT_TRUE(waitScene(hall_tags::kScene));
        EXPECT_EQ(gold(), score / 100);
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(hall_tags::kHexagon)));
        ASSERT_TRUE(waitScene(CHexagonScene::kTag));
        driver.step(2);
        EXPECT_EQ(layer()->game().score(), 0);
        EXPECT_TRUE(layer()->game().board().isEmpty());
    }
}

// A relaunch at the dead end, before the game-over panel came, does not throw the game away:
// the next visit shows the stuck board and ends it with its reward (and the revive offer when it
// had not been made yet).
TEST_F(HexagonScreen, ARelaunchAtTheDeadEndStillEndsTheGameWithItsReward) {
    for (const bool offerMade : {false, true}) {
        SCOPED_TRACE(offerMade ? "after the offer" : "before the offer");
        const int score = freshGameToTheDeadEnd();
        if (offerMade) {
            driver.advance(3.1f);
            ASSERT_NE(child<CPopAlive>(layer()), nullptr);
        }
        ASSERT_TRUE(savedWith(0));
        relaunchAndReopen();
        EXPECT_EQ(layer()->game().score(), score);
        EXPECT_TRUE(layer()->gameOverRunning());
        driver.advance(3.1f);
        if (!offerMade) {
            ASSERT_NE(child<CPopAlive>(layer()), nullptr) << "the offer not made yet comes";
            ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(pop_alive_tags::kDecline)));
            driver.step(3);
        } else {
            EXPECT_EQ(child<CPopAlive>(layer()), nullptr) << "one offer per game, also across a relaunch";
        }
        ASSERT_NE(child<CFreeOver>(driver.runningScene()), nullptr);
        EXPECT_EQ(gold(), score / 100);
        // Paid once: the next visit starts afresh.
        relaunchAndReopen();
        EXPECT_EQ(layer()->game().score(), 0);
        EXPECT_FALSE(layer()->gameOverRunning());
        EXPECT_EQ(gold(), score / 100);
    }
}

// A cell the add or remove prop changed (and was paid for) is saved at once: a relaunch during
// its animation finds it.
TEST_F(HexagonScreen, APropsCellIsSavedBeforeItsAnimationEnds) {
    store().setBoolForKey(CHexagonLayer::kGuideKey, false);
    store().flush();
    openGame();
    setGold(250);
    const int centre = hexgame::boardIndex(4, 4);
    layer()->playGameCallBack(nullptr, CHexagonLayer::kPropAddCell);
    driver.tap(layer()->boardCellWorld(centre));
    driver.step(2);
    relaunchAndReopen();
    EXPECT_TRUE(layer()->game().board().occupied(centre)) << "added";
    EXPECT_EQ(gold(), 150);
    layer()->playGameCallBack(nullptr, CHexagonLayer::kPropDelCell);
    driver.tap(layer()->boardCellWorld(centre));
    driver.step(2);
    relaunchAndReopen();
    EXPECT_FALSE(layer()->game().board().occupied(centre)) << "removed";
    EXPECT_EQ(gold(), 50);
}

}  // namespace
