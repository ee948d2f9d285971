// Whole xiangqi games played through the headless driver, the way a player plays them: the
// application starts, the start menu opens the board, touches move pieces, the computer answers
// from its worker thread, games end, save files are written and resumed.
#include "challenge/MenuTags.h"
#include "challenge/ReputationTags.h"
#include "challenge/SetUpLayer.h"
#include "engine/event/Event.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Widget.h"
#include "host/ui/ScenePresenter.h"
#include "rules/Notation.h"
#include "tests/chess_ui/ChessGameFixture.h"

namespace {

using namespace chessgame;

TEST_F(ChessGame, HumanMovesAndTheComputerAnswers) {
    launch();
    openGame(startui_tags::kComputerGame);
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
    openGame(startui_tags::kComputerGame);
    humanMove("b1b9");
    ASSERT_TRUE(
        driver.waitUntil([&] { return driver.findTouchableWidget(tagRef(kill_tags::kAccept)) != nullptr; }, 3.f))
        << "the mate panel opens";
    EXPECT_TRUE(play()->getSearchEngineWs()->getGameOver());
    ASSERT_TRUE(driver.tapWidget(tagRef(kill_tags::kAccept))) << "the mate panel offers to confirm";
    ASSERT_TRUE(driver.waitUntil([&] { return play()->getChildByTag(playui_tags::kResultPanel) != nullptr; }, 3.f));
    EXPECT_EQ(play()->getGameResult(), 1);
    EXPECT_EQ(driver.labelText(tagRef(gameover_tags::kSteps)).value_or(""), "1") << "the mover's steps plus one";
    EXPECT_FALSE(fileExists("curChessInfo.dat")) << "a finished game leaves no save";
    persistence::HeroRankTable rank = SaveFileManager::getInstance()->readHeroRankInfo();
    EXPECT_EQ(rank[0], 1) << "level 1 row counts the win";
}

// What one run of the application counted (the run of finished games that times the rating
// dialog) ends with it: the first game a new run finishes shows its result panel.
TEST_F(ChessGame, ANewRunStartsItsOwnCountOfFinishedGames) {
    auto mateOnce = [&] {
        writeSavedGame("4k4/R8/9/9/9/9/9/9/1R7/3K5 w", 1);
        launch();
        ASSERT_TRUE(driver.tapWidget(tagRef(startui_tags::kComputerGame)));
        // After a run that moved, the continue-or-new question comes first.
        ASSERT_TRUE(driver.waitUntil(
            [&] { return play() != nullptr || driver.findTouchableWidget(tagRef(newgame_tags::kContinue)); }, 3.f));
        if (!play()) {
            ASSERT_TRUE(driver.tapWidget(tagRef(newgame_tags::kContinue)));
        }
        ASSERT_TRUE(driver.waitUntil([&] { return play() != nullptr; }, 3.f));
        driver.advance(0.5f);
        humanMove("b1b9");
        ASSERT_TRUE(
            driver.waitUntil([&] { return driver.findTouchableWidget(tagRef(kill_tags::kAccept)) != nullptr; }, 3.f));
        ASSERT_TRUE(driver.tapWidget(tagRef(kill_tags::kAccept)));
        ASSERT_TRUE(driver.waitUntil([&] { return play()->getChildByTag(playui_tags::kResultPanel) != nullptr; }, 3.f))
            << "the result panel, not the rating dialog, ends the run's first game";
    };
    mateOnce();
    stopApp();
    mateOnce();
}

// A quit at the mate panel keeps the game's end: the result is on the statistics row and the
// mated position is no saved game to come back to (a loser cannot dodge the loss, a winner need
// not mate again).
struct QuitAtMate {
    const char* fen;
    const char* humanMove;
    int column;  // of the level-1 row: 0 wins, 1 losses
};
class QuitAtTheMatePanel : public ChessGame, public ::testing::WithParamInterface<QuitAtMate> {
protected:
    // The game is opened on fen and played to the mate panel.
    void reachTheMatePanel(const QuitAtMate& c) {
        writeSavedGame(c.fen, 1);
        launch();
        openGame(startui_tags::kComputerGame);
        humanMove(c.humanMove);
        ASSERT_TRUE(
            driver.waitUntil([&] { return driver.findTouchableWidget(tagRef(kill_tags::kAccept)) != nullptr; }, 20.f))
            << "the mate panel opens";
    }
};

TEST_P(QuitAtTheMatePanel, KeepsTheResult) {
    const QuitAtMate& c = GetParam();
    reachTheMatePanel(c);
    // The process is killed at the panel.
    driver.enterBackground();
    stopApp();
    persistence::HeroRankTable rank = SaveFileManager::getInstance()->readHeroRankInfo();
    EXPECT_EQ(rank[c.column], 1) << "the result is on the level-1 row";
    EXPECT_EQ(rank[1 - c.column], 0);
    EXPECT_FALSE(fileExists("curChessInfo.dat")) << "the finished game is no saved game";
}

INSTANTIATE_TEST_SUITE_P(WinAndLoss, QuitAtTheMatePanel,
                         ::testing::Values(
                             // Red (the player) mates with the rook from b1 to b9.
                             QuitAtMate{"4k4/R8/9/9/9/9/9/9/1R7/3K5 w", "b1b9", 0},
                             // A pawn step, then black's rook mates on red's back rank from b2.
                             QuitAtMate{"3k5/9/9/9/9/9/8P/1r7/r8/4K4 w", "i3i4", 1}),
                         [](const auto& info) { return info.param.column == 0 ? "Won" : "Lost"; });

TEST_F(QuitAtTheMatePanel, TakingTheMateBackTakesTheLossBack) {
    reachTheMatePanel(QuitAtMate{"3k5/9/9/9/9/9/8P/1r7/r8/4K4 w", "i3i4", 1});
    EXPECT_EQ(SaveFileManager::getInstance()->readHeroRankInfo()[1], 1) << "the loss is on record at the mate";
    ASSERT_TRUE(driver.tapWidget(tagRef(kill_tags::kUndo)));
    ASSERT_TRUE(driver.waitUntil([&] { return play()->isSettled(); }, 5.f));
    ASSERT_TRUE(waitForHumanTurn(5.f));
    EXPECT_TRUE(play()->getUndoStack().empty()) << "both moves are taken back";
    EXPECT_EQ(SaveFileManager::getInstance()->readHeroRankInfo()[1], 0) << "the game goes on: no loss";
    EXPECT_TRUE(fileExists("curChessInfo.dat")) << "the game is saved again";
}

// Two players on one device: the result names the colour that won, never "you".
struct ColourResult {
    const char* fen;
    const char* mate;
    const char* title;
    const char* line;
};
class TwoPlayerResult : public ChessGame, public ::testing::WithParamInterface<ColourResult> {};

TEST_P(TwoPlayerResult, NamesTheWinningColour) {
    const ColourResult& c = GetParam();
    writeSavedGame(c.fen, 1, true);
    launch();
    openGame(startui_tags::kTwoPlayers);
    ASSERT_TRUE(play()->isPlayers());
    humanMove(c.mate);
    ASSERT_TRUE(
        driver.waitUntil([&] { return driver.findTouchableWidget(tagRef(kill_tags::kAccept)) != nullptr; }, 3.f));
    ASSERT_TRUE(driver.tapWidget(tagRef(kill_tags::kAccept)));
    // Every second finished game of a run asks for a rating first.
    NodeRef later;
    later.name = reputation_tags::kCancel;
    driver.advance(0.5f);
    if (driver.findTouchableWidget(later)) {
        ASSERT_TRUE(driver.tapWidget(later));
    }
    ASSERT_TRUE(driver.waitUntil([&] { return play()->getChildByTag(playui_tags::kResultPanel) != nullptr; }, 3.f));
    NodeRef title;
    title.name = gameover_tags::kTitleName;
    auto* pic = dynamic_cast<qe::ui::ImageView*>(driver.findNode(title));
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->getTextureFile(), c.title);
    NodeRef verdict;
    verdict.name = gameover_tags::kVerdictName;
    EXPECT_EQ(driver.labelText(verdict).value_or(""), c.line);
    EXPECT_FALSE(driver.findTouchableWidget(tagRef(gameover_tags::kNext))) << "no next level for two players";
    // The result lands in the two players' own row, never in a puzzle catalogue's.
    const persistence::HeroRankTable rank = SaveFileManager::getInstance()->readHeroRankInfo();
    const bool redWon = std::string(c.title) == "gameover/redwin.png";
    const size_t row = size_t(persistence::kHeroRankTwoPlayersRow) * 3;
    EXPECT_EQ(rank[row], redWon ? 1 : 0);
    EXPECT_EQ(rank[row + 1], redWon ? 0 : 1);
    for (size_t i = 7 * 3; i < 10 * 3; ++i) EXPECT_EQ(rank[i], 0) << "puzzle statistics cell " << i;
}

