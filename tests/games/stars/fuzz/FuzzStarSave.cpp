// "standard.data" and the board texts inside it, as a resumed game reads them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "games/stars/logic/StarBoard.h"
#include "games/stars/logic/StarSave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StarSaveData d;
    if (decodeStarSave(reinterpret_cast<const char*>(data), size, d)) {
        StarBoard board;
        if (board.fromText(d.position)) {
            (void)board.isSettled();
            (void)board.hasMove();
            StarBoard again;
            if (!again.fromText(board.toText()) || again.toText() != board.toText()) __builtin_trap();
        }
        (void)board.fromText(d.positionBefore);
        (void)encodeStarSave(d);
    }
    StarBoard raw;
    (void)raw.fromText(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
