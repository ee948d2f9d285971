#pragma once
// Leaf count of the legal-move tree, built only from GenerateMoves, MakeMove and UndoMakeMove,
// so every counted move has passed the legality test. The position is left as it was.
#include <cstdint>

#include "rules/PositionStructMD.h"

namespace rules {

uint64_t perft(PositionStructMD& pos, int depth);

}  // namespace rules
