// The falling-blocks readers over arbitrary bytes: the saved game and the settings record.
// Whatever the saved-game reader accepts must play on without leaving the well.
#include <cstddef>
#include <cstdint>
#include <span>

#include "games/falling/logic/TetrisConfigRecord.h"
#include "games/falling/logic/TetrisGameLogic.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    TetrisConfigRecord cfg;
    TetrisConfigRecord::decode(bytes, cfg);
    static const ShapeWeight kList[] = {{10, 20}, {11, 12}, {27, 20}};
    long draw = 0;
    TetrisGameLogic g(kList, [&] { return draw++; });
    const char* why = nullptr;
    if (!g.reloadGame(bytes, why)) return 0;
    g.resume();
    for (int f = 0; f < 400 && g.runState != TetrisGameLogic::kOver; ++f) {
        if (f % 7 == 0) g.MoveRorate();
        if (f % 5 == 0) g.pressLeft();
        if (f % 11 == 0) g.pressDown();
        g.update();
        if (g.piecePos.x < 0 || g.piecePos.x + g.pieceWidth > TetrisGameLogic::kColumns) __builtin_trap();
    }
    return 0;
}
