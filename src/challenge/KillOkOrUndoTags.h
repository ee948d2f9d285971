#pragma once
// Widget tags of "gameover/kill/kill_1.json" (accept the result or take the last moves back).
namespace kill_tags {
inline constexpr int kAccept = 10;
inline constexpr int kUndo = 12;
}  // namespace kill_tags
