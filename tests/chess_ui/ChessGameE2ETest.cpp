// Whole xiangqi games played through the headless driver, the way a player plays them: the
// application starts, the start menu opens the board, touches move pieces, the computer answers
// from its worker thread, games end, save files are written and resumed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "app/AppEntry.h"
#include "app/SoundManager.h"
#include "chess_ui/PlayUIWs.h"
#include "economy/MyUserHelper.h"
#include "engine/core/Clock.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Driver.h"
#include "persistence/LockManager.h"
#include "persistence/SaveFileManager.h"
#include "rules/Notation.h"
#include "rules/PositionStructMD.h"
#include "search/SearchEngineWsMD.h"
#include "search/SearchState.h"
#include "tests/chess_ui/SavedGameFixture.h"

using qe::testing::Driver;
using qe::testing::NodeRef;

namespace {

NodeRef tagRef(int tag) { return NodeRef::ofTag(tag); }

int square(const char* iccs) {  // "h2" -> board square
    int col = iccs[0] - 'a' + 3;
    int row = 12 - (iccs[1] - '0');
    return row * 16 + col;
}

class ChessGame : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/qelvar-chess-XXXXXX";
        dir = mkdtemp(tmpl);
        qe::FileUtils::getInstance().setWritablePath(dir);
        resetProcessState();
        // Short budgets keep the suite fast; the weakest level answers in milliseconds.
        qe::SettingsStore::getInstance().setIntegerForKey("playMode", 1);
        qe::SettingsStore::getInstance().setBoolForKey("firststart", true);  // no first-game guide
        qe::SettingsStore::getInstance().flush();
    }

    void TearDown() override {
        driver.shutdown();
        app.reset();
        resetProcessState();
        std::filesystem::remove_all(dir);
    }

    static void resetProcessState() {
        qe::SettingsStore::resetInstance();
        SaveFileManager::resetInstance();
        LockManager::resetInstance();
        ns_common::MyUserHelper::resetInstance();
        SoundManager::getInstance()->reload();
        g_nPlayModel = 0;
    }

    void launch() {
        AppOptions options;
        options.headless = true;
        options.dataDir = dir;
        app = createAppDelegate(options);
        Driver::Options o;
        o.realtime = true;  // the computer thinks on a real thread
        ASSERT_TRUE(driver.start(*app, o));
        ASSERT_TRUE(driver.waitUntil([&] { return sceneTag() == 0; }, 2.f));
    }

    int sceneTag() const {
        qe::Scene* s = driver.runningScene();
        return s ? s->getTag() : -1;
    }

    PlayUIWs* play() const {
        qe::Scene* s = driver.runningScene();
        if (!s || s->getTag() != 1) return nullptr;
        return dynamic_cast<PlayUIWs*>(s->getChildByTag(0));
    }

    void openGame(int buttonTag) {
        ASSERT_TRUE(driver.tapWidget(tagRef(buttonTag)));
        ASSERT_TRUE(driver.waitUntil([&] { return play() != nullptr; }, 3.f)) << "the board did not open";
        driver.advance(0.5f);
    }

    // Design point of a board square as the player sees it: the piece layer's own turn (when the
    // human plays black) carries the square to the other side of the screen.
    qe::Vec2 pointOf(int sq) {
        return play()->getPieceLayer()->convertToWorldSpace(chessboard::indexToPos(sq));
    }

    void humanMove(const char* iccs) {
        driver.tap(pointOf(square(iccs)));
        driver.tap(pointOf(square(iccs + 2)));
    }

    bool waitForHumanTurn(float seconds) {
        return driver.waitUntil(
            [&] {
                PlayUIWs* p = play();
                return p && p->curRole()->isHuman() && !p->isComputerThinking() && p->getSlidingMove() == nullptr;
            },
            seconds);
    }

    void writeSavedGame(const char* fen, int level) {
        std::string error;
        ASSERT_TRUE(::writeSavedGame(fen, 3, &error)) << error;
        qe::SettingsStore::getInstance().setIntegerForKey("playMode", level);
        qe::SettingsStore::getInstance().flush();
    }

    // The human opens with the central cannon and waits for the computer's answer.
    void playOpeningAndAnswer() {
        humanMove("h2e2");
        ASSERT_TRUE(driver.waitUntil([&] { return play()->getUndoStack().size() == 2; }, 20.f))
            << "the computer did not answer";
        ASSERT_TRUE(waitForHumanTurn(5.f));
    }

    bool fileExists(const std::string& name) const { return std::filesystem::exists(dir + "/" + name); }

    std::string dir;
    std::unique_ptr<qe::ApplicationDelegate> app;
    Driver driver;
};

