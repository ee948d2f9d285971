#include "chess_ui/logic/UndoGate.h"

UndoGate::Decision UndoGate::press(int64_t nowMs, const State& s) {
    if (lastPressMs >= 0 && nowMs - lastPressMs < kRepeatMs) return {};
    if (s.undoRunning || s.hinted) return {};
    if (s.bothComputer) return {Action::ClearStack, 0};
    if (s.humanToMove && s.moving) return {};
    if (s.computerToMove && s.finishSearch && !s.moveDone) return {};
    if (s.sliding) return {};
    lastPressMs = nowMs;
    // The player to move gives back the computer's answer and the own move before it; while
    // the computer thinks, only the player's move is taken back.
    return {Action::TakeBack, s.humanToMove && s.moveDone ? 2 : 1};
}
