#pragma once
// Widget tags and names of the colour squares layout (resources/colorsquares/FallSquareLayer.json).
// The four control buttons are found by their names, the pictures they show.

namespace fallsquare_tags {
inline constexpr int kPause = 1;
inline constexpr int kHelp = 2;
inline constexpr int kBestPanel = 3;
inline constexpr int kScorePanel = 4;
inline constexpr int kCoinAdd = 5;

inline constexpr const char* kScoreText = "ScoreAtlasText";  // inside each score panel
inline constexpr const char* kSpeedPanel = "SpeedLayoutName";
inline constexpr const char* kSpeedText = "SpeedAtlasText";
inline constexpr const char* kCoinText = "AtlasCoinCount";

inline constexpr const char* kTurnLeft = "TetrisGame/CTGbtleft.png";
inline constexpr const char* kTurnRight = "TetrisGame/CTGright.png";
inline constexpr const char* kDown0 = "0_TetrisGame/CTGdown.png";
inline constexpr const char* kDown1 = "1_TetrisGame/CTGdown.png";
}  // namespace fallsquare_tags

namespace fallsquare_names {
inline constexpr const char* kLayer = "CFallSquareLayer";
inline constexpr const char* kWarningLine = "FallSquareWarningLine";
inline constexpr const char* kGuide = "FallSquareGuide";
inline constexpr const char* kRowLabel = "FallSquareRowLabel";  // + index 0 to 4
}  // namespace fallsquare_names
