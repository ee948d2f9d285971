#pragma once
// Tags and names of the rating dialog layouts ("reputation/GameReputationLayer.json",
// "reputation/GoodComment.json").
namespace reputation_tags {
inline constexpr int kRoot = 111;  // the loaded layout under the dialog
inline constexpr const char* kConfirm = "img_confirm";
inline constexpr const char* kCancel = "img_cancel";
// The pictured dialog built without a layout (the casual games' rate-app dialog).
inline constexpr const char* kPicturedYes = "btn_reputation_yes";
inline constexpr const char* kPicturedNo = "btn_reputation_no";
}  // namespace reputation_tags
