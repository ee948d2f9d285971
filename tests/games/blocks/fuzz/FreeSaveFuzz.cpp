// The block-placing save reader over arbitrary bytes: never crashes, and whatever it accepts
// resumes into a game whose board and offer are in range.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "games/blocks/logic/FreeGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SAVE_DATA_VALUE v;
    std::string why;
    if (decodeFreeSave(std::string_view(reinterpret_cast<const char*>(data), size), v, why) != FreeSaveStatus::Ok)
        return 0;
    static const ShapeWeight kList[] = {{1, 10}, {35, 10}};
    FreeGame game(kList, [](int n) { return n - 1; });
    game.start(v, false);
    for (int8_t c : game.board.cells)
        if (c < 0 || c > 5) __builtin_trap();
    for (int k = 1; k <= 3; ++k)
        if (game.offeredId(k) < 0 || game.offeredId(k) > 35) __builtin_trap();
    game.anyFits();
    return 0;
}
