#pragma once
// Widget tags of "newgame/newgame_1.json" (continue the saved game or start anew).
namespace newgame_tags {
inline constexpr int kContinue = 6;
inline constexpr int kNewGame = 7;
}  // namespace newgame_tags
