#pragma once
// The plies whose undo slide is still running, kept so that each slide, when it ends, reverts
// exactly its own ply on the position, and so that a save taken mid-undo records the side that
// will be to move once every slide has ended.
#include <cstdint>
#include <deque>

#include "persistence/ChessRecords.h"

class UndoSlides {
public:
    // A ply starts sliding back; plies are started newest first.
    void start(const _move_pccapture& ply) { plies.push_back(ply); }
    // The slide of mv ended: the piece it captured (0 when none or when mv is not sliding).
    int finish(int mv);
    bool empty() const { return plies.empty(); }
    // The side to move after every running slide has ended: the side of the oldest ply taken
    // back, or sideToMove when nothing slides.
    int settledSide(int sideToMove) const { return plies.empty() ? sideToMove : plies.back().side; }
    // Takes every sliding ply back on a copy of the board, as the slides will when they end, so a
    // reader of the board mid-undo (the move list) sees it as the undo leaves it.
    void revertOn(uint8_t squares[256]) const;

private:
    std::deque<_move_pccapture> plies;
};
