#pragma once
// The saved hexagon game, "hex.data": one 764-byte record of little-endian 32-bit integers.
//   0..3    canContinue (1: after the last placement some offered shape still fitted)
//   4..7    score
//   8..31   three {shapeType, slot} pairs in dealing order, {-1, -1} where no shape is left
//   32..763 61 {row, column, colour} triples: the occupied cells in row order, then zeros
#include <array>
#include <cstdint>
#include <string>

#include "games/hexagon/logic/HexGrid.h"

namespace hexgame {

inline constexpr int kHexDataSize = 764;
inline constexpr int kOfferSlots = 3;

struct HexData {
    struct Offer {
        int32_t shapeType = -1;
        int32_t slot = -1;
    };
    struct Cell {
        int32_t row = 0;
        int32_t column = 0;
        int32_t colour = 0;
    };
    int32_t canContinue = 0;
    int32_t score = 0;
    std::array<Offer, kOfferSlots> offeredShapes{};
    std::array<Cell, kBoardCells> mapCells{};
};

std::array<uint8_t, kHexDataSize> encodeHexData(const HexData& data);

// Reads a stored record. False, with the reason in `why`, when the bytes are not a record this
// game can resume: another length, a negative score, an unknown shape or slot (or one slot
// twice), a cell outside the board, a colour that is not a placed cell's (1 to 7), or one cell
// twice. Triples of colour 0 are unused and ignored.
bool decodeHexData(const void* bytes, int length, HexData& out, std::string* why = nullptr);

}  // namespace hexgame
