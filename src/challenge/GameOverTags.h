#pragma once
// Widget tags of the three result layouts ("gameover/gameover_canju_win.json",
// "gameover/gameover_lose.json", "gameover/gameover_draw.json").
namespace gameover_tags {
inline constexpr int kInfoPanel = 70;
inline constexpr int kMinutes = 67;   // in kInfoPanel
inline constexpr int kSeconds = 448;  // in kInfoPanel
inline constexpr int kPicture = 76;   // in kInfoPanel
inline constexpr int kSteps = 68;
inline constexpr int kStartMenu = 65;
inline constexpr int kPlayAgain = 66;
inline constexpr int kNext = 129;
inline constexpr int kShare = 773;
// Added by the panel on the row below the result: the comment button only where the host allows
// rating, the follow-us button only where the follow page is offered, the game centre.
inline constexpr int kComment = 1000;
inline constexpr int kFollow = 1001;
inline constexpr int kGameCentre = 1002;
inline constexpr int kGameCentrePopup = 1003;
inline constexpr const char* kFollowPicture = "ads.png";
inline constexpr const char* kCommentPicture = "reputation2.png";
// By name: the result title picture and the line under it (in kInfoPanel).
inline constexpr const char* kTitleName = "img_result";
inline constexpr const char* kVerdictName = "lbl_verdict";
}  // namespace gameover_tags
