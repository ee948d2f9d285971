// The xiangqi game without its screen: moves made on the model, the verdict after each one (mate,
// repetition, check), the undo bookkeeping and the saved record, in microseconds.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "chess_ui/logic/ChessGame.h"
#include "chess_ui/logic/PlayClock.h"
#include "chess_ui/logic/PlaySession.h"
#include "chess_ui/logic/RepetitionRule.h"
#include "persistence/RecordCodec.h"
#include "rules/Notation.h"
#include "rules/PositionStructMD.h"
#include "rules/PositionTables.h"
#include "search/HeadlessPlayLayer.h"
#include "search/SearchEngineWsMD.h"
#include "search/SearchState.h"

namespace {

using xiangqi::ChessGame;
using xiangqi::ChessGameView;
using Kind = ChessGame::Verdict::Kind;

class CountingView : public ChessGameView {
public:
    void stopClockAction() override { ++clockStops; }
    void openHintShare() override { ++hintShares; }
    void updateHintUndoPorpNumber() override { ++propUpdates; }
    void setUnSelectTexture() override {}
    int clockStops = 0, hintShares = 0, propUpdates = 0;
};

// A two-player game (both sides human, so nothing searches) on a position given as FEN.
class ModelGame : public ::testing::Test {
protected:
    void start(const char* fen, int level = 3) {
        game = std::make_unique<ChessGame>(&view, &engineView);
        g_nLevel.store(level);
        game->getRedChessRole()->setRoleKind(1);
        game->getBlkChessRole()->setRoleKind(1);
        game->setPlayers(true);
        game->createPosition(false);
        game->createEngine(level);
        game->wireEngine();
        std::string error;
        ASSERT_TRUE(rules::loadFen(*game->getPosStruct(), fen, &error)) << error;
        game->settleSideToMove();
    }
    // The player's move as the screen hands it over once its slide has ended.
    ChessGame::Verdict play(const char* iccs) {
        int mv = rules::parseIccs(iccs);
        const PositionStructMD* pos = game->getPosStruct();
        _move_pccapture ply{mv, pos->ucpcSquares[rules::moveDst(mv)], pos->side};
        game->engine()->setLastMove(mv);
        return game->playMove(ply);
    }
    void TearDown() override { g_nLevel.store(0); }

