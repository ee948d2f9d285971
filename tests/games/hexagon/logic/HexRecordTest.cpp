// The 764-byte "hex.data" record: layout, round trip, and the records that must be refused.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "games/hexagon/logic/HexGame.h"

using namespace hexgame;

namespace {

int32_t at(const std::array<uint8_t, kHexDataSize>& b, int offset) {
    return int32_t(uint32_t(b[offset]) | uint32_t(b[offset + 1]) << 8 | uint32_t(b[offset + 2]) << 16 |
                   uint32_t(b[offset + 3]) << 24);
}

HexData sample() {
    HexData d;
    d.canContinue = 1;
    d.score = 1234;
    d.offeredShapes = {{{7, 0}, {24, 2}, {-1, -1}}};
    d.mapCells[0] = {0, 3, 2};
    d.mapCells[1] = {4, 8, 7};
    d.mapCells[2] = {8, 0, 1};
    return d;
}

TEST(HexRecord, ByteLayout) {
    const auto b = encodeHexData(sample());
    struct Case {
        int offset;
        int32_t value;
    } cases[] = {{0, 1},  {4, 1234}, {8, 7},  {12, 0}, {16, 24}, {20, 2}, {24, -1}, {28, -1}, {32, 0}, {36, 3},
                 {40, 2}, {44, 4},   {48, 8}, {52, 7}, {56, 8},  {60, 0}, {64, 1},  {68, 0},  {760, 0}};
    for (const Case& c : cases) EXPECT_EQ(at(b, c.offset), c.value) << "offset " << c.offset;
    static_assert(sizeof(HexData) == kHexDataSize);
}

TEST(HexRecord, GameRoundTrip) {
    HexGame g([](int lo, int) { return lo; });
    g.reset(0, 0);
    Placement p;
    ASSERT_TRUE(g.placeAt(0, boardIndex(3, 2), p));
    ASSERT_TRUE(g.placeAt(2, boardIndex(6, 1), p));
    const HexData d = g.record(true);
    // Occupied cells first, in row order, then zeros.
    EXPECT_EQ(d.mapCells[0].row, 3);
    EXPECT_EQ(d.mapCells[1].row, 6);
    EXPECT_EQ(d.mapCells[2].colour, 0);
    const auto bytes = encodeHexData(d);
    HexData back;
    ASSERT_TRUE(decodeHexData(bytes.data(), kHexDataSize, back));
    EXPECT_EQ(std::memcmp(&back, &d, sizeof d), 0);
    HexGame h([](int lo, int) { return lo; });
    h.restore(back, 10);
    EXPECT_EQ(h.score(), g.score());
    EXPECT_EQ(h.bestScore(), 10);
    ASSERT_EQ(h.offeredCount(), 1);
    EXPECT_EQ(h.typeInSlot(1), g.typeInSlot(1));
    for (int i = 0; i < kBoardCells; ++i) EXPECT_EQ(h.board().colourAt(i), g.board().colourAt(i)) << i;
}

TEST(HexRecord, RefusedRecords) {
    struct Case {
        const char* name;
        std::function<void(HexData&)> spoil;
        int length;
    } cases[] = {
        {"short", [](HexData&) {}, 100},
        {"empty", [](HexData&) {}, 0},
        {"one byte long", [](HexData&) {}, kHexDataSize + 1},
        {"cell above the board",
         [](HexData& d) {
             d.mapCells[3] = {9, 0, 3};
         },
         kHexDataSize},
        {"cell past the row's end",
         [](HexData& d) {
             d.mapCells[3] = {5, 8, 3};
         },
         kHexDataSize},
        {"negative column",
         [](HexData& d) {
             d.mapCells[3] = {2, -1, 3};
         },
         kHexDataSize},
        {"colour out of range",
         [](HexData& d) {
             d.mapCells[3] = {2, 2, 15};
         },
         kHexDataSize},
        {"same cell twice",
         [](HexData& d) {
             d.mapCells[3] = {0, 3, 5};
         },
         kHexDataSize},
        {"unknown shape",
         [](HexData& d) {
             d.offeredShapes[2] = {25, 1};
         },
         kHexDataSize},
        {"slot out of range",
         [](HexData& d) {
             d.offeredShapes[2] = {3, 3};
         },
         kHexDataSize},
        {"slot twice",
         [](HexData& d) {
             d.offeredShapes[2] = {3, 0};
         },
         kHexDataSize},
        {"negative score", [](HexData& d) { d.score = -5; }, kHexDataSize},
    };
    for (const Case& c : cases) {
        HexData d = sample();
        c.spoil(d);
        std::array<uint8_t, kHexDataSize + 8> bytes{};
        const auto enc = encodeHexData(d);
        std::memcpy(bytes.data(), enc.data(), enc.size());
        HexData out;
        out.score = 77;
        std::string why;
        EXPECT_FALSE(decodeHexData(bytes.data(), c.length, out, &why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
        EXPECT_EQ(out.score, 77) << c.name << ": the output is left alone";
    }
    HexData out;
    EXPECT_FALSE(decodeHexData(nullptr, kHexDataSize, out));
}

TEST(HexRecord, RestoredEmptyOfferIsDealtAgain) {
    HexData d = sample();
    d.offeredShapes = {};
    HexGame g([](int lo, int) { return lo; });
    g.restore(d, 0);
    EXPECT_EQ(g.offeredCount(), 3);
}

}  // namespace
