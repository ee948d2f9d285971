// "hex.data" comes from the disk: any bytes must give a record the game can resume, or a refusal.
#include <cstddef>
#include <cstdint>

#include "games/hexagon/logic/HexGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hexgame::HexData d;
    if (!hexgame::decodeHexData(data, static_cast<int>(size > 100000 ? 100000 : size), d)) return 0;
    hexgame::HexGame g([](int lo, int hi) { return (lo + hi) / 2; });
    g.restore(d, 0);
    // A resumed game is playable: the record it writes back is accepted again.
    const auto bytes = hexgame::encodeHexData(g.record(g.anyOfferedFits()));
    hexgame::HexData again;
    if (!hexgame::decodeHexData(bytes.data(), static_cast<int>(bytes.size()), again)) __builtin_trap();
    if (g.offeredCount() < 1) __builtin_trap();
    return 0;
}
