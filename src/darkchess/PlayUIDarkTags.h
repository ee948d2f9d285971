#pragma once
// Widget tags of the dark-chess play screen "playui/playui_dark.json". Its result panels
// ("gameover/gameover_dark_win.json", "gameover/gameover_dark_lose.json") use gameover_tags.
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
inline constexpr int kGameOverPanel = 126;  // the result panel's tag on the play layer
}  // namespace playui_dark_tags

// The question before a new deal throws a game away ("playui/darkchess_newdeal.json").
namespace darkchess_newdeal_tags {
inline constexpr int kTitle = 71;
inline constexpr int kQuestion = 72;
inline constexpr int kDecline = 45;
inline constexpr int kAccept = 46;
inline constexpr int kPanelTag = 127;  // the question's tag on the play layer
}  // namespace darkchess_newdeal_tags
