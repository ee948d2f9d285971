#pragma once
// Widget tags of "menu/menu_1.json" (the in-game menu) and of its share sub-panel
// "menu/menu_share.json".
namespace menu_tags {
inline constexpr int kPanel = 213;  // holds the buttons
inline constexpr int kNewGame = 106;
inline constexpr int kStartMenu = 100;
inline constexpr int kClose = 98;
inline constexpr int kSwapSides = 264;
inline constexpr int kShare = 104;
inline constexpr int kMusic = 102;
inline constexpr int kEffects = 103;
inline constexpr int kRedSide = 260;
inline constexpr int kBlackSide = 262;
// The share sub-panel, added to the menu with this tag.
inline constexpr int kSharePanel = 2;
}  // namespace menu_tags

namespace menu_share_tags {
inline constexpr int kClose = 98;  // closes the whole menu
inline constexpr int kPlatforms[] = {134, 136, 137, 138, 139};
}  // namespace menu_share_tags
