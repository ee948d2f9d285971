#pragma once
// Widget tags of "menu/menu_1.json" (the in-game menu), of its share sub-panel
// "menu/menu_share.json" and of its move list "menu/menu_moves.json".
namespace menu_tags {
inline constexpr int kPanel = 213;  // holds the buttons
inline constexpr int kNewGame = 106;
inline constexpr int kStartMenu = 100;
inline constexpr int kClose = 98;
inline constexpr int kSwapSides = 264;
inline constexpr int kShare = 104;
inline constexpr int kMusic = 102;
inline constexpr int kEffects = 103;
inline constexpr int kMoves = 108;
inline constexpr int kRedSide = 260;
inline constexpr int kBlackSide = 262;
// The share sub-panel, added to the menu with this tag.
inline constexpr int kSharePanel = 2;
// The move list page, added with this tag.
inline constexpr int kMovesPage = 3;
}  // namespace menu_tags

namespace menu_share_tags {
inline constexpr int kClose = 98;  // closes the whole menu
inline constexpr int kPlatforms[] = {134, 136, 137, 138, 139};
}  // namespace menu_share_tags

// The move list page "menu/menu_moves.json", added to the menu with menu_tags::kMovesPage.
namespace menu_moves_tags {
inline constexpr int kList = 301;   // scroll view of the rows
inline constexpr int kCopy = 302;   // the game to the clipboard
inline constexpr int kBack = 303;   // back to the menu
inline constexpr int kEmpty = 304;  // shown before the first move
// Names of a row's three texts, followed by the row's index from 0.
inline constexpr const char* kRowNumber = "move_number_";
inline constexpr const char* kRowRed = "move_red_";
inline constexpr const char* kRowBlack = "move_black_";
}  // namespace menu_moves_tags