    CountingView view;
    HeadlessPlayLayer engineView;
    std::unique_ptr<ChessGame> game;
};

// Two rooks: the first closes the king's second rank, the second mates on its first.
constexpr const char* kTwoRooks = "4k4/9/1R7/R8/9/9/8p/9/9/3K5 w";

TEST_F(ModelGame, AGamePlayedToMateEndsWithTheLoserNamed) {
    start(kTwoRooks);
    ChessGame::Verdict v = play("a6a8");
    EXPECT_EQ(v.kind, Kind::GoesOn);
    EXPECT_FALSE(v.check);
    EXPECT_EQ(game->getSideToMove(), 1);
    v = play("i3h3");
    EXPECT_EQ(v.kind, Kind::GoesOn);
    EXPECT_EQ(game->getSideToMove(), 0);
    v = play("b7b9");
    EXPECT_EQ(v.kind, Kind::Mate);
    EXPECT_EQ(v.result, 1) << "two players: 1 when black is mated";
    EXPECT_EQ(game->getUndoStack().size(), 3u);
    EXPECT_EQ(game->getRedChessRole()->getCurStep(), 2);
    EXPECT_EQ(game->getBlkChessRole()->getCurStep(), 1);
    EXPECT_EQ(game->getEndReason(), 0);
}

TEST_F(ModelGame, ACheckIsReportedAndTheGameGoesOn) {
    start(kTwoRooks);
    ChessGame::Verdict v = play("b7b9");
    EXPECT_EQ(v.kind, Kind::GoesOn);
    EXPECT_TRUE(v.check);
}

TEST_F(ModelGame, APlainRepetitionOffersTheDrawOnceAndRaisesTheWeakLevels) {
    struct Case {
        int level;
        bool raised, offered;
    };
    const Case cases[] = {{3, false, true}, {1, true, false}};
    for (const Case& c : cases) {
        start(kTwoRooks, c.level);
        const char* shuffle[] = {"a6a7", "e9f9", "a7a6", "f9e9"};
        ChessGame::Verdict v;
        int repeats = 0;
        bool offered = false, raised = false;
        for (int round = 0; round < 4; ++round)
            for (const char* mv : shuffle) {
                v = play(mv);
                ASSERT_NE(v.kind, Kind::Mate);
                ASSERT_NE(v.kind, Kind::PerpetualCheck) << "no side checks here";
                if (v.kind == Kind::Repetition) ++repeats;
                offered = offered || v.offerDraw;
                raised = raised || v.raisedLevel;
                EXPECT_FALSE(v.offerDraw && repeats > 1) << "the draw is offered once a game";
            }
        EXPECT_GT(repeats, 0) << "level " << c.level;
        EXPECT_EQ(offered, c.offered) << "level " << c.level;
        EXPECT_EQ(raised, c.raised) << "level " << c.level;
        if (c.raised) {
            EXPECT_GT(game->engine()->getMaxDepth(), 0);
        }
    }
}

TEST_F(ModelGame, UndoSlidesTakeTheMovesBackOnThePositionAndTheSaveSeesTheEnd) {
    start(kTwoRooks);
    const std::string before = rules::toFen(*game->getPosStruct());
    play("a6a8");
    play("i3h3");
    // Two plies leave the record and slide back, newest first.
    _move_pccapture newest = game->takeBackPly();
    _move_pccapture older = game->takeBackPly();
    EXPECT_EQ(newest.mv, rules::parseIccs("i3h3"));
    EXPECT_EQ(older.mv, rules::parseIccs("a6a8"));
    EXPECT_TRUE(game->getUndoStack().empty());
    persistence::ChessSaveRecord rec;
    game->fillRecord(rec);
    EXPECT_EQ(rec.side, 0) << "a save mid-undo records the side to move once the slides end";
    EXPECT_TRUE(rec.moves.empty());
    game->finishSlide(newest.mv);
    game->finishSlide(older.mv);
    game->endUndo(2);
    EXPECT_EQ(game->getSideToMove(), 0) << "two plies back: red moves again";
    EXPECT_EQ(rules::toFen(*game->getPosStruct()), before);
}

TEST_F(ModelGame, TheSavedRecordCarriesTheSidesTheMovesAndTheClock) {
    start(kTwoRooks);
    play("a6a8");
    game->getClock().setSeconds(75.f);
    persistence::ChessSaveRecord rec;
    game->fillRecord(rec);
    EXPECT_EQ(rec.side, 1);
    ASSERT_EQ(rec.moves.size(), 1u);
    EXPECT_EQ(rec.moves[0].mv, rules::parseIccs("a6a8"));
    EXPECT_EQ(rec.redRole.curStep, 1);
    EXPECT_EQ(rec.redRole.roleKind, 1);
    EXPECT_FLOAT_EQ(rec.playInfo.time, 75.f);
    EXPECT_TRUE(rec.playInfo.players);

    // Restored into a new game: the sides, the moves and the depth come back; the turn is settled.
    ChessGame again{&view, &engineView};
    again.createPosition(false);
    again.createEngine(3);
    again.wireEngine();
    again.setPlayInfo(rec.playInfo);
    again.restore(rec);
    EXPECT_EQ(again.getUndoStack().size(), 1u);
    EXPECT_EQ(again.getRedChessRole()->getCurStep(), 1);
    EXPECT_TRUE(again.getRedChessRole()->getMoveDone());
    EXPECT_FLOAT_EQ(again.getClock().seconds(), 75.f);
    EXPECT_EQ(again.getSideToMove(), 1);
}

TEST_F(ModelGame, AnUndoPressTakesBackOnceAndNotWhileAMoveSlides) {
    start(kTwoRooks);
    play("a6a8");
    using Action = UndoGate::Action;
    EXPECT_EQ(game->pressUndo(1000, true).action, Action::Ignore) << "a move is sliding";
    UndoGate::Decision press = game->pressUndo(1000, false);
    EXPECT_EQ(press.action, Action::TakeBack);
    EXPECT_EQ(game->pressUndo(1200, false).action, Action::Ignore) << "a double tap takes back one turn";
    game->getRedChessRole()->setRoleKind(0);
    game->getBlkChessRole()->setRoleKind(0);
    EXPECT_EQ(game->pressUndo(5000, false).action, Action::ClearStack);
    EXPECT_TRUE(game->getUndoStack().empty()) << "nobody to give a move back to";
}

TEST_F(ModelGame, AMoveUnderWayIsSavedAsMadeUnlessItEndsTheGame) {
    start(kTwoRooks);
    play("a6a8");
    int quiet = rules::parseIccs("i3h3");
    EXPECT_FALSE(game->moveEndsGame(quiet));
    const std::string before = rules::toFen(*game->getPosStruct());
    _move_pccapture sliding{quiet, 0, 1};
    persistence::ChessSaveRecord rec;
    game->fillRecord(rec, &sliding);
    EXPECT_EQ(rec.side, 0) << "red is to move after black's sliding move";
    EXPECT_EQ(rec.playInfo.sideToMove, 0);
    ASSERT_EQ(rec.moves.size(), 2u);
    EXPECT_EQ(rec.moves.back().mv, quiet);
    EXPECT_EQ(rec.blackRole.curStep, 1) << "the move counts for its side";
    EXPECT_EQ(rules::toFen(*game->getPosStruct()), before) << "the position is left as it was";
    play("i3h3");
    EXPECT_TRUE(game->moveEndsGame(rules::parseIccs("b7b9"))) << "the rook mates";
    EXPECT_EQ(game->getSideToMove(), 0);
}

TEST(RepetitionRule, TheSoleCheckerLoses) {
    struct Case {
        int status, sideToMove, loser;
    };
    const Case cases[] = {
        {0, 0, -1},          // no repetition
        {1, 1, -1},          // plain repetition: the draw offer
        {1 + 2 + 4, 0, -1},  // both sides checked throughout
        {1 + 4, 1, 0},       // red just moved and checked every time: red loses
        {1 + 4, 0, 1},       // black did
        {1 + 2, 1, 1},       // the side to move (black) checked every time
    };
    for (const Case& c : cases)
        EXPECT_EQ(repetition::perpetualLoser(c.status, c.sideToMove), c.loser) << c.status << " " << c.sideToMove;
}

TEST(PlayTexts, TheClockRewritesItsLabelsOncePerSecondAndMarksLongGames) {
    PlayClock clock;
    EXPECT_TRUE(clock.advance(0.25f)) << "the first frame shows 00:00";
    EXPECT_FALSE(clock.advance(0.25f));
    EXPECT_TRUE(clock.advance(0.6f));
    EXPECT_EQ(clock.secondsText(), "01");
    clock.setSeconds(1199.9f);
    EXPECT_TRUE(clock.advance(0.f));
    EXPECT_FALSE(clock.isLongGame());
    EXPECT_TRUE(clock.advance(0.2f));
    EXPECT_EQ(clock.minutesText() + ":" + clock.secondsText(), "20:00");
    EXPECT_TRUE(clock.isLongGame());
}

}  // namespace

namespace {

TEST(PlaySessionTest, TheOldNamesAreTheSessionAndOneResetClearsIt) {
    g_nPlayModel = 2;
    g_nHeroRank = 3;
    g_bPopScene = g_bGoodComment = g_bCommentGameOver = true;
    playSession().finishedGames = 1;
    playSession().finishedKind = 0;
    EXPECT_EQ(playSession().playModel, 2);
    EXPECT_EQ(playSession().heroRank, 3);
    EXPECT_TRUE(playSession().commentGameOver);
    playSession().reset();
    EXPECT_EQ(g_nPlayModel, 0);
    EXPECT_EQ(g_nHeroRank, 7);
    EXPECT_FALSE(g_bPopScene || g_bGoodComment || g_bCommentGameOver);
    EXPECT_EQ(playSession().finishedGames, 0);
    EXPECT_EQ(playSession().finishedKind, -1);
}

}  // namespace
