#pragma once
// Widget tags and names of the hexagon game's layout (resources/hexagon/HexagonLayer.json).

namespace hexagon_tags {
inline constexpr int kBestPanel = 0;   // the best score, under "TetrisGame/CTGhighscore.png"
inline constexpr int kScorePanel = 1;  // the running score, under "TetrisGame/CTGcurscore.png"
inline constexpr int kCoinPanel = 10;
inline constexpr int kCoinAdd = 11;
inline constexpr int kSound = 12;
inline constexpr int kHelp = 13;
inline constexpr int kPause = 14;
inline constexpr int kPropRefresh = 15;
inline constexpr int kPropDelCell = 16;
inline constexpr int kPropAddCell = 17;

inline constexpr const char* kScoreText = "TextScore";  // inside each score panel
inline constexpr const char* kCoinPanelName = "LayoutNameCoin";
inline constexpr const char* kCoinText = "TextAtlasNameCoin";
}  // namespace hexagon_tags

// Named nodes of the game screen, for the popups' lookups and the tests.
namespace hexagon_names {
inline constexpr const char* kLayer = "CHexagonLayer";
inline constexpr const char* kMap = "HexMapName";
inline constexpr const char* kClip = "HexClipNode";
inline constexpr const char* kClipCancel = "HexClipCancel";  // closes the prop overlay at no cost
inline constexpr const char* kGameOverPicture = "HexGameOverPicture";
inline constexpr const char* kGuide = "HexGuide";
}  // namespace hexagon_names
