#pragma once
// The referee's board: a position loaded from FEN plus moves, with the repetition count kept
// apart from the position's bounded move list so long games are judged correctly.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "rules/PositionStructMD.h"

class MatchBoard {
public:
    bool load(const std::string& fen, const std::vector<int>& moves);
    // Plays a legal move; false (and nothing changes) otherwise.
    bool play(int mv);
    bool hasLegalMove() { return !pos_.IsMate(); }
    // How often the current position has occurred since the last capture, this time included.
    int repetitions() const;
    PositionStructMD& position() { return pos_; }

private:
    PositionStructMD pos_;
    std::vector<std::pair<uint32_t, uint32_t>> seen_;  // (key, lock1) since the last capture
};