INSTANTIATE_TEST_SUITE_P(BothColours, TwoPlayerResult,
                         ::testing::Values(ColourResult{"4k4/R8/9/9/9/9/9/9/1R7/3K5 w", "b1b9", "gameover/redwin.png",
                                                        "红方胜 · Red wins"},
                                           ColourResult{"3k5/1r7/9/9/9/9/9/9/r8/4K4 b", "b8b0", "gameover/blackwin.png",
                                                        "黑方胜 · Black wins"}));

// Back on the guide before the first game closes the guide; on the start menu it asks to exit,
// and the question answers Escape (stay) and Return (leave).
TEST_F(ChessGame, BackClosesTheFirstGameGuideAndTheExitDialogAnswersKeys) {
    qe::SettingsStore::getInstance().setBoolForKey("firststart", false);
    qe::SettingsStore::getInstance().flush();
    launch();
    NodeRef exitDialog;
    exitDialog.name = host::kExitDialogNodeName;
    ASSERT_TRUE(driver.tapWidget(tagRef(startui_tags::kComputerGame)));
    driver.advance(0.3f);
    ASSERT_NE(driver.findNode(tagRef(startui_tags::kFirstGameGuide)), nullptr) << "the first game opens the guide";
    driver.pressBack();
    driver.advance(0.3f);
    EXPECT_EQ(driver.findNode(tagRef(startui_tags::kFirstGameGuide)), nullptr) << "back closes the guide";
    EXPECT_EQ(driver.findNode(exitDialog), nullptr) << "and does not ask to exit";
    EXPECT_EQ(sceneTag(), startui_tags::kStartScene);

    driver.pressBack();
    driver.advance(0.2f);
    ASSERT_NE(driver.findNode(exitDialog), nullptr) << "back on the start menu asks to exit";
    driver.pressKey(int(qe::EventKeyboard::KeyCode::KEY_ESCAPE));
    driver.advance(0.2f);
    EXPECT_EQ(driver.findNode(exitDialog), nullptr) << "Escape cancels";
    EXPECT_FALSE(qe::Director::getInstance()->isEnding());

    driver.pressBack();
    driver.advance(0.2f);
    ASSERT_NE(driver.findNode(exitDialog), nullptr);
    driver.pressKey(int(qe::EventKeyboard::KeyCode::KEY_RETURN));
    EXPECT_TRUE(qe::Director::getInstance()->isEnding()) << "Return confirms";
}

