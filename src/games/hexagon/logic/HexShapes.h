#pragma once
// The 25 shapes that are offered: one single cell and four families of four cells (Bee, Bar,
// Pistol, Arch). Each is listed by the cells it takes on its own 7-row grid; its pattern (the
// same cells in lattice coordinates, used by the fit test) is derived from them.
#include <array>

namespace hexgame {

inline constexpr int kShapeTypes = 25;
inline constexpr int kMaxShapeCells = 4;

// Lattice coordinates: (c, g + 1) is the right neighbour of (c, g), (c + 1, g) its up-left and
// (c + 1, g + 1) its up-right neighbour.
struct PatternCell {
    int c = 0;
    int g = 0;
};

struct GridCell {
    int row = 0;
    int col = 0;
};

struct ShapeDef {
    int type;
    const char* className;
    int colour;  // 1 to 7; the dragged shape's shadow uses colour + 7
    int count;
    std::array<GridCell, kMaxShapeCells> grid;
    std::array<PatternCell, kMaxShapeCells> pattern;
};

// Type 0 to 24; any other value gives type 0, so a caller never reads outside the table.
const ShapeDef& shapeDef(int type);
bool isShapeType(int type);

// Draws the type of a new offered shape: each of the five families (single cell, Bee, Bar,
// Pistol, Arch) with probability 1/5, then a member of the family uniformly. `rand(min, max)`
// returns an integer with both ends included.
template <class Rand>
int drawShapeType(Rand&& rand) {
    static constexpr int kFamilyFirst[5] = {0, 1, 4, 7, 19};
    static constexpr int kFamilyLast[5] = {0, 3, 6, 18, 24};
    const int k = rand(0, 99) / 20;
    if (k <= 0 || k > 4) return 0;
    return rand(kFamilyFirst[k], kFamilyLast[k]);
}

}  // namespace hexgame
