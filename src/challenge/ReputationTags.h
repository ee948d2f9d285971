#pragma once
// Tags and names of the rating dialog layouts ("reputation/GameReputationLayer.json",
// "reputation/GoodComment.json").
namespace reputation_tags {
inline constexpr int kRoot = 111;  // the loaded layout under the dialog
inline constexpr const char* kConfirm = "img_confirm";
inline constexpr const char* kCancel = "img_cancel";
}  // namespace reputation_tags
