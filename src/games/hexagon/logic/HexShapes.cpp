#include "games/hexagon/logic/HexShapes.h"

#include <algorithm>

namespace hexgame {

namespace {

struct Row {
    const char* name;
    int colour;
    int count;
    std::array<GridCell, kMaxShapeCells> grid;
};

constexpr Row kRows[kShapeTypes] = {
    {"CHexagon_1", 1, 1, {{{3, 3}}}},
    {"CHexgon_Bee_4_1", 2, 4, {{{3, 3}, {3, 4}, {4, 2}, {4, 3}}}},
    {"CHexgon_Bee_4_2", 3, 4, {{{3, 3}, {4, 2}, {4, 3}, {5, 2}}}},
    {"CHexgon_Bee_4_3", 4, 4, {{{3, 3}, {3, 4}, {4, 3}, {4, 4}}}},
    {"CHexgon_Bar_4_1", 5, 4, {{{3, 2}, {3, 3}, {3, 4}, {3, 5}}}},
    {"CHexgon_Bar_4_2", 7, 4, {{{3, 3}, {4, 3}, {5, 3}, {6, 3}}}},
    {"CHexgon_Bar_4_3", 1, 4, {{{3, 3}, {4, 2}, {5, 1}, {6, 0}}}},
    {"CHexgon_Pistol_4_1", 2, 4, {{{3, 4}, {4, 2}, {4, 3}, {4, 4}}}},
    {"CHexgon_Pistol_4_2", 3, 4, {{{3, 3}, {3, 4}, {3, 5}, {4, 4}}}},
    {"CHexgon_Pistol_4_3", 4, 4, {{{3, 3}, {4, 3}, {4, 4}, {5, 3}}}},
    {"CHexgon_Pistol_4_4", 5, 4, {{{3, 3}, {4, 3}, {5, 2}, {5, 3}}}},
    {"CHexgon_Pistol_4_5", 6, 4, {{{3, 4}, {4, 2}, {4, 3}, {5, 2}}}},
    {"CHexgon_Pistol_4_6", 7, 4, {{{3, 3}, {4, 2}, {5, 1}, {5, 2}}}},
    {"CHexgon_Pistol_4_7", 7, 4, {{{3, 3}, {4, 2}, {4, 3}, {4, 4}}}},
    {"CHexgon_Pistol_4_8", 1, 4, {{{3, 3}, {3, 4}, {3, 5}, {4, 3}}}},
    {"CHexgon_Pistol_4_9", 2, 4, {{{3, 3}, {4, 2}, {4, 3}, {5, 3}}}},
    {"CHexgon_Pistol_4_10", 3, 4, {{{3, 3}, {3, 4}, {4, 3}, {5, 3}}}},
    {"CHexgon_Pistol_4_11", 4, 4, {{{3, 3}, {4, 2}, {4, 3}, {5, 1}}}},
    {"CHexgon_Pistol_4_12", 5, 4, {{{3, 3}, {3, 4}, {4, 3}, {5, 2}}}},
    {"CHexgon_Arch_4_1", 1, 4, {{{3, 3}, {3, 4}, {4, 4}, {5, 3}}}},
    {"CHexgon_Arch_4_2", 2, 4, {{{3, 3}, {4, 2}, {5, 2}, {5, 3}}}},
    {"CHexgon_Arch_4_3", 3, 4, {{{3, 3}, {4, 3}, {5, 1}, {5, 2}}}},
    {"CHexgon_Arch_4_4", 4, 4, {{{3, 3}, {3, 4}, {4, 2}, {5, 2}}}},
    {"CHexgon_Arch_4_5", 5, 4, {{{3, 3}, {3, 5}, {4, 3}, {4, 4}}}},
    {"CHexgon_Arch_4_6", 6, 4, {{{3, 3}, {3, 4}, {4, 2}, {4, 4}}}},
};

// Every shape sits on grid rows 3 and up, where the up-left neighbour of (a, b) is (a + 1, b - 1):
// adding the row to the column makes the lattice coordinate.
constexpr std::array<ShapeDef, kShapeTypes> kShapes = [] {
    std::array<ShapeDef, kShapeTypes> out{};
    for (int t = 0; t < kShapeTypes; ++t) {
        const Row& r = kRows[t];
        ShapeDef d{t, r.name, r.colour, r.count, r.grid, {}};
        int minG = 1000;
        for (int i = 0; i < r.count; ++i) minG = std::min(minG, r.grid[i].col + r.grid[i].row - 3);
        for (int i = 0; i < r.count; ++i) d.pattern[i] = {r.grid[i].row - 3, r.grid[i].col + r.grid[i].row - 3 - minG};
        out[t] = d;
    }
    return out;
}();

}  // namespace

bool isShapeType(int type) { return type >= 0 && type < kShapeTypes; }

const ShapeDef& shapeDef(int type) { return kShapes[isShapeType(type) ? type : 0]; }

}  // namespace hexgame
