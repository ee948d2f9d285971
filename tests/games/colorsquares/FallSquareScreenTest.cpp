// The colour squares game as a player meets it: opened from the hall, its guide, groups turned and
// pushed down with the buttons and the desktop keys until the store is full, the game-over popup
// with its gold, the best score, the control layouts, pause and the back key.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"

#include "app/AppLang.h"
#include "engine/event/Event.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Widget.h"
#include "games/colorsquares/CFallSquareLayer.h"
#include "games/colorsquares/CFallSquareScene.h"
#include "games/colorsquares/FallSquareTags.h"
#include "games/common/CFreeOver.h"
#include "games/common/CasualPopupTags.h"
#include "games/falling/CTetrisPause.h"
#include "games/falling/TetrisTags.h"
#include "persistence/CFileRD.h"
#include "tests/games/CasualGameScreen.h"
#include "tests/support/DiskFaults.h"

using colorsquares::Stage;
using qe::Vec2;
using qe::testing::NodeRef;

namespace {

class FallSquareScreen : public CasualGameScreen {
protected:
    void openGame(bool skipGuide = true) {
        openFromHall(hall_tags::kColorSquares, CFallSquareScene::kTag, 5);
        if (skipGuide) closeGuide(fallsquare_names::kGuide);
    }

    CFallSquareLayer* layer() const {
        qe::Scene* s = driver.runningScene();
        if (!s || s->getTag() != CFallSquareScene::kTag) return nullptr;
        return dynamic_cast<CFallSquareLayer*>(s->getChildByName(fallsquare_names::kLayer));
    }

    std::string atlas(int panel, const char* name) const {
        qe::ui::Widget* p = panel >= 0 ? qe::ui::Helper::seekWidgetByTag(layer(), panel) : nullptr;
        qe::ui::Widget* t = qe::ui::Helper::seekWidgetByName(p ? static_cast<qe::Node*>(p) : layer(), name);
        return t ? qe::testing::Driver::textOf(t).value_or("") : "<none>";
    }

    // Every group dropped with the space key as soon as it may fall; returns the groups dealt.
    int dropUntilOver() {
        for (int frames = 0; frames < 60 * 600 && layer() && !layer()->isOver(); ++frames) {
            if (layer()->well().stage() == Stage::Falling && layer()->runningAnimations() == 0 &&
                layer()->well().groupRow() >= colorsquares::kGroupStartRow - 1)
                driver.pressKey(int(qe::KeyCode::KEY_SPACE));
            driver.step();
        }
        return layer() ? layer()->well().groupsDealt() : 0;
    }

    // Drops `groups` groups and lets each turn end.
    void dropGroups(int groups) {
        for (int g = 0; g < groups && !layer()->isOver(); ++g) {
            driver.pressKey(int(qe::KeyCode::KEY_SPACE));
            driver.waitUntil(
                [&] { return layer()->well().stage() == Stage::Falling && layer()->runningAnimations() == 0; }, 5.f);
            driver.step(2);
        }
    }

    struct Shown {
        std::vector<int> well, store, group;
        int score = 0, groupsDealt = 0, groupRow = 0;
        bool operator==(const Shown&) const = default;
    };
    Shown shown() const {
        Shown s;
        const colorsquares::ColorWell& w = layer()->well();
        for (int r = 0; r < colorsquares::kWellRows; ++r)
            for (int c = 0; c < colorsquares::kColumns; ++c) s.well.push_back(w.well(r, c));
        for (int r = 0; r < colorsquares::kStoreRows; ++r)
            for (int c = 0; c < colorsquares::kColumns; ++c) s.store.push_back(w.store(r, c));
        for (int c = 0; c < colorsquares::kColumns; ++c) s.group.push_back(w.groupColour(c));
        s.score = w.score();
        s.groupsDealt = w.groupsDealt();
        s.groupRow = w.groupRow();
        return s;
    }

    void putSave(const std::vector<uint8_t>& bytes) const {
        CFileRD f(CFallSquareLayer::kSaveFile);
        f.Write(bytes.data(), int(bytes.size()), false);
    }