TEST_F(ChessGame, HintAndUndoLookDisabledOnTheComputersTurn) {
    launch();
    openGame(startui_tags::kComputerGame);
    auto grey = [&](int tag) {
        qe::Node* n = driver.findNode(tagRef(tag));
        return n && n->getColor().r < 200;
    };
    EXPECT_FALSE(grey(playui_tags::kHintButton));
    humanMove("h2e2");
    ASSERT_TRUE(driver.waitUntil([&] { return play()->getUndoStack().size() == 1; }, 3.f));
    if (play()->getUndoStack().size() == 1 && play()->curRole()->isComputer()) {
        EXPECT_TRUE(grey(playui_tags::kHintButton));
        EXPECT_TRUE(grey(playui_tags::kUndoButton));
    }
    ASSERT_TRUE(driver.waitUntil([&] { return play()->getUndoStack().size() == 2; }, 20.f));
    ASSERT_TRUE(waitForHumanTurn(5.f));
    EXPECT_FALSE(grey(playui_tags::kHintButton));
    EXPECT_FALSE(grey(playui_tags::kUndoButton));
}

TEST_F(ChessGame, UndoAfterTheComputerAnsweredTakesBothMovesBack) {
    launch();
    openGame(startui_tags::kComputerGame);
    playOpeningAndAnswer();
    ASSERT_TRUE(driver.tapWidget(tagRef(playui_tags::kUndoButton)));
    ASSERT_TRUE(driver.waitUntil([&] { return play()->getUndoStack().empty(); }, 3.f));
    driver.advance(1.5f);
    PositionStructMD start;
    start.Startup(nullptr);
    for (int sq = 0; sq < 256; ++sq) ASSERT_EQ(play()->getPosStruct()->ucpcSquares[sq], start.ucpcSquares[sq]) << sq;
    EXPECT_EQ(play()->getPosStruct()->side, 0);
    EXPECT_EQ(play()->getUndoLimit(), 1) << "one of the two daily undos is used";
}

