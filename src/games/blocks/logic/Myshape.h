#pragma once
// The shape catalogue shared by block placing and falling blocks: 35 fixed records of 60 bytes
// in id order. A record's cell text lists "row_column" pairs joined by ",", rows counted upward
// and columns to the right from the shape's origin.
#include <cstdint>

struct ShapeRecord {
    int32_t shapeId;   // 1 to 35
    int32_t family;    // the rotations of one figure share a family
    int32_t variant;   // 1 to 4 within the family
    char cells[40];    // NUL-terminated
    int32_t colour;    // 1 to 5
    int32_t reserved;  // always 0
};
static_assert(sizeof(ShapeRecord) == 60, "catalogue records are 60 bytes");

inline constexpr int kShapeCount = 35;
extern const ShapeRecord Myshape[kShapeCount];
