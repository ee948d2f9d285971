#include "rules/Perft.h"

namespace rules {

uint64_t perft(PositionStructMD& pos, int depth) {
    if (depth <= 0) return 1;
    int mvs[kMoveBufferSize];
    int n = pos.GenerateMoves(mvs, 0);
    uint64_t total = 0;
    for (int i = 0; i < n; ++i) {
        if (!pos.MakeMove(mvs[i])) continue;
        total += depth == 1 ? 1 : perft(pos, depth - 1);
        pos.UndoMakeMove();
    }
    return total;
}

}  // namespace rules