// After an undo the last-move frames mark the move now last on the board, or nothing at all.
TEST_F(ChessGame, UndoMovesTheLastMoveFramesBack) {
    launch();
    openGame(startui_tags::kComputerGame);
    playOpeningAndAnswer();
    _move_pccapture answer = play()->getUndoStack().back();
    humanMove("b0c2");
    ASSERT_TRUE(driver.waitUntil([&] { return play()->getUndoStack().size() == 4; }, 20.f));
    ASSERT_TRUE(waitForHumanTurn(5.f));
    auto framedAt = [&](const qe::Sprite* frame, int sq) {
        if (!frame) return false;
        qe::Vec2 d =
            frame->getPosition() - PieceSprites::frameOffset(play()->getRoateChess()) - chessboard::indexToPos(sq);
        return std::abs(d.x) + std::abs(d.y) < 1.f;
    };
    ASSERT_TRUE(driver.tapWidget(tagRef(playui_tags::kUndoButton)));
    ASSERT_TRUE(driver.waitUntil([&] { return play()->getUndoStack().size() == 2 && play()->isSettled(); }, 3.f));
    driver.advance(0.5f);
    EXPECT_TRUE(framedAt(play()->getMoveFromFrame(), rules::moveSrc(answer.mv))) << "from point of the answer";
    EXPECT_TRUE(framedAt(play()->getMoveToFrame(), rules::moveDst(answer.mv))) << "to point of the answer";

    driver.advance(1.6f);  // undo presses closer than 1.5 s are ignored
    ASSERT_TRUE(driver.tapWidget(tagRef(playui_tags::kUndoButton)));
    ASSERT_TRUE(driver.waitUntil([&] { return play()->getUndoStack().empty() && play()->isSettled(); }, 3.f));
    driver.advance(0.5f);
    EXPECT_EQ(play()->getMoveFromFrame(), nullptr) << "nothing left to mark";
    EXPECT_EQ(play()->getMoveToFrame(), nullptr);
}

// Taps the rules refuse: the piece stays picked up and shakes; a move into check is no check.
// The picked-up piece tapped again is put down.
TEST_F(ChessGame, RefusedTapsKeepThePieceAndTheSecondTapPutsItDown) {
    writeSavedGame("3k5/9/9/9/4r4/9/9/9/4R4/4K4 w", 1);  // the red rook on e1 is pinned
    launch();
    openGame(startui_tags::kComputerGame);
    auto tapSquare = [&](const char* iccs) {
        driver.tap(pointOf(square(iccs)));
        driver.advance(0.05f);
    };
    tapSquare("e1");
    ASSERT_TRUE(play()->isPieceRaised());
    tapSquare("a1");  // leaves the own king open
    EXPECT_EQ(play()->getRefusals(), 1);
    EXPECT_EQ(play()->getChildByTag(playui_tags::kCheckBurst), nullptr) << "a refusal is not a check";
    EXPECT_TRUE(play()->isPieceRaised()) << "the piece stays picked up";
    tapSquare("d2");  // a rook cannot go there
    EXPECT_EQ(play()->getRefusals(), 2);
    EXPECT_TRUE(play()->isPieceRaised());
    driver.advance(0.5f);
    tapSquare("e1");
    EXPECT_FALSE(play()->isPieceRaised()) << "the second tap puts it down";
    EXPECT_EQ(play()->getSearchEngineWs()->getSelectedSquare(), 0);
    tapSquare("a1");
    EXPECT_EQ(play()->getRefusals(), 2) << "nothing picked up, nothing to refuse";
    EXPECT_TRUE(play()->getUndoStack().empty());
    tapSquare("e1");
    tapSquare("e5");  // the rook takes the pinner: a move
    ASSERT_TRUE(driver.waitUntil([&] { return !play()->getUndoStack().empty(); }, 3.f));
    driver.advance(0.5f);
    for (qe::Node* child : play()->getPieceLayer()->getChildren()) {
        if (child->getTag() == square("e5")) {
            EXPECT_LT((child->getPosition() - chessboard::indexToPos(square("e5"))).length(), 1.f);
        }
    }
}