    bool squaresMatchTheWell() const {
        const CFallSquareLayer* l = layer();
        for (int r = 0; r < colorsquares::kWellRows; ++r)
            for (int c = 0; c < colorsquares::kColumns; ++c) {
                CColorSquare* s = l->squareAt(r, c);
                if ((s != nullptr) != (l->well().well(r, c) != colorsquares::kEmpty)) return false;
            }
        return true;
    }
};

TEST_F(FallSquareScreen, AWholeGameToTheFullStore) {
    openGame(false);
    ASSERT_NE(driver.findNode(byName(fallsquare_names::kGuide)), nullptr) << "the first visit shows the guide";
    EXPECT_TRUE(layer()->isPaused());
    closeGuide(fallsquare_names::kGuide);
    EXPECT_FALSE(layer()->isPaused());
    EXPECT_FALSE(store().getBoolForKey(CFallSquareLayer::kGuideKey, true));
    setGold(7);

    const int groups = dropUntilOver();
    ASSERT_TRUE(layer()->isOver());
    EXPECT_GT(groups, 16);
    EXPECT_EQ(layer()->well().storedRows(), colorsquares::kStoreRows);
    EXPECT_TRUE(squaresMatchTheWell());
    const int score = layer()->well().score();
    EXPECT_GT(score, 0);
    EXPECT_EQ(gold(), 7 + score / 1000);
    EXPECT_EQ(store().getIntegerForKey(CFallSquareLayer::kBestKey, 0), score);
    EXPECT_EQ(atlas(fallsquare_tags::kBestPanel, fallsquare_tags::kScoreText), std::to_string(score));
    EXPECT_TRUE(driver.findNode(byName(fallsquare_names::kWarningLine)) != nullptr);
    CFreeOver* over = child<CFreeOver>(driver.runningScene());
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->getScore(), score);

    driver.advance(1.2f);
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(free_over_tags::kPlayAgain)));
    driver.step(3);
    EXPECT_FALSE(layer()->isOver());
    EXPECT_EQ(layer()->well().score(), 0);
    EXPECT_EQ(layer()->well().storedRows(), 0);
    EXPECT_EQ(layer()->well().groupsDealt(), 1);
    EXPECT_EQ(atlas(fallsquare_tags::kScorePanel, fallsquare_tags::kScoreText), "0");
    EXPECT_EQ(atlas(fallsquare_tags::kBestPanel, fallsquare_tags::kScoreText), std::to_string(score));
    EXPECT_EQ(atlas(-1, fallsquare_tags::kSpeedText), "1");
    EXPECT_TRUE(squaresMatchTheWell());
}

TEST_F(FallSquareScreen, ButtonsAndKeysTurnAndPush) {
    store().setBoolForKey(CFallSquareLayer::kGuideKey, false);
    store().flush();
    openGame();
    CFallSquareLayer* l = layer();
    int colours[colorsquares::kColumns];
    for (int c = 0; c < colorsquares::kColumns; ++c) colours[c] = l->well().groupColour(c);
    // The left button turns once at the press.
    qe::ui::Widget* left = qe::ui::Helper::seekWidgetByName(l, fallsquare_tags::kTurnLeft);
    ASSERT_NE(left, nullptr);
    ASSERT_TRUE(driver.tapWidget(byName(fallsquare_tags::kTurnLeft)));
    EXPECT_EQ(l->well().groupColour(0), colours[1]);
    EXPECT_EQ(l->well().groupColour(5), colours[0]);
    // The right arrow key turns back.
    driver.pressKey(int(qe::KeyCode::KEY_RIGHT_ARROW));
    for (int c = 0; c < colorsquares::kColumns; ++c) EXPECT_EQ(l->well().groupColour(c), colours[c]) << c;
    // Held, the turn repeats every 9th frame: once at the press, again at frames 9 and 18.
    const Vec2 leftAt =
        left->convertToWorldSpace({left->getContentSize().width / 2, left->getContentSize().height / 2});
    driver.press(leftAt);
    driver.step(18);
    driver.release(leftAt);
    driver.step();
    for (int c = 0; c < colorsquares::kColumns; ++c)
        EXPECT_EQ(l->well().groupColour(c), colours[(c + 3) % colorsquares::kColumns]) << c;
    for (int i = 0; i < 3; ++i) driver.pressKey(int(qe::KeyCode::KEY_RIGHT_ARROW));
    // Holding the push button: a row every second frame, far faster than the 0.72 s step.
    const int row = l->well().groupRow();
    qe::ui::Widget* down = nullptr;
    for (const char* name : {fallsquare_tags::kDown0, fallsquare_tags::kDown1}) {
        qe::ui::Widget* w = qe::ui::Helper::seekWidgetByName(l, name);
        if (w && w->isVisible()) down = w;
    }
    ASSERT_NE(down, nullptr);
    const Vec2 at = down->convertToWorldSpace({down->getContentSize().width / 2, down->getContentSize().height / 2});
    driver.press(at);
    driver.step(8);
    EXPECT_LE(l->well().groupRow(), row - 4);
    driver.release(at);
    driver.step();
    const int stopped = l->well().groupRow();
    driver.step(20);
    EXPECT_EQ(l->well().groupRow(), stopped) << "released, the group waits for its step";
}

