#include "darkchess/logic/DarkBoard.h"

#include <cstddef>

#include "darkchess/logic/DarkRandom.h"

namespace darkchess {

DarkBoard DarkBoard::deal(DarkRandom& rng) {
    // The 32 pieces, then for each cell in order one drawn uniformly from those left: every order
    // of the pieces is equally likely, so no cell favours a kind.
    std::array<int, kCells> pool{};
    int left = 0;
    for (int color : {kRed, kBlack})
        for (int type = 0; type < kTypeCount; ++type)
            for (int k = 0; k < kDealCount[std::size_t(type)]; ++k) pool[std::size_t(left++)] = pieceCode(color, type);
    DarkBoard board;
    for (int cell = 0; cell < kCells; ++cell) {
        const int i = rng.below(left);
        board.place(cell, pool[std::size_t(i)], false);
        pool[std::size_t(i)] = pool[std::size_t(--left)];
    }
    return board;
}

int DarkBoard::faceDownCount() const {
    int n = 0;
    for (const DarkCell& c : cells) n += c.code != 0 && !c.faceUp;
    return n;
}

int DarkBoard::countColor(int color) const {
    int n = 0;
    for (const DarkCell& c : cells) n += c.code != 0 && getColor(c.code) == color;
    return n;
}

}  // namespace darkchess
