#pragma once
// The staged move picker of the stronger engines: hash move, killer 1, killer 2, then every
// generated move in descending history order. Lives in the searching node's stack frame.
#include "rules/PositionStruct.h"

struct SortStruct {
    int mvHash;
    int mvKiller1;
    int mvKiller2;
    int phase;  // 0 hash, 1 killer 1, 2 killer 2, 3 generate, 4 rest
    int index;
    int count;
    int mvs[rules::kMoveBufferSize];

    // Killers are those of ply distance `distance` (0..63) in the bound killer table.
    void Init(int mvHash, int distance);
    // Next move to try (pseudo-legal; MakeMove rejects the ones leaving the king attacked), or 0.
    int Next(PositionStruct* pos);
};