TEST_F(ChessGame, HumanMovesAndTheComputerAnswers) {
    launch();
    openGame(75);
    ASSERT_EQ(play()->getUndoStack().size(), 0u);
    humanMove("h2e2");  // central cannon
    ASSERT_TRUE(driver.waitUntil([&] { return play()->getUndoStack().size() == 1; }, 3.f)) << "the move was not made";
    ASSERT_TRUE(waitForHumanTurn(20.f)) << "the computer did not answer";
    EXPECT_EQ(play()->getUndoStack().size(), 2u);
    EXPECT_EQ(play()->getPosStruct()->side, 0);
    EXPECT_TRUE(fileExists("curChessInfo.dat")) << "the game is saved after every move";
}

TEST_F(ChessGame, MateEndsTheGameWithTheResultPanel) {
    // Red to move mates with the rook from b1 to b9 (rooks on ranks 8 and 9).
    writeSavedGame("4k4/R8/9/9/9/9/9/9/1R7/3K5 w", 1);
    launch();
    openGame(75);
    humanMove("b1b9");
    ASSERT_TRUE(driver.waitUntil([&] { return driver.findTouchableWidget(tagRef(10)) != nullptr; }, 3.f))
        << "the mate panel opens";
    EXPECT_TRUE(play()->getSearchEngineWs()->getGameOver());
    ASSERT_TRUE(driver.tapWidget(tagRef(10))) << "the mate panel offers to confirm";
    ASSERT_TRUE(driver.waitUntil([&] { return play()->getChildByTag(126) != nullptr; }, 3.f));
    EXPECT_EQ(play()->getGameResult(), 1);
    EXPECT_EQ(driver.labelText(tagRef(68)).value_or(""), "1") << "the mover's steps plus one";
    EXPECT_FALSE(fileExists("curChessInfo.dat")) << "a finished game leaves no save";
    persistence::HeroRankTable rank = SaveFileManager::getInstance()->readHeroRankInfo();
    EXPECT_EQ(rank[0], 1) << "level 1 row counts the win";
}

TEST_F(ChessGame, UndoAfterTheComputerAnsweredTakesBothMovesBack) {
    launch();
    openGame(75);
    playOpeningAndAnswer();
    ASSERT_TRUE(driver.tapWidget(tagRef(50)));
    ASSERT_TRUE(driver.waitUntil([&] { return play()->getUndoStack().empty(); }, 3.f));
    driver.advance(1.5f);
    PositionStructMD start;
    start.Startup(nullptr);
    for (int sq = 0; sq < 256; ++sq) ASSERT_EQ(play()->getPosStruct()->ucpcSquares[sq], start.ucpcSquares[sq]) << sq;
    EXPECT_EQ(play()->getPosStruct()->side, 0);
    EXPECT_EQ(play()->getUndoLimit(), 1) << "one of the two daily undos is used";
}

TEST_F(ChessGame, ResumesTheSavedGameAfterARelaunch) {
    launch();
    openGame(75);
    playOpeningAndAnswer();
    uint8_t before[256];
    std::copy(std::begin(play()->getPosStruct()->ucpcSquares), std::end(play()->getPosStruct()->ucpcSquares), before);
    driver.shutdown();
    app.reset();
    resetProcessState();

    launch();
    ASSERT_TRUE(driver.tapWidget(tagRef(75)));
    // A move was made in the saved game: the continue-or-new question comes first.
    ASSERT_TRUE(driver.waitUntil([&] { return driver.findTouchableWidget(tagRef(6)) != nullptr; }, 3.f));
    ASSERT_TRUE(driver.tapWidget(tagRef(6)));
    ASSERT_TRUE(driver.waitUntil([&] { return play() != nullptr; }, 3.f));
    for (int sq = 0; sq < 256; ++sq) EXPECT_EQ(play()->getPosStruct()->ucpcSquares[sq], before[sq]) << sq;
    EXPECT_EQ(play()->getUndoStack().size(), 2u);
}

