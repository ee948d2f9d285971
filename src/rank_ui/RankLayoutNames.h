#pragma once
// Names and tags of the ranking screens' layout ("ranking/ComRankScene.json") and of the nodes
// the screens add, shared by the screens, the layout check and the end-to-end tests.
namespace rank_layout {

inline constexpr const char* kListPanel = "ListPanel";  // a ScrollView of the rows
inline constexpr const char* kModifyNamePanel = "ModifyNamePanel";
inline constexpr const char* kInputPanel = "InputPanel";  // the name editor
inline constexpr const char* kStrPanel = "StrPanel";      // the player's own labels
inline constexpr const char* kBack = "btn_back";
inline constexpr const char* kModifyName = "btn_modifyName";
inline constexpr const char* kSure = "btn_sure";
inline constexpr const char* kCancel = "btn_cancel";
inline constexpr const char* kMyName = "lab_myName";
inline constexpr const char* kMyRank = "lab_myRank";
inline constexpr const char* kMyScore = "lab_myScore";
inline constexpr const char* kBackground = "img_bg";
inline constexpr const char* kFieldAnchor = "img_field_bg";  // where the text field sits

// Added by the screens.
inline constexpr const char* kStateLabel = "rank_state";  // loading / offline / no entries
inline constexpr const char* kNoNameHint = "rank_no_name_hint";
inline constexpr const char* kRetry = "btn_retry";  // under the offline message: asks again
inline constexpr const char* kRowMark = "row_mark";
inline constexpr const char* kRowName = "row_name";
inline constexpr const char* kRowGap = "row_gap";  // between rows whose places are not next to each other
inline constexpr const char* kRowValue = "row_value";
inline constexpr int kFieldTag = 50;
inline constexpr int kRowTagBase = 1000;  // row i has tag 1000 + i

// ComRankScene's scene and layer.
inline constexpr int kComRankSceneTag = 999;
inline constexpr int kComRankLayerTag = 998;
// RankScene's scene and layer.
inline constexpr int kRankSceneTag = 997;
inline constexpr int kRankLayerTag = 996;

}  // namespace rank_layout
