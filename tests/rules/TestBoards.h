#pragma once
// Small helpers shared by the rules tests.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "rules/Notation.h"
#include "rules/PositionStructMD.h"

namespace rulestest {

inline int sq(const char* iccs) { return rules::parseIccs(std::string(iccs) + "a0") & 255; }
inline int mv(const char* iccs) { return rules::parseIccs(iccs); }

// A position from a FEN the test asserts is accepted.
inline void load(PositionStructMD& pos, const char* fen) {
    std::string error;
    ASSERT_TRUE(rules::loadFen(pos, fen, &error)) << fen << ": " << error;
}

// A board placed piece by piece, without the FEN checks (for positions a FEN refuses).
inline void place(PositionStructMD& pos, std::initializer_list<std::pair<const char*, int>> pieces, int side = 0) {
    pos.ClearBoard();
    for (const auto& [square, pc] : pieces) pos.AddPiece(sq(square), pc);
    if (side) pos.ChangeSide();
    pos.SetIrrev();
}

inline bool generates(const PositionStruct& pos, int move, long capturesOnly = 0) {
    int mvs[rules::kMoveBufferSize];
    int n = pos.GenerateMoves(mvs, capturesOnly);
    for (int i = 0; i < n; ++i)
        if (mvs[i] == move) return true;
    return false;
}

}  // namespace rulestest
