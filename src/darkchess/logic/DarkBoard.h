#pragma once
// The 32 cells of a dark-chess game: each empty, or holding a piece face down or face up.
#include <array>

#include "darkchess/logic/DarkPiece.h"

namespace darkchess {

class DarkRandom;

struct DarkCell {
    int code = 0;  // 0 empty
    bool faceUp = false;
};

class DarkBoard {
public:
    // The deal: 16 pieces a side with the deal's counts, in a uniformly random order, face down.
    static DarkBoard deal(DarkRandom& rng);

    const DarkCell& at(int cell) const { return cells[cell]; }
    int code(int cell) const { return cells[cell].code; }
    bool isEmpty(int cell) const { return cells[cell].code == 0; }
    bool isFaceDown(int cell) const { return cells[cell].code != 0 && !cells[cell].faceUp; }
    bool isFaceUp(int cell) const { return cells[cell].code != 0 && cells[cell].faceUp; }

    int faceDownCount() const;
    // Pieces of a colour on the board, face up or down.
    int countColor(int color) const;

    void place(int cell, int code, bool faceUp) { cells[cell] = DarkCell{code, faceUp}; }
    void remove(int cell) { cells[cell] = DarkCell{}; }
    void turnOver(int cell) { cells[cell].faceUp = true; }
    void move(int from, int to) {
        cells[to] = cells[from];
        cells[from] = DarkCell{};
    }

private:
    std::array<DarkCell, kCells> cells{};
};

}  // namespace darkchess
