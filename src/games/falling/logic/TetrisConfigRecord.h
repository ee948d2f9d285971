#pragma once
// The 16-byte settings record of the casual games ("TetrisConfig.dat"): control layout, sound
// switch, landing shadow and the falling-blocks best score, four little-endian int32.
#include <array>
#include <cstdint>
#include <span>

struct TetrisConfigRecord {
    static constexpr int kLength = 16;
    int playMode = 2;    // CTGPlayMode: buttons on both sides
    int soundState = 1;  // shared sound switch of all casual games
    int forecast = 1;    // landing shadow shown
    int bestScore = 0;

    std::array<uint8_t, kLength> encode() const;
    // False (defaults kept) for a record of another length.
    static bool decode(std::span<const uint8_t> bytes, TetrisConfigRecord& out);
};
