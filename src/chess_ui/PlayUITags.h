#pragma once
// Widget tags of "playui/playui_1.json" and the tags of what the play screen adds over it. The
// screen, the layout check and the end-to-end tests use these names, never the numbers.
namespace playui_tags {

// Scene and layer created by PlayUIWs::create...Scene.
inline constexpr int kPlayScene = 1;
inline constexpr int kPlayLayer = 0;

// Panels and labels of the layout.
inline constexpr int kPlayPanel = 40;  // holds everything below
inline constexpr int kPieceLayer = 290;
inline constexpr int kTurnIcon = 41;
inline constexpr int kSecondsLabel = 43;
inline constexpr int kMinutesLabel = 47;
inline constexpr int kSoundPanel = 953;
inline constexpr int kMusicSwitch = 954;   // in kSoundPanel
inline constexpr int kEffectSwitch = 955;  // in kSoundPanel
inline constexpr int kLevelPanel = 647;
inline constexpr int kLevelButton = 94;  // in kLevelPanel
inline constexpr int kHintCounter = 96;
inline constexpr int kHintCount = 174;  // text in kHintCounter
inline constexpr int kUndoCounter = 98;
inline constexpr int kUndoCount = 175;  // text in kUndoCounter

// Buttons of kPlayPanel.
inline constexpr int kShareButton = 32;
inline constexpr int kMenuButton = 34;
inline constexpr int kSoundButton = 36;
inline constexpr int kHintButton = 38;
inline constexpr int kUndoButton = 50;
inline constexpr int kBackButton = 111;
inline constexpr int kNewGameButton = 646;

// Panels the play layer adds as its own children.
inline constexpr int kMenuLayer = 123;
inline constexpr int kSetUpLayer = 124;
inline constexpr int kSharePage = 125;
inline constexpr int kResultPanel = 126;
inline constexpr int kPropShare = 130;
inline constexpr int kDrawOffer = 131;
inline constexpr int kCheckBurst = 132;  // the "将军 CHECK" picture while it shows

}  // namespace playui_tags
