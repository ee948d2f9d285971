#pragma once
// Widget tags of "startui/startui_1.json" and of what the start menu adds over it. The start
// menu, the layout check and the end-to-end tests use these names, never the numbers.
namespace startui_tags {

// Scene and layer created by StartUI::createScene.
inline constexpr int kStartScene = 0;
inline constexpr int kStartLayer = 1;

// Buttons of the layout.
inline constexpr int kComputerGame = 75;
inline constexpr int kTwoPlayers = 80;
inline constexpr int kChallenge = 73;
inline constexpr int kDarkChess = 275;
inline constexpr int kStatistics = 127;
inline constexpr int kHelp = 161;
inline constexpr int kShare = 77;
inline constexpr int kFeedback = 79;
inline constexpr int kMoreGames = 125;

// Added by the start menu.
inline constexpr int kHallButton = 588;
inline constexpr int kChallengePage = 22;
inline constexpr int kStatisticsPanel = 23;
inline constexpr int kHelpGuide = 24;
inline constexpr int kFirstGameGuide = 25;  // before the first game
inline constexpr int kGameCentrePopup = 26;
inline constexpr int kGameCentreButton = 589;

}  // namespace startui_tags
