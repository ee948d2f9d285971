// The play screen's undo and game-end helpers alone: when an undo press acts and how many plies
// it takes, the bookkeeping of the plies sliding back, the undo charge, and what a finished game
// shows and records.
#include <gtest/gtest.h>

#include <string>

#include "chess_ui/logic/GameOutcome.h"
#include "chess_ui/logic/PropAllowance.h"
#include "chess_ui/logic/UndoGate.h"
#include "chess_ui/logic/UndoSlides.h"

namespace {

using Action = UndoGate::Action;

UndoGate::State humanToMove(bool answered) {
    UndoGate::State s;
    s.humanToMove = true;
    s.moveDone = answered;
    return s;
}

UndoGate::State computerToMove(bool found) {
    UndoGate::State s;
    s.computerToMove = true;
    s.moving = true;
    s.finishSearch = found;
    return s;
}

TEST(UndoGateTest, PressDecidesByWhatIsInFlight) {
    struct Case {
        const char* what;
        UndoGate::State state;
        Action action;
        int plies;
    };
    UndoGate::State running = humanToMove(true);
    running.undoRunning = true;
    UndoGate::State hinted = humanToMove(true);
    hinted.hinted = true;
    UndoGate::State sliding = humanToMove(true);
    sliding.sliding = true;
    UndoGate::State pieceUp = humanToMove(false);
    pieceUp.moving = true;
    UndoGate::State watching = computerToMove(false);
    watching.bothComputer = true;
    const Case cases[] = {
        {"player to move after the answer: own move and answer", humanToMove(true), Action::TakeBack, 2},
        {"player to move, nothing answered yet", humanToMove(false), Action::TakeBack, 1},
        {"computer thinking: the player's move only", computerToMove(false), Action::TakeBack, 1},
        {"computer's move found, not yet played", computerToMove(true), Action::Ignore, 0},
        {"the player's move has begun", pieceUp, Action::Ignore, 0},
        {"an undo still sliding", running, Action::Ignore, 0},
        {"a hint in flight", hinted, Action::Ignore, 0},
        {"a piece moving", sliding, Action::Ignore, 0},
        {"two computers: the record is dropped", watching, Action::ClearStack, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UndoGate gate;
        UndoGate::Decision d = gate.press(10'000, c.state);
        EXPECT_EQ(d.action, c.action);
        EXPECT_EQ(d.plies, c.plies);
    }
}

TEST(UndoGateTest, DoubleTapTakesBackOneTurn) {
    UndoGate gate;
    UndoGate::State busy = humanToMove(true);
    busy.sliding = true;
    // A press that is ignored does not open the repeat window.
    EXPECT_EQ(gate.press(0, busy).action, Action::Ignore);
    EXPECT_EQ(gate.press(10, humanToMove(true)).action, Action::TakeBack);
    EXPECT_EQ(gate.press(10 + UndoGate::kRepeatMs - 1, humanToMove(true)).action, Action::Ignore);
    EXPECT_EQ(gate.press(10 + UndoGate::kRepeatMs, humanToMove(true)).action, Action::TakeBack);
}

TEST(UndoGateTest, PliesNeverPassTheRecord) {
    EXPECT_EQ(UndoGate::pliesToTake(2, 1), 1);  // only the player's first move is on record
    EXPECT_EQ(UndoGate::pliesToTake(2, 6), 2);
    EXPECT_EQ(UndoGate::pliesToTake(1, 6), 1);
}

TEST(UndoSlidesTest, EachSlideRevertsItsOwnPly) {
    // Red moved (no capture), black answered capturing a rook; both slide back, newest first.
    const _move_pccapture red{0x5343, 0, 0};
    const _move_pccapture black{0x6454, 12, 1};
    UndoSlides slides;
    EXPECT_EQ(slides.settledSide(1), 1);
    slides.start(black);
    slides.start(red);
    EXPECT_FALSE(slides.empty());
    // A save taken now must record red to move, although black's slide has not ended.
    EXPECT_EQ(slides.settledSide(1), 0);
    EXPECT_EQ(slides.finish(black.mv), 12);
    EXPECT_EQ(slides.settledSide(1), 0);
    EXPECT_EQ(slides.finish(red.mv), 0);
    EXPECT_TRUE(slides.empty());
    EXPECT_EQ(slides.finish(black.mv), 0);  // already reverted: no piece comes back twice
    EXPECT_EQ(slides.settledSide(0), 0);
}

TEST(UndoSlidesTest, BoardCopyShowsTheUndoFinished) {
    // Red's cannon 0x43 -> 0x53, then black's rook 0x54 -> 0x64 taking a red rook; both sliding back.
    uint8_t board[256] = {};
    board[0x53] = 13;
    board[0x64] = 20;
    UndoSlides slides;
    slides.start({0x6454, 12, 1});
    slides.start({0x5343, 0, 0});
    slides.revertOn(board);
    EXPECT_EQ(board[0x43], 13);
    EXPECT_EQ(board[0x53], 0);
    EXPECT_EQ(board[0x54], 20);
    EXPECT_EQ(board[0x64], 12);
}

TEST(UndoChargeTest, RefusedWhenNoneLeft) {
    struct Case {
        const char* what;
        int left;
        bool noLimit;
        bool charged;
        int leftAfter;
    };
    const Case cases[] = {
        {"undos left", 2, false, true, 1},
        {"the last one", 1, false, true, 0},
        {"none left: refused, the counter stays at zero", 0, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PropAllowance props;
        props.undoLimit = c.left;
        props.noLimit = c.noLimit;
        EXPECT_EQ(props.chargeUndo(), c.charged);
        EXPECT_EQ(props.undoLimit, c.leftAfter);
        EXPECT_EQ(props.undoedLimit, 1);
    }
    PropAllowance lifted;
    lifted.noLimit = true;
    EXPECT_TRUE(lifted.chargeUndo());  // a share lifted the limit: never refused
}

TEST(GameOutcomeTest, ByResult) {
    struct Case {
        int result;
        const char* layout;
        const char* sound;
        int steps;  // shown after 30 steps of the side to move
    };
    const Case cases[] = {
        {0, "gameover/gameover_lose.json", "sound/effect/gameover.mp3", 30},
        {1, "gameover/gameover_canju_win.json", "sound/effect/gamewin.mp3", 31},
        {2, "gameover/gameover_draw.json", "sound/effect/gamedraw.mp3", 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        EXPECT_STREQ(GameOutcome::resultLayout(c.result), c.layout);
        EXPECT_STREQ(GameOutcome::resultSound(c.result), c.sound);
        EXPECT_EQ(GameOutcome::shownSteps(30, c.result), c.steps);
    }
}

TEST(GameOutcomeTest, StatisticsNamesAndRows) {
    EXPECT_EQ(GameOutcome::winOrLose("level3", true, 1), "level3_win");
    EXPECT_EQ(GameOutcome::winOrLose("level3", true, 0), "level3_lose");
    EXPECT_EQ(GameOutcome::winOrLose("level3", true, 2), "");      // a draw is neither
    EXPECT_EQ(GameOutcome::winOrLose("level3", false, 1), "");     // two players or two computers
    EXPECT_EQ(GameOutcome::statisticsRow(false, false, 7, 3), 2);  // level 3's row
    EXPECT_EQ(GameOutcome::statisticsRow(true, false, 8, 3), 8);   // a challenge: the hero row
    EXPECT_EQ(GameOutcome::statisticsRow(false, true, 7, 3), 11);  // two players: their own row
    EXPECT_EQ(GameOutcome::statisticsRow(false, true, 9, 3), 11);  // whichever catalogue was last
}

TEST(GameOutcomeTest, RatingOfferedEverySecondGameOfAKind) {
    int runKind = -1;
    int runGames = 0;
    const struct {
        int kind;
        bool offered;
    } games[] = {{0, false}, {0, true}, {0, false}, {1, false}, {1, true}, {0, false}, {0, true}};
    for (const auto& g : games) EXPECT_EQ(GameOutcome::countFinished(g.kind, runKind, runGames), g.offered);
}

}  // namespace
