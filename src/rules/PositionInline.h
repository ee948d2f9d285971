#pragma once
// Hot-path members of PositionStruct, inlined into the position classes' own files only.
#include <cstring>

#include "rules/PositionStruct.h"
#include "rules/PositionTables.h"

#define QE_RULES_INLINE inline __attribute__((always_inline))

namespace rules::detail {
// Piece-square value by piece code and square, black already turned.
constexpr std::array<std::array<uint8_t, 256>, 24> kCodeValue = [] {
    std::array<std::array<uint8_t, 256>, 24> t{};
    for (int pc = 8; pc < 24; ++pc) {
        if (!validPieceCode(pc)) continue;
        for (int sq = 0; sq < 255; ++sq) t[pc][sq] = pc < 16 ? kPieceValue[pc & 7][sq] : kPieceValue[pc & 7][254 - sq];
    }
    return t;
}();
}  // namespace rules::detail

// Board, value sums and the king cache; the virtual AddPiece/DelPiece add what
// subclasses keep. Codes are valid pieces (the loaders drop anything else).
QE_RULES_INLINE void PositionStruct::placePiece(int sq, int pc) {
    using namespace rules::detail;
    ucpcSquares[sq] = static_cast<uint8_t>(pc);
    const int sd = pc >> 4;
    // Branch-free: the side of the piece on a busy path is unpredictable.
    const int value = kCodeValue[pc][sq], black = -sd;
    redValue += value & ~black;
    blackValue += value & black;
    if ((pc & 7) == rules::PIECE_KING) [[unlikely]] {
        if (kingCount[sd]++ == 0 || sq < kingSq[sd]) kingSq[sd] = sq;
    }
}

QE_RULES_INLINE void PositionStruct::removePiece(int sq, int pc) {
    using namespace rules::detail;
    ucpcSquares[sq] = 0;
    const int sd = pc >> 4;
    const int value = kCodeValue[pc][sq], black = -sd;
    redValue -= value & ~black;
    blackValue -= value & black;
    if ((pc & 7) == rules::PIECE_KING) [[unlikely]] {
        if (--kingCount[sd] <= 0) {
            kingCount[sd] = 0;
            kingSq[sd] = 0;
        } else if (sq == kingSq[sd]) {
            // Only boards loaded with two kings of a side get here.
            const void* next = std::memchr(ucpcSquares, pc, sizeof(ucpcSquares));
            kingSq[sd] = next ? static_cast<int>(static_cast<const uint8_t*>(next) - ucpcSquares) : 0;
        }
    }
}

// Whether side sd's king is attacked (facing kings included).
QE_RULES_INLINE bool PositionStruct::checkedBy(int sd) const {
    const int king = kingSq[sd];
    if (king == 0) return false;
    const uint8_t* b = ucpcSquares;
    const int opp = rules::oppSideTag(sd);
    const int oppPawn = opp + rules::PIECE_PAWN, oppKnight = opp + rules::PIECE_KNIGHT;
    unsigned hit = (b[rules::pawnForward(king, sd)] == oppPawn) | (b[king - 1] == oppPawn) | (b[king + 1] == oppPawn);
    for (int i = 0; i < 4; ++i) {
        hit |= (b[king + rules::kAdvisorDelta[i]] == 0) & ((b[king + rules::kKnightCheckDelta[i][0]] == oppKnight) |
                                                           (b[king + rules::kKnightCheckDelta[i][1]] == oppKnight));
    }
    if (hit) return true;
    // Lines: the nearest piece along each line checks if it is a rook or the enemy king
    // (facing kings); the piece beyond it checks if it is a cannon.
    for (int d : rules::kKingDelta) {
        int sq = king + d;
        while (b[sq] == 0 && rules::kInBoard[sq]) sq += d;
        if (!rules::kInBoard[sq]) continue;
        int pc = b[sq];
        if (pc == opp + rules::PIECE_ROOK || pc == opp + rules::PIECE_KING) return true;
        sq += d;
        while (b[sq] == 0 && rules::kInBoard[sq]) sq += d;
        if (b[sq] == opp + rules::PIECE_CANNON && rules::kInBoard[sq]) return true;
    }
    return false;
}
