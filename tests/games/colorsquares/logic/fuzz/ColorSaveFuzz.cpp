// The colour squares save reader over arbitrary bytes. Whatever it accepts must play on to the end
// without a square leaving the well or the store, and save again into a record it accepts.
#include <cstddef>
#include <cstdint>

#include "games/colorsquares/logic/ColorSave.h"
#include "games/colorsquares/logic/ColorWell.h"

using namespace colorsquares;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SavedWell s;
    if (!decodeSavedWell(data, size, s)) return 0;
    unsigned draw = size;
    ColorWell w([&](int lo, int hi) { return lo + int(draw++ % unsigned(hi - lo + 1)); });
    w.restore(s);
    for (int step = 0; step < 3000 && !w.over(); ++step) {
        if (w.stage() == Stage::Falling) {
            if (step % 3 == 0) w.turnLeft();
            w.fallStep();
        } else {
            w.advance();
        }
        if (w.visibleRows() > kWellRows || w.storedRows() > kStoreRows) __builtin_trap();
        SavedWell again;
        if (step % 50 == 0 && w.saved(again)) {
            const auto bytes = encodeSavedWell(again);
            SavedWell back;
            if (!decodeSavedWell(bytes.data(), bytes.size(), back)) __builtin_trap();
        }
    }
    return 0;
}
