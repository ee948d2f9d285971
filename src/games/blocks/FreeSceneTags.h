#pragma once
// Widget tags of the block-placing screen's layout (resources/blocks/FreeScene.json) and the
// props' confirmation popups (resources/blocks/CFreeProp.json).

namespace free_scene_tags {
inline constexpr int kLayerTag = 101;  // the FreeScene layer inside its scene
inline constexpr int kSoundButton = 10;
inline constexpr int kPauseButton = 11;
inline constexpr int kRefreshButton = 12;
inline constexpr int kDelCellButton = 13;
inline constexpr int kAddCellButton = 14;
inline constexpr int kGoldButton = 15;
inline constexpr int kGoldLabel = 16;
inline constexpr int kScoreLabel = 20;
inline constexpr int kBestLabel = 21;
// Nodes made in code, found by tests and scripts by name.
inline constexpr const char* kBoardName = "free_board";
inline constexpr const char* kSlotName[3] = {"free_slot_1", "free_slot_2", "free_slot_3"};
inline constexpr const char* kGuideHandName = "free_guide_hand";
inline constexpr const char* kPropMaskName = "free_prop_mask";
inline constexpr const char* kEndMarkName = "free_end_mark";
}  // namespace free_scene_tags

namespace free_prop_tags {
inline constexpr int kConfirm = 1;
inline constexpr int kClose = 2;
inline constexpr int kTitle = 10;
inline constexpr int kContent = 11;
inline constexpr int kGold = 12;
}  // namespace free_prop_tags

// The codes FreeScene::playGameCallBack answers.
namespace free_codes {
inline constexpr int kNewGame = 1;
inline constexpr int kNewShapes = 2;
inline constexpr int kStartAdd = 3;
inline constexpr int kStartDel = 4;
inline constexpr int kReviveGold = 5;
inline constexpr int kDeclineRevive = 6;
inline constexpr int kReviveShared = 7;
}  // namespace free_codes
