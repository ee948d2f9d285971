#pragma once
// Widget names of the star-popping layout "MainLayer.json" (resources/qelvar2/). The colour
// panel's buttons carry the colour indexes 0..4 as their tags.

namespace main_layer_names {
inline constexpr const char* kGameItems = "pl_gameitems";
inline constexpr const char* kLucky = "btn_lucky";
inline constexpr const char* kMagicColor = "btn_magiccolor";
inline constexpr const char* kRefresh = "btn_refresh";
inline constexpr const char* kUndo = "btn_undo";
inline constexpr const char* kBreak = "btn_break";
inline constexpr const char* kGoldPanel = "pl_gold";
inline constexpr const char* kAddGold = "btn_add_gold";
inline constexpr const char* kGoldNum = "gold_num";
inline constexpr const char* kColourPanel = "pl_stars";
inline constexpr const char* kColourButtons[5] = {"btn_star_b", "btn_star_g", "btn_star_p", "btn_star_r", "btn_star_y"};
inline constexpr const char* kColourTip = "txt_colortip";
inline constexpr const char* kLevelPanel = "pl_level";
inline constexpr const char* kTargetPanel = "pl_target";
inline constexpr const char* kCurrentPanel = "pl_current";
inline constexpr const char* kNext = "pl_next";
inline constexpr const char* kNextLevel = "pl_next_level";
inline constexpr const char* kNextTarget = "pl_next_target";
inline constexpr const char* kLevelNum = "level_num";
inline constexpr const char* kTargetNum = "target_num";
inline constexpr const char* kCurrentNum = "current_num";
inline constexpr const char* kNextLevelNum = "next_level_num";
inline constexpr const char* kNextTargetNum = "next_target_num";
inline constexpr const char* kPause = "btn_pause";
inline constexpr const char* kDestroyImage = "img_destroy";
inline constexpr const char* kDestroyText = "txt_destroy_num";
inline constexpr const char* kBars = "img_bars";
// Buttons the layout adds beside the named ones.
inline constexpr const char* kSound = "btn_sound";
inline constexpr const char* kHelp = "btn_help";
inline constexpr const char* kHome = "btn_home";
inline constexpr const char* kRank = "btn_rank";
inline constexpr const char* kShare = "btn_share";
}  // namespace main_layer_names

// Nodes the screen adds itself, found by these names in tests.
namespace play_scene_names {
inline constexpr const char* kStar = "star";  // every star sprite
inline constexpr const char* kPassMark = "img_target_reached";
inline constexpr const char* kOverlay = "item_overlay";
inline constexpr const char* kPraise = "img_praise";
}  // namespace play_scene_names
