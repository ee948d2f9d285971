#pragma once
// Widget tags of "setup/setup_1.json" (sides and strength level).
namespace setup_tags {
inline constexpr int kRedSide = 98;
inline constexpr int kBlackSide = 81;
inline constexpr int kClose = 83;
inline constexpr int kOpenSides = 85;
inline constexpr int kOpenLevels = 86;  // also shows the chosen level's picture
inline constexpr int kLevelPanel = 87;
inline constexpr int kSidePanel = 107;
inline constexpr int kHideLevels = 122;
inline constexpr int kHideSides = 123;
// The child of the layout's root hidden when the panel opens on the level list.
inline constexpr int kSetupBody = 116;
// Level buttons in kLevelPanel, by level 1..7 (index 0 unused).
inline constexpr int kLevelButtons[8] = {0, 90, 88, 95, 94, 93, 92, 91};
// Added by the panel: the marker ("setup/sellevel/sel.png") beside the current level's button.
inline constexpr int kLevelMarker = 89;
}  // namespace setup_tags
