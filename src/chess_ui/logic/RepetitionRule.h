#pragma once
// What a repetition means for the game, from the position's RepStatus (bit 1 a repetition,
// bit 2 the side to move gave check throughout, bit 4 its opponent did): the side that alone
// checked throughout loses, as the search scores it; otherwise it is a plain repetition.
namespace repetition {

// The side (0 red, 1 black) that loses by perpetual check, or -1 (no repetition, a plain one,
// or both sides checking throughout).
constexpr int perpetualLoser(int repStatus, int sideToMove) {
    if (repStatus <= 0) return -1;
    bool toMoveChecked = (repStatus & 2) != 0, lastMoverChecked = (repStatus & 4) != 0;
    if (toMoveChecked == lastMoverChecked) return -1;
    return toMoveChecked ? sideToMove : 1 - sideToMove;
}

}  // namespace repetition