TEST_F(ChessGame, TwoPlayersMoveInTurn) {
    launch();
    openGame(80);
    humanMove("h2e2");
    ASSERT_TRUE(driver.waitUntil([&] { return play()->getUndoStack().size() == 1; }, 3.f));
    driver.advance(0.2f);
    humanMove("h7e7");
    ASSERT_TRUE(driver.waitUntil([&] { return play()->getUndoStack().size() == 2; }, 3.f));
    EXPECT_FALSE(play()->isComputerThinking());
    EXPECT_EQ(play()->getModelName(), "Level_renren");
}

TEST_F(ChessGame, BackKeyWhileTheComputerThinksReturnsToTheStartMenu) {
    qe::SettingsStore::getInstance().setIntegerForKey("playMode", 7);
    qe::SettingsStore::getInstance().flush();
    launch();
    openGame(75);
    humanMove("i0i1");  // out of the book: the strongest level thinks for seconds
    ASSERT_TRUE(driver.waitUntil([&] { return play()->isComputerThinking(); }, 3.f));
    driver.pressBack();
    ASSERT_TRUE(driver.waitUntil([&] { return sceneTag() == 0; }, 5.f));
}

// The real clock moved by whole days: what a player sees when coming back the next day.
class DayOffsetClock : public qe::Clock {
public:
    explicit DayOffsetClock(int days) : offset(int64_t(days) * 86400) {}
    int64_t monotonicMs() const override { return real.monotonicMs(); }
    int64_t wallSeconds() const override { return real.wallSeconds() + offset; }

private:
    qe::SystemClock real;
    int64_t offset;
};

TEST_F(ChessGame, UndoWhileTheComputerThinksTakesBackOnlyTheHumanMove) {
    qe::SettingsStore::getInstance().setIntegerForKey("playMode", 7);
    qe::SettingsStore::getInstance().flush();
    launch();
    openGame(75);
    humanMove("i0i1");
    ASSERT_TRUE(driver.waitUntil([&] { return play()->isComputerThinking(); }, 3.f));
    ASSERT_TRUE(driver.tapWidget(tagRef(50)));
    ASSERT_TRUE(driver.waitUntil([&] { return !play()->isComputerThinking() && play()->getUndoStack().empty(); }, 5.f))
        << "the search stops and the move is taken back";
    ASSERT_TRUE(waitForHumanTurn(3.f));
    driver.advance(1.f);
    EXPECT_EQ(play()->getPosStruct()->side, 0) << "the human is to move again";
    EXPECT_EQ(play()->getPosStruct()->ucpcSquares[square("i0")], 8 + 4) << "the rook is back home";
}

TEST_F(ChessGame, DailyLimitsComeBackOnANewDay) {
    launch();
    openGame(75);
    playOpeningAndAnswer();
    ASSERT_TRUE(driver.tapWidget(tagRef(50)));
    ASSERT_TRUE(driver.waitUntil([&] { return play()->getUndoStack().empty(); }, 3.f));
    EXPECT_EQ(play()->getUndoLimit(), 1);

    driver.enterBackground();
    driver.enterForeground();
    EXPECT_EQ(play()->getUndoLimit(), 1) << "the same day keeps what was used";

    driver.enterBackground();
    qe::Clock::install(std::make_shared<DayOffsetClock>(1));
    driver.enterForeground();
    qe::Clock::install(nullptr);
    EXPECT_EQ(play()->getUndoLimit(), 2) << "a new day restores the remote allowance";
    EXPECT_EQ(play()->getUndoedLimit(), 0);
}

TEST_F(ChessGame, HintPlaysTheHumanMoveThenTheComputerAnswers) {
    launch();
    openGame(75);
    ASSERT_TRUE(driver.tapWidget(tagRef(38)));
    ASSERT_TRUE(driver.waitUntil([&] { return play()->getUndoStack().size() >= 1; }, 20.f)) << "the hint was played";
    EXPECT_EQ(play()->getUndoStack().front().side, 0) << "for the human's side";
    ASSERT_TRUE(driver.waitUntil([&] { return play()->getUndoStack().size() == 2; }, 20.f)) << "the computer answered";
    EXPECT_EQ(play()->getHintLimit(), 1);
    EXPECT_EQ(g_nLevel.load(), 1) << "the stronger hint engine was only borrowed";
}

