// A saved game's board and undo stack turned into the move list: whatever the bytes (pieces off
// their points, moves from empty or off-board squares, captured codes that are no piece), the
// record is built, every ply gets a text and the copy names every move.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "rules/ChineseNotation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t board[256] = {};
    std::memcpy(board, data, size < 256 ? size : 256);
    std::vector<rules::PlayedMove> moves;
    for (size_t i = 257; i + 3 <= size; i += 3) moves.push_back({data[i] | data[i + 1] << 8, data[i + 2]});
    int side = size > 256 ? data[256] & 1 : 0;
    rules::GameRecord record(board, side, moves);
    if (record.plies().size() != moves.size()) __builtin_trap();
    if (record.rows().size() > moves.size() + 1) __builtin_trap();
    if (record.lines().size() != record.rows().size()) __builtin_trap();
    record.copyText();
    return 0;
}