// A piece pressed, dragged and released on a point goes there as a second tap would send it:
// a move is made, a refused one shakes and leaves the piece picked up; a move into check says so.
TEST_F(ChessGame, DraggedPiecesMoveOrShakeAsTappedOnes) {
    writeSavedGame("3k5/9/9/9/4r4/9/9/9/4R4/4K4 w", 1);  // the red rook on e1 is pinned
    launch();
    openGame(startui_tags::kComputerGame);
    auto dragPiece = [&](const char* iccs) {
        qe::Vec2 from = pointOf(square(iccs)), to = pointOf(square(iccs + 2));
        driver.press(from);
        for (int i = 1; i <= 8; ++i) driver.move(from + (to - from) * (i / 8.f));
        driver.release(to);
        driver.advance(0.05f);
    };
    auto toast = [&] { return driver.labelText(NodeRef::parse(host::kToastTextName)).value_or(""); };
    dragPiece("e1a1");  // leaves the own king open
    EXPECT_EQ(play()->getRefusals(), 1);
    EXPECT_TRUE(play()->isPieceRaised()) << "the piece stays picked up";
    EXPECT_TRUE(play()->getUndoStack().empty());
    qe::Node* rook = play()->pieceSprite(square("e1"));
    ASSERT_NE(rook, nullptr);
    qe::Vec2 off = rook->getPosition() - chessboard::indexToPos(square("e1"));
    EXPECT_LT((off - PieceSprites::raiseOffset(false)).length(), 1.f) << "back on its raised spot";
    const std::string said = toast();
    EXPECT_TRUE(said == "Not allowed: that move leaves your general in check" ||
                said == "不能走：这步会让你的将帅被将军")
        << "the refusal says why: " << said;
    driver.advance(2.5f);  // the notice fades
    // Half way, the picked-up piece is under the finger.
    qe::Vec2 from = pointOf(square("e1")), half = (pointOf(square("e1")) + pointOf(square("c1"))) * 0.5f;
    driver.press(from);
    for (int i = 1; i <= 4; ++i) driver.move(from + (half - from) * (i / 4.f));
    EXPECT_LT(
        (rook->convertToWorldSpace(qe::Vec2{rook->getContentSize().width / 2, rook->getContentSize().height / 2}) -
         half)
            .length(),
        2.f)
        << "the piece follows the finger";
    driver.release(from);
    driver.advance(0.05f);
    EXPECT_TRUE(play()->isPieceRaised()) << "dropped back on its own point it stays picked up";
    EXPECT_EQ(play()->getRefusals(), 1);
    dragPiece("e1d2");  // a rook cannot go there
    EXPECT_EQ(play()->getRefusals(), 2);
    EXPECT_EQ(toast(), "") << "out of reach is not a move into check";
    driver.advance(0.3f);
    dragPiece("e1e5");  // the rook takes the pinner
    ASSERT_TRUE(driver.waitUntil([&] { return !play()->getUndoStack().empty(); }, 3.f)) << "the drag made no move";
    EXPECT_EQ(play()->getUndoStack().back().mv, rules::parseIccs("e1e5"));
}

