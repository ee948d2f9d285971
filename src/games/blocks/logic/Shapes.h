#pragma once
// One catalogue shape as the games use it: its cells parsed from the record's text, its
// bounding box, its family and, once drawn from a mode's list, its weight and slot.
#include <array>
#include <span>
#include <vector>

struct ShapeCell {
    int row = 0;
    int column = 0;
};

// One pair of a mode row's shape list; shapeId 0 marks an empty pair.
struct ShapeWeight {
    int shapeId = 0;
    int weight = 0;
};

class Shapes {
public:
    static constexpr int kMaxCells = 9;

    // Fills `out` from the catalogue record `id`; false (and `out` untouched) for an id outside
    // 1..35.
    static bool initShape(int id, Shapes& out);
    // The next variant of the family: id + 1, or the family's first id after its last variant.
    int getNextShapeId() const;

    int cellCount() const { return cellCount_; }
    const ShapeCell& cell(int i) const { return cells_[i]; }
    std::span<const ShapeCell> cells() const { return {cells_.data(), size_t(cellCount_)}; }
    // Panel size in units at pitch 63 (unscaled).
    int width(int pitch) const { return pitch * (maxColumn + 1); }
    int height(int pitch) const { return pitch * (maxRow + 1); }

    int shapeId = 0;
    int family = 0;
    int variant = 0;
    int maxRow = 0;
    int maxColumn = 0;
    int colour = 0;
    std::vector<int> familyIds;
    int weight = 0;
    int slot = 0;

private:
    std::array<ShapeCell, kMaxCells> cells_{};
    int cellCount_ = 0;
};

// One shape per non-empty pair of `pairs`, carrying the pair's weight; `total` gets the weight
// sum. Pairs naming no catalogue shape are skipped.
std::vector<Shapes> ShapeFromat(std::span<const ShapeWeight> pairs, int& total);
// The index into `list` for a draw r in [0, total): the first shape whose running weight sum
// exceeds r, so each comes with probability weight / total.
int pickByWeight(std::span<const Shapes> list, int r);
