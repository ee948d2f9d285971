#include "games/falling/logic/TetrisConfigRecord.h"

#include "persistence/RecordCodec.h"

std::array<uint8_t, TetrisConfigRecord::kLength> TetrisConfigRecord::encode() const {
    std::array<uint8_t, kLength> r{};
    const int v[4] = {playMode, soundState, forecast, bestScore};
    for (int f = 0; f < 4; ++f) persistence::putI32(r.data() + 4 * f, v[f]);
    return r;
}

bool TetrisConfigRecord::decode(std::span<const uint8_t> bytes, TetrisConfigRecord& out) {
    if (bytes.size() != kLength) return false;
    int v[4];
    for (int f = 0; f < 4; ++f) v[f] = persistence::getI32(bytes.data() + 4 * f);
    out.playMode = v[0];
    out.soundState = v[1];
    out.forecast = v[2];
    out.bestScore = v[3];
    return true;
}