TEST_F(ChessGame, ResumesTheSavedGameAfterARelaunch) {
    launch();
    openGame(startui_tags::kComputerGame);
    playOpeningAndAnswer();
    uint8_t before[256];
    std::copy(std::begin(play()->getPosStruct()->ucpcSquares), std::end(play()->getPosStruct()->ucpcSquares), before);
    stopApp();

    launch();
    ASSERT_TRUE(driver.tapWidget(tagRef(startui_tags::kComputerGame)));
    // A move was made in the saved game: the continue-or-new question comes first.
    ASSERT_TRUE(
        driver.waitUntil([&] { return driver.findTouchableWidget(tagRef(newgame_tags::kContinue)) != nullptr; }, 3.f));
    ASSERT_TRUE(driver.tapWidget(tagRef(newgame_tags::kContinue)));
    ASSERT_TRUE(driver.waitUntil([&] { return play() != nullptr; }, 3.f));
    for (int sq = 0; sq < 256; ++sq) EXPECT_EQ(play()->getPosStruct()->ucpcSquares[sq], before[sq]) << sq;
    EXPECT_EQ(play()->getUndoStack().size(), 2u);
}

TEST_F(ChessGame, TwoPlayersMoveInTurn) {
    launch();
    openGame(startui_tags::kTwoPlayers);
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
    openGame(startui_tags::kComputerGame);
    humanMove("i0i1");  // out of the book: the strongest level thinks for seconds
    ASSERT_TRUE(driver.waitUntil([&] { return play()->isComputerThinking(); }, 3.f));
    driver.pressBack();
    ASSERT_TRUE(driver.waitUntil([&] { return sceneTag() == startui_tags::kStartScene; }, 5.f));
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
    openGame(startui_tags::kComputerGame);
    humanMove("i0i1");
    ASSERT_TRUE(driver.waitUntil([&] { return play()->isComputerThinking(); }, 3.f));
    ASSERT_TRUE(driver.tapWidget(tagRef(playui_tags::kUndoButton)));
    ASSERT_TRUE(driver.waitUntil([&] { return !play()->isComputerThinking() && play()->getUndoStack().empty(); }, 5.f))
        << "the search stops and the move is taken back";
    ASSERT_TRUE(waitForHumanTurn(3.f));
    driver.advance(1.f);
    EXPECT_EQ(play()->getPosStruct()->side, 0) << "the human is to move again";
    EXPECT_EQ(play()->getPosStruct()->ucpcSquares[square("i0")], 8 + 4) << "the rook is back home";
}

TEST_F(ChessGame, DailyLimitsComeBackOnANewDay) {
    launch();
    openGame(startui_tags::kComputerGame);
    playOpeningAndAnswer();
    ASSERT_TRUE(driver.tapWidget(tagRef(playui_tags::kUndoButton)));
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
    openGame(startui_tags::kComputerGame);
    ASSERT_TRUE(driver.tapWidget(tagRef(playui_tags::kHintButton)));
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
    openGame(startui_tags::kComputerGame);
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
    openGame(startui_tags::kComputerGame);
    ASSERT_TRUE(driver.tapWidget(tagRef(playui_tags::kLevelButton)));  // the level label opens its list
    ASSERT_TRUE(driver.waitUntil([&] { return play()->getChildByTag(playui_tags::kSetUpLayer) != nullptr; }, 2.f));
    auto* setup = dynamic_cast<SetUpLayer*>(play()->getChildByTag(playui_tags::kSetUpLayer));
    ASSERT_NE(setup, nullptr);
    EXPECT_FALSE(setup->getRoot()->getChildByTag(setup_tags::kSetupBody)->isVisible()) << "only the level list";
    EXPECT_TRUE(driver.findTouchableWidget(tagRef(setup_tags::kLevelButtons[3])) != nullptr);
    setup->toggleSide(true);
    EXPECT_EQ(setup->getRedKind(), 1) << "both sides to the computer is refused";
    setup->toggleSide(false);                                        // black becomes human
    setup->toggleSide(true);                                         // now red may become the computer
    ASSERT_TRUE(driver.tapWidget(tagRef(setup_tags::kHideLevels)));  // the panel closes with the list
    ASSERT_TRUE(driver.waitUntil([&] { return play()->getChildByTag(playui_tags::kSetUpLayer) == nullptr; }, 1.f));
    ASSERT_TRUE(driver.waitUntil([&] { return play()->getUndoStack().size() == 1; }, 20.f))
        << "the computer opens as red";
    EXPECT_TRUE(play()->getRoateChess());
    ASSERT_TRUE(waitForHumanTurn(5.f));
    humanMove("h7e7");
    ASSERT_TRUE(driver.waitUntil([&] { return play()->getUndoStack().size() >= 2; }, 3.f)) << "black's move by touch";
    EXPECT_EQ(play()->getUndoStack()[1].side, 1);
}