TEST_F(FallSquareScreen, ControlLayoutsPlaceButtonsAndRowLabels) {
    struct Case {
        int layout;
        bool secondPush;
        bool labelsRight;
    } cases[] = {{0, true, true}, {1, true, false}, {2, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        resetProcessState();
        TetrisConfig::resetInstance();
        TetrisConfig::instance()->setPlayMode(c.layout);
        store().setBoolForKey(CFallSquareLayer::kGuideKey, false);
        store().flush();
        openGame();
        CFallSquareLayer* l = layer();
        int visiblePushes = 0;
        for (const char* name : {fallsquare_tags::kDown0, fallsquare_tags::kDown1}) {
            qe::ui::Widget* w = qe::ui::Helper::seekWidgetByName(l, name);
            ASSERT_NE(w, nullptr);
            visiblePushes += w->isVisible();
        }
        EXPECT_EQ(visiblePushes, c.secondPush ? 2 : 1);
        // Land one group so a row label shows.
        driver.pressKey(int(qe::KeyCode::KEY_SPACE));
        driver.advance(1.5f);
        qe::Node* label = driver.findNode(byName((std::string(fallsquare_names::kRowLabel) + "0").c_str()));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getPositionX() > 360, c.labelsRight);
        driver.shutdown();
        app.reset();
        TetrisConfig::resetInstance();
    }
}

TEST_F(FallSquareScreen, PauseStopsTheFallBackResumesItAndWithNothingOpenSavesAndLeaves) {
    store().setBoolForKey(CFallSquareLayer::kGuideKey, false);
    store().flush();
    openGame();
    driver.pressKey(int(qe::KeyCode::KEY_P));
    driver.step(2);
    ASSERT_NE(child<CTetrisPause>(layer()), nullptr);
    ASSERT_TRUE(layer()->isPaused());
    const int row = layer()->well().groupRow();
    driver.advance(3.f);
    EXPECT_EQ(layer()->well().groupRow(), row) << "nothing falls while paused";
    driver.pressBack();
    driver.step(2);
    EXPECT_EQ(child<CTetrisPause>(layer()), nullptr);
    EXPECT_FALSE(layer()->isPaused());
    driver.advance(2.f);
    EXPECT_LT(layer()->well().groupRow(), row);
    // The pause button, then a new game from the popup.
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(fallsquare_tags::kPause)));
    driver.step(2);
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(tetris_pause_tags::kReplay)));
    driver.step(2);
    EXPECT_FALSE(layer()->isPaused());
    EXPECT_EQ(layer()->well().groupRow(), colorsquares::kGroupStartRow);
    // Going to the background pauses with the popup; the player resumes from it.
    driver.step(5);
    driver.enterBackground();
    driver.enterForeground();
    driver.step(2);
    ASSERT_NE(child<CTetrisPause>(layer()), nullptr);
    EXPECT_TRUE(layer()->isPaused());
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(tetris_pause_tags::kContinue)));
    driver.step(2);
    EXPECT_FALSE(layer()->isPaused());
    // Back with nothing open saves the running game and leaves for the hall; P still pauses.
    driver.step(30);
    const Shown running = shown();
    driver.pressBack();
    ASSERT_TRUE(waitScene(hall_tags::kScene));
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(hall_tags::kColorSquares)));
    ASSERT_TRUE(waitScene(CFallSquareScene::kTag));
    driver.step(2);
    ASSERT_NE(layer()->getChildByName(tetris_tags::kChooseName), nullptr);
    {
        // The key's own frames may move the group a row or two on before it is saved.
        const Shown back = shown();
        EXPECT_EQ(back.well, running.well);
        EXPECT_EQ(back.store, running.store);
        EXPECT_EQ(back.score, running.score);
        EXPECT_EQ(back.groupsDealt, running.groupsDealt);
        EXPECT_LE(back.groupRow, running.groupRow);
        EXPECT_GE(back.groupRow, running.groupRow - 2);
    }
    // Back on the question leaves too; the save stays for the next visit.
    driver.pressBack();
    ASSERT_TRUE(waitScene(hall_tags::kScene));
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(hall_tags::kColorSquares)));
    ASSERT_TRUE(waitScene(CFallSquareScene::kTag));
    driver.step(2);
    ASSERT_NE(layer()->getChildByName(tetris_tags::kChooseName), nullptr);
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(tetris_choose_tags::kContinue)));
    // The guide opened over the game closes on back; the game stays.
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(fallsquare_tags::kHelp)));
    driver.step(2);
    ASSERT_NE(driver.findNode(byName(fallsquare_names::kGuide)), nullptr);
    driver.pressBack();
    driver.step(2);
    EXPECT_EQ(driver.findNode(byName(fallsquare_names::kGuide)), nullptr);
    EXPECT_EQ(sceneTag(), CFallSquareScene::kTag);
    EXPECT_FALSE(layer()->isPaused());
}

