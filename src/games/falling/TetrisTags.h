#pragma once
// Tags and names of the falling-blocks screen, its control buttons and its popups' layouts
// (resources/falling/*.json).

namespace tetris_tags {
inline constexpr int kScene = 102;
inline constexpr const char* kGameName = "CTetrisGame";
inline constexpr const char* kChooseName = "CTetrisChoose";
inline constexpr const char* kPauseName = "CTetrisPause";
inline constexpr const char* kOverName = "CTetrisOver";
// Control buttons (children of the game layer).
inline constexpr int kTurn = 0;
inline constexpr int kRight = 1;
inline constexpr int kLeft = 2;
inline constexpr int kDown = 3;
inline constexpr int kPause = 5;
// Labels and titles placed by the control layout.
inline constexpr int kLinesTitle = 30;
inline constexpr int kLinesLabel = 31;
inline constexpr int kSpeedTitle = 32;
inline constexpr int kSpeedLabel = 33;
inline constexpr int kScoreLabel = 34;
inline constexpr int kBestLabel = 35;
inline constexpr const char* kPieceName = "tetris_piece_cell";
inline constexpr const char* kGhostName = "tetris_ghost_cell";
inline constexpr const char* kLevelUpName = "TetrisLevelUp";  // the cue of a new level, while shown
}  // namespace tetris_tags

namespace tetris_choose_tags {
inline constexpr int kContinue = 0;  // code 0
inline constexpr int kNewGame = 1;   // code 1
}  // namespace tetris_choose_tags

namespace tetris_pause_tags {
inline constexpr int kReplay = 0;
inline constexpr int kContinue = 1;
inline constexpr int kHome = 2;
inline constexpr int kSound = 3;
inline constexpr int kRank = 5;
inline constexpr int kLayoutLeft = 10;   // control layout 0
inline constexpr int kLayoutRight = 11;  // control layout 1
inline constexpr int kLayoutBoth = 12;   // control layout 2 (also shown for 3)
}  // namespace tetris_pause_tags

// Added by the game-over panel (casual/CFreeOver.json) beside its rating button.
namespace tetris_over_tags {
inline constexpr int kFollow = 30;
inline constexpr int kGameCentre = 31;
inline constexpr int kGameCentrePopup = 32;
inline constexpr const char* kFollowPicture = "pasue/ads.png";
inline constexpr const char* kShareBadged = "common/ico_share1.png";  // this share would earn gold
inline constexpr const char* kSharePlain = "common/ico_share.png";
inline constexpr const char* kRateFirst = "pasue/reputation1.png";
inline constexpr const char* kRateAgain = "pasue/reputation2.png";  // the rating page was opened before
}  // namespace tetris_over_tags

// The codes CTetrisGame::playGameCallBack answers.
namespace tetris_codes {
inline constexpr int kResume = 0;
inline constexpr int kNewGame = 1;
inline constexpr int kSave = 2;
inline constexpr int kReload = 3;
}  // namespace tetris_codes