// Random taps, mostly on the board, with the back key now and then, on the fixed frame step:
// every frame waits for the computer's worker and the clock is a fake one that moves one frame
// per frame, so a failing run replays exactly from the seed it prints (QELVAR_SOAK_SEED).
using RandomTouchSoak = FixedStepGame;

TEST_F(RandomTouchSoak, RandomTouchesNeverBreakTheGame) {
    uint32_t seed = 20261223;
    if (const char* env = std::getenv("QELVAR_SOAK_SEED")) seed = uint32_t(std::strtoul(env, nullptr, 10));
    std::printf("random-touch soak seed %u (replay: QELVAR_SOAK_SEED=%u)\n", seed, seed);
    SCOPED_TRACE("QELVAR_SOAK_SEED=" + std::to_string(seed));
    launchOnFixedStep();
    tapTag(startui_tags::kComputerGame);
    ASSERT_TRUE(waitFrames([&] { return play() != nullptr; }, 180)) << "the board did not open";
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> x(0.f, 720.f), y(0.f, 1280.f);
    size_t movesSeen = 0;
    for (int i = 0; i < 300; ++i) {
        if (!play()) {
            // A tap reached the back button or a panel left the game: go back in, as a player
            // would (answering "new game" when the continue-or-new question comes up).
            waitFrames([] { return false; }, 30);
            if (sceneTag() == startui_tags::kStartScene && driver.findTouchableWidget(tagRef(newgame_tags::kNewGame)))
                tapTag(newgame_tags::kNewGame);
            else if (sceneTag() == startui_tags::kStartScene) tapTag(startui_tags::kComputerGame);
            waitFrames([] { return false; }, 30);
            continue;
        }
        if (i % 97 == 96) {
            driver.pressKey(int(qe::EventKeyboard::KeyCode::KEY_BACK));
            waitFrames([] { return false; }, 30);
            continue;
        }
        // Mostly board points, so pieces get picked up and moved; the rest land anywhere.
        if (rng() % 10 < 7) {
            int sq = rules::squareOf(rules::kRankTop + int(rng() % 10), rules::kFileLeft + int(rng() % 9));
            tapAt(pointOf(sq));
        } else {
            tapAt(qe::Vec2{x(rng), y(rng)});
        }
        PlayUIWs* p = play();
        if (!p || !p->isSettled()) continue;
        const PositionStructMD* pos = p->getPosStruct();
        int kings = 0;
        for (int sq = 0; sq < 256; ++sq)
            kings += pos->ucpcSquares[sq] != 0 && rules::pieceType(pos->ucpcSquares[sq]) == rules::PIECE_KING;
        ASSERT_EQ(kings, 2) << "both kings stay on the board";
        expectSpritesMatchTheBoard(p);
        movesSeen = std::max(movesSeen, p->getUndoStack().size());
    }
    EXPECT_GT(movesSeen, 0u) << "the random taps played some moves";
}

// A side that only checks, round and round, loses at the repetition (the rule the search
// plays by); the game does not offer the draw it offers for a plain repetition.
using PerpetualCheck = FixedStepGame;