TEST_F(FallSquareScreen, ARelaunchOffersTheRunningGameToContinueOrRenew) {
    store().setBoolForKey(CFallSquareLayer::kGuideKey, false);
    store().flush();
    openGame();
    dropGroups(12);
    ASSERT_FALSE(layer()->isOver());
    ASSERT_GT(layer()->well().score(), 0);
    const Shown before = shown();
    // A relaunch (the turn's end saved the game) offers it, paused behind the question.
    relaunch();
    srand48(9);
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(588)));
    ASSERT_TRUE(waitScene(hall_tags::kScene));
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(hall_tags::kColorSquares)));
    ASSERT_TRUE(waitScene(CFallSquareScene::kTag));
    driver.step(2);
    ASSERT_NE(layer()->getChildByName(tetris_tags::kChooseName), nullptr);
    EXPECT_TRUE(layer()->isPaused());
    EXPECT_TRUE(shown() == before);
    EXPECT_TRUE(squaresMatchTheWell());
    EXPECT_EQ(atlas(fallsquare_tags::kScorePanel, fallsquare_tags::kScoreText), std::to_string(before.score));
    driver.advance(2.f);
    EXPECT_EQ(layer()->well().groupRow(), before.groupRow) << "nothing falls behind the question";
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(tetris_choose_tags::kContinue)));
    driver.step(2);
    EXPECT_FALSE(layer()->isPaused());
    dropGroups(2);
    EXPECT_TRUE(squaresMatchTheWell());
    EXPECT_GE(layer()->well().score(), before.score);
    EXPECT_EQ(layer()->well().groupsDealt(), before.groupsDealt + 2);

    // Leaving mid-fall through the pause panel saves where the group is; a new game from the
    // question replaces the save.
    driver.step(40);
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(fallsquare_tags::kPause)));
    driver.step(2);
    const Shown paused = shown();
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(tetris_pause_tags::kHome)));
    ASSERT_TRUE(waitScene(hall_tags::kScene));
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(hall_tags::kColorSquares)));
    ASSERT_TRUE(waitScene(CFallSquareScene::kTag));
    driver.step(2);
    ASSERT_NE(layer()->getChildByName(tetris_tags::kChooseName), nullptr);
    EXPECT_TRUE(shown() == paused);
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(tetris_choose_tags::kNewGame)));
    driver.step(2);
    EXPECT_EQ(layer()->well().score(), 0);
    EXPECT_EQ(layer()->well().storedRows(), 0);
    EXPECT_FALSE(layer()->isPaused());
    relaunch();
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(588)));
    ASSERT_TRUE(waitScene(hall_tags::kScene));
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(hall_tags::kColorSquares)));
    ASSERT_TRUE(waitScene(CFallSquareScene::kTag));
    driver.step(2);
    ASSERT_NE(layer()->getChildByName(tetris_tags::kChooseName), nullptr) << "the new game is saved too";
    EXPECT_EQ(layer()->well().score(), 0);
}

