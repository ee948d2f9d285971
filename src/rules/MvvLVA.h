#pragma once
// Capture ordering by most-valuable-victim / least-valuable-attacker, and the history sort.
// The comparison callbacks fit the standard qsort, which carries no context: MvvLVA reads a
// static copy of the board, CompareHistory the bound history table. Only one search runs at a
// time, which is what makes that static state safe.
#include <cstdint>

class MvvLVA {
public:
    static void copyUcpcSquares(const void* board, int len);
    static int MvvLva(int mv);
    static int CompareMvvLva(const void* a, const void* b);

    static uint8_t m_UcpcSquares[256];
};

int CompareHistory(const void* a, const void* b);

namespace rules {
// MVV/LVA value by piece code (both colours; 0 for empty and unknown codes).
constexpr int kMvvLvaValue[32] = {
    0, 0, 0, 0, 0, 0, 0, 0, 5, 1, 1, 3, 4, 3, 2, 0, 5, 1, 1, 3, 4, 3, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// Sorts by descending history score, equal scores kept in generation order (the same order
// qsort with CompareHistory gives, made deterministic); no allocation.
void sortByHistory(int* mvs, int count);
// Sorts captures by descending MVV/LVA on the given board, equal scores in generation order.
void sortByMvvLva(const uint8_t* board, int* mvs, int count);
}  // namespace rules