TEST_F(ChessGame, LevelChosenWhileTheComputerThinksTakesEffectAfterItsMove) {
    qe::SettingsStore::getInstance().setIntegerForKey("playMode", 5);
    qe::SettingsStore::getInstance().flush();
    launch();
    openGame(75);
    humanMove("i0i1");
    ASSERT_TRUE(driver.waitUntil([&] { return play()->isComputerThinking(); }, 3.f));
    EXPECT_FALSE(play()->isLevelChange(6)) << "the change waits for the running search";
    EXPECT_TRUE(g_bChangeLevel.load());
    ASSERT_TRUE(driver.waitUntil([&] { return play()->getUndoStack().size() == 2; }, 30.f));
    ASSERT_TRUE(waitForHumanTurn(5.f));
    EXPECT_FALSE(g_bChangeLevel.load());
    EXPECT_NE(dynamic_cast<PositionStructSP*>(play()->getPosStruct()), nullptr) << "level 6 plays on the SP position";
    EXPECT_EQ(play()->getPosStruct()->ucpcSquares[square("i1")], 8 + 4) << "same pieces after the switch";
}

TEST_F(ChessGame, PlayingBlackTurnsTheBoardAndTheComputerOpens) {
    launch();
    openGame(75);
    ASSERT_TRUE(driver.tapWidget(tagRef(94)));  // the level button opens the setup panel
    ASSERT_TRUE(driver.waitUntil([&] { return play()->getChildByTag(124) != nullptr; }, 2.f));
    ASSERT_TRUE(driver.tapWidget(tagRef(85)));  // open the sides panel
    ASSERT_TRUE(driver.tapWidget(tagRef(98))) << "red side";
    EXPECT_EQ(play()->getRedChessRole()->getRoleKind(), 1) << "both sides to the computer is refused";
    ASSERT_TRUE(driver.tapWidget(tagRef(81)));  // black becomes human
    ASSERT_TRUE(driver.tapWidget(tagRef(98)));  // now red may become the computer
    ASSERT_TRUE(driver.tapWidget(tagRef(123)));  // hide the sides panel
    ASSERT_TRUE(driver.tapWidget(tagRef(83)));   // close: the choice reaches the game
    ASSERT_TRUE(driver.waitUntil([&] { return play()->getUndoStack().size() == 1; }, 20.f)) << "the computer opens as red";
    EXPECT_TRUE(play()->getRoateChess());
    ASSERT_TRUE(waitForHumanTurn(5.f));
    humanMove("h7e7");
    ASSERT_TRUE(driver.waitUntil([&] { return play()->getUndoStack().size() >= 2; }, 3.f)) << "black's move by touch";
    EXPECT_EQ(play()->getUndoStack()[1].side, 1);
}

TEST_F(ChessGame, RandomTouchesNeverBreakTheGame) {
    launch();
    openGame(75);
    std::mt19937 rng(20261223);
    std::uniform_real_distribution<float> x(0.f, 720.f), y(0.f, 1280.f);
    size_t movesSeen = 0;
    for (int i = 0; i < 300; ++i) {
        if (!play()) {
            // A tap reached the back button or a panel left the game: go back in, as a player
            // would (answering "new game" when the continue-or-new question comes up).
            driver.advance(0.5f);
            if (sceneTag() == 0 && driver.findTouchableWidget(tagRef(7)))
                driver.tapWidget(tagRef(7));
            else if (sceneTag() == 0)
                driver.tapWidget(tagRef(75));
            driver.advance(0.5f);
            continue;
        }
        if (i % 97 == 96) {
            driver.pressBack();
            driver.advance(0.5f);
            continue;
        }
        // Mostly board points, so pieces get picked up and moved; the rest land anywhere.
        if (rng() % 10 < 7) {
            int sq = (3 + int(rng() % 10)) * 16 + 3 + int(rng() % 9);
            driver.tap(pointOf(sq));
        } else {
            driver.tap(qe::Vec2{x(rng), y(rng)});
        }
        driver.step(2);
        PlayUIWs* p = play();
        if (!p || p->isComputerThinking()) continue;
        const PositionStructMD* pos = p->getPosStruct();
        int kings = 0;
        for (int sq = 0; sq < 256; ++sq) kings += (pos->ucpcSquares[sq] & 7) == 0 && pos->ucpcSquares[sq] != 0;
        ASSERT_EQ(kings, 2) << "both kings stay on the board";
        movesSeen = std::max(movesSeen, p->getUndoStack().size());
    }
    EXPECT_GT(movesSeen, 0u) << "the random taps played some moves";
}

}  // namespace