TEST_F(FallSquareScreen, GameOverLeavesNothingToResumeAndADamagedSaveGivesAFreshGame) {
    openGame(false);
    closeGuide(fallsquare_names::kGuide);
    dropUntilOver();
    ASSERT_TRUE(layer()->isOver());
    {
        CFileRD f(CFallSquareLayer::kSaveFile);
        int n = -1;
        f.getConfigLength(n);
        EXPECT_EQ(n, 0) << "game over empties the save";
    }
    relaunch();
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(588)));
    ASSERT_TRUE(waitScene(hall_tags::kScene));
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(hall_tags::kColorSquares)));
    ASSERT_TRUE(waitScene(CFallSquareScene::kTag));
    driver.step(2);
    EXPECT_EQ(layer()->getChildByName(tetris_tags::kChooseName), nullptr);
    EXPECT_FALSE(layer()->isPaused());
    EXPECT_EQ(layer()->well().score(), 0);

    // Damaged records: a fresh game, no question, and a log line that says why.
    std::vector<std::vector<uint8_t>> damaged = {std::vector<uint8_t>(colorsquares::kSaveLength, 0x7F),
                                                 std::vector<uint8_t>(7, 1), std::vector<uint8_t>(5000, 0)};
    std::vector<uint8_t> wrongColour(colorsquares::kSaveLength, 0xFF);
    wrongColour[0] = 1;
    wrongColour[1] = wrongColour[2] = wrongColour[3] = 0;
    damaged.push_back(wrongColour);
    for (const auto& bytes : damaged) {
        SCOPED_TRACE(bytes.size());
        std::vector<std::string> lines;
        qe::setLogSink([&](qe::LogLevel, std::string_view line) { lines.emplace_back(line); });
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(fallsquare_tags::kPause)));
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(tetris_pause_tags::kHome)));
        ASSERT_TRUE(waitScene(hall_tags::kScene));
        driver.advance(1.5f);
        putSave(bytes);
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(hall_tags::kColorSquares)));
        ASSERT_TRUE(waitScene(CFallSquareScene::kTag));
        driver.step(2);
        qe::setLogSink(nullptr);
        EXPECT_EQ(layer()->getChildByName(tetris_tags::kChooseName), nullptr);
        EXPECT_FALSE(layer()->isPaused());
        EXPECT_EQ(layer()->well().score(), 0);
        EXPECT_EQ(layer()->well().storedRows(), 0);
        bool said = false;
        for (const std::string& l : lines) said |= l.find(CFallSquareLayer::kSaveFile) != std::string::npos;
        EXPECT_TRUE(said) << ::testing::PrintToString(lines);
    }
}

// The panel titles and the row depths were drawn at about 20 units, hard to read beside the well.
TEST_F(FallSquareScreen, PanelTitlesAndRowNumbersAreLargeEnoughToRead) {
    store().setBoolForKey(CFallSquareLayer::kGuideKey, false);
    store().flush();
    openGame();
    dropGroups(1);
    auto shownHeight = [](qe::Node* n) {
        const qe::Vec2 lo = n->convertToWorldSpace({0, 0});
        const qe::Vec2 hi = n->convertToWorldSpace({n->getContentSize().width, n->getContentSize().height});
        return hi.y - lo.y;
    };
    qe::Node* label = driver.findNode(byName((std::string(fallsquare_names::kRowLabel) + "0").c_str()));
    ASSERT_NE(label, nullptr);
    EXPECT_GE(shownHeight(label), 32.f);
    for (int panel : {fallsquare_tags::kBestPanel, fallsquare_tags::kScorePanel}) {
        qe::ui::Widget* p = qe::ui::Helper::seekWidgetByTag(layer(), panel);
        ASSERT_NE(p, nullptr);
        qe::Node* title = nullptr;
        for (qe::Node* n : p->getChildren())
            if (n->getName() != fallsquare_tags::kScoreText) title = n;
        ASSERT_NE(title, nullptr);
        EXPECT_GE(shownHeight(title), 40.f) << panel;
    }
}

// On a full disk the game says once that it could not save and keeps the last good save.
TEST_F(FallSquareScreen, AFullDiskIsToldOnceAndTheLastGoodSaveStays) {
    store().setBoolForKey(CFallSquareLayer::kGuideKey, false);
    store().flush();
    openGame();
    dropGroups(3);
    waitReal([] { return false; }, 0.1);  // the background writer
    const Shown saved = shown();
    {
        testsupport::FileSizeLimit full(64);
        dropGroups(4);
        waitReal([&] { return toastCount() > 0; }, 2.0);
        driver.step(2);
        waitReal([] { return false; }, 0.1);
        driver.step(2);
    }
    const auto said = toasts();
    EXPECT_EQ(std::count(said.begin(), said.end(), std::string(Ln_SaveFailed)), 1) << ::testing::PrintToString(said);
    // The file still holds the game as it was before the disk filled up.
    CFileRD f(CFallSquareLayer::kSaveFile);
    char* buffer = nullptr;
    int length = 0;
    ASSERT_TRUE(f.Read(buffer, length));
    colorsquares::SavedWell kept;
    EXPECT_TRUE(colorsquares::decodeSavedWell(reinterpret_cast<const uint8_t*>(buffer), size_t(length), kept));
    CFileRD::ReleaseBuff(buffer);
    EXPECT_EQ(kept.score, saved.score);
    EXPECT_EQ(kept.groupsDealt, saved.groupsDealt);
}

}  // namespace
