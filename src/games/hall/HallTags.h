#pragma once
// Tags of the hall's buttons (built in code, no layout file) and of its scene.

namespace hall_tags {
inline constexpr int kScene = 100;
inline constexpr int kLayer = 1;
inline constexpr int kBlockPlacing = 11;
inline constexpr int kFallingBlocks = 12;
inline constexpr int kColorSquares = 13;
inline constexpr int kStarPopping = 14;
inline constexpr int kHexagon = 15;
inline constexpr int kBack = 16;
inline constexpr int kTitle = 17;
inline constexpr int kStar = 18;  // every twinkling background star
}  // namespace hall_tags
