#pragma once
// Whether a press of the undo button takes moves back now, and how many. A press is ignored
// while anything it would race is in flight (an undo sliding, a hint being searched, a piece
// moving, the computer's found move not yet played) and within a short time of the last undo
// that went through, so a double tap takes back one turn, not two.
#include <cstdint>

class UndoGate {
public:
    static constexpr int64_t kRepeatMs = 1500;

    // The game as the press finds it.
    struct State {
        bool undoRunning = false;   // a previous undo is still sliding back
        bool hinted = false;        // either side's hint is being searched or shown
        bool bothComputer = false;  // nobody to give a move back to
        bool sliding = false;       // a move is being animated
        // The side to move.
        bool humanToMove = false;
        bool computerToMove = false;
        bool moving = false;        // its move has begun
        bool finishSearch = false;  // (computer) its search has found a move
        bool moveDone = false;      // its last move has been played out
    };
    enum class Action { Ignore, ClearStack, TakeBack };
    struct Decision {
        Action action = Action::Ignore;
        int plies = 0;  // TakeBack: the player's own move and, when played, the answer to it
    };

    // Decides a press at nowMs; a press that takes back starts the repeat window.
    Decision press(int64_t nowMs, const State& state);

    // The plies taken back when `asked` are wanted and `stacked` are on record: the only ply
    // there is when one is left.
    static int pliesToTake(int asked, int stacked) { return stacked == 1 ? 1 : asked; }

private:
    int64_t lastPressMs = -1;
};
