// 256-byte boards from saved games and puzzle files: whatever the bytes, the loaded position
// generates, makes and unmakes moves without leaving the board.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "rules/Perft.h"
#include "rules/PositionTables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    unsigned char board[256] = {};
    std::memcpy(board, data, size < 256 ? size : 256);
    PositionStructMD pos;
    pos.Startup(nullptr, board);
    if (size > 256 && (data[256] & 1)) pos.ChangeSide();
    for (int side = 0; side < 2; ++side) {
        int mvs[rules::kMoveBufferSize];
        int n = pos.GenerateMoves(mvs, 0);
        if (n > rules::kMoveBufferSize) __builtin_trap();
        for (int k = 0; k < n; ++k) {
            if (!rules::kInBoard[mvs[k] & 255] || !rules::kInBoard[mvs[k] >> 8]) __builtin_trap();
        }
        pos.GenerateMoves(mvs, 1);
        rules::perft(pos, 2);
        pos.IsMate();
        pos.ChangeSide();
    }
    return 0;
}