TEST_F(PerpetualCheck, LosesForTheSoleChecker) {
    // Red's rook checks from i9 and i8 in turn; black's king can only step between e9 and e8.
    writeSavedGame("4k4/8R/4b4/9/9/9/9/9/9/3K5 w", 1);
    launchOnFixedStep();
    tapTag(startui_tags::kComputerGame);
    ASSERT_TRUE(waitFrames([&] { return play() != nullptr; }, 180));
    play()->isRoleChange(1, 1);  // both sides played by touch
    const char* cycle[] = {"i8i9", "e9e8", "i9i8", "e8e9"};
    // The result panel, or the rating dialog in its place every second finished game.
    auto ended = [&] { return play()->getSearchEngineWs()->getGameOver(); };
    for (int ply = 0; ply < 16 && !ended(); ++ply) {
        size_t before = play()->getUndoStack().size();
        tapAt(pointOf(square(cycle[ply % 4])));
        tapAt(pointOf(square(cycle[ply % 4] + 2)));
        ASSERT_TRUE(
            waitFrames([&] { return ended() || (play()->getUndoStack().size() > before && play()->isSettled()); }, 60))
            << "ply " << ply;
    }
    ASSERT_TRUE(ended()) << "the perpetual check was not ruled";
    EXPECT_EQ(play()->getEndReason(), 1);
    EXPECT_EQ(play()->getGameResult(), 0) << "red, the checker, loses";
    EXPECT_EQ(play()->getChildByTag(playui_tags::kDrawOffer), nullptr) << "no draw offer for a perpetual check";
}

TEST_F(PerpetualCheck, APlainRepetitionKeepsTheDrawOffer) {
    writeSavedGame(rules::kStartFen, 3);  // level 3: a repetition offers the draw
    launchOnFixedStep();
    tapTag(startui_tags::kComputerGame);
    ASSERT_TRUE(waitFrames([&] { return play() != nullptr; }, 180));
    play()->isRoleChange(1, 1);
    const char* cycle[] = {"b0c2", "b9c7", "c2b0", "c7b9"};
    auto offered = [&] { return play()->getChildByTag(playui_tags::kDrawOffer) != nullptr; };
    for (int ply = 0; ply < 12 && !offered(); ++ply) {
        size_t before = play()->getUndoStack().size();
        tapAt(pointOf(square(cycle[ply % 4])));
        tapAt(pointOf(square(cycle[ply % 4] + 2)));
        ASSERT_TRUE(waitFrames(
            [&] { return offered() || (play()->getUndoStack().size() > before && play()->isSettled()); }, 60))
            << "ply " << ply;
    }
    EXPECT_TRUE(offered()) << "the draw is offered at the repetition";
    EXPECT_FALSE(play()->getSearchEngineWs()->getGameOver()) << "nobody loses a plain repetition";
    EXPECT_EQ(play()->getEndReason(), 0);
}

// Sides swapped in the menu while the computer thinks: the side to move is now the human's, and
// Hint and Undo look as they work, lit.
using RoleSwap = FixedStepGame;

TEST_F(RoleSwap, SwappingSidesWhileTheComputerThinksLightsHintAndUndo) {
    launchOnFixedStep();
    tapTag(startui_tags::kComputerGame);
    ASSERT_TRUE(waitFrames([&] { return play() != nullptr; }, 180));
    auto grey = [&](int tag) {
        qe::Node* n = driver.findNode(tagRef(tag));
        return n && n->getColor().r < 200;
    };
    gateOpen = false;  // the computer's search stays in flight
    tapAt(pointOf(square("h2")));
    tapAt(pointOf(square("e2")));
    ASSERT_TRUE(waitFrames([&] { return play()->isComputerThinking(); }, 120)) << "the computer did not start";
    EXPECT_TRUE(grey(playui_tags::kHintButton));
    tapTag(playui_tags::kMenuButton);
    ASSERT_TRUE(waitFrames([&] { return driver.findTouchableWidget(tagRef(menu_tags::kSwapSides)) != nullptr; }, 60));
    tapTag(menu_tags::kSwapSides);
    tapTag(menu_tags::kClose);
    ASSERT_TRUE(waitFrames([&] { return play()->getChildByTag(playui_tags::kMenuLayer) == nullptr; }, 60));
    gateOpen = true;
    ASSERT_TRUE(waitFrames([&] { return play()->isSettled(); }, 120));
    ASSERT_TRUE(play()->curRole()->isHuman()) << "black, to move, is the human's now";
    EXPECT_FALSE(grey(playui_tags::kHintButton)) << "Hint looks greyed on the human's turn";
    EXPECT_FALSE(grey(playui_tags::kUndoButton)) << "Undo looks greyed on the human's turn";
}

}  // namespace
