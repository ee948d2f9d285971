#pragma once
// Widget tags of the dark-chess layouts: the play screen "playui/playui_dark.json" and its
// game-over panels "gameover/gameover_dark_win.json" / "gameover/gameover_dark_lose.json".
namespace playui_dark_tags {
inline constexpr int kPanel = 40;         // holds every widget below
inline constexpr int kBoard = 308;        // the board node; pieces are its children, tag = cell
inline constexpr int kLeaveButton = 34;   // back to the start menu
inline constexpr int kSoundButton = 634;  // shows or hides the sound panel
inline constexpr int kSoundPanel = 953;   // music 954, effects 955
inline constexpr int kNewDealButton = 310;
inline constexpr int kHelpButton = 311;
inline constexpr int kShareButton = 632;
inline constexpr int kSecondsText = 314;
inline constexpr int kMinutesText = 315;
inline constexpr int kComputerPicture = 640;
inline constexpr int kPlayerPicture = 638;
}  // namespace playui_dark_tags

namespace gameover_dark_tags {
inline constexpr int kResultPanel = 70;
inline constexpr int kMinutesText = 67;   // in panel 70
inline constexpr int kSecondsText = 448;  // in panel 70
inline constexpr int kStepsText = 68;
inline constexpr int kHomeButton = 65;
inline constexpr int kAgainButton = 66;
inline constexpr int kNextButton = 129;  // never offered in dark chess
inline constexpr int kShareButton = 773;
inline constexpr int kPanelTag = 126;  // the panel's tag on the play layer
}  // namespace gameover_dark_tags
