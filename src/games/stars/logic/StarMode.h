#pragma once
// The star-popping mode row and the process-wide state the hall and the game share.

struct StarModeSet {
    static constexpr int kKeyCount = 27;
    int mode;          // 1: standard
    const char* code;  // "standard": the data file name and the analytics label of the mode
    int reserved;
    const char* nameZh;
    const char* nameEn;
    int initialHp;
    int colourCount;
    const char* keys[kKeyCount];
};

extern const StarModeSet GAME_SET_MODE_STANDARD;

// Indexes into GAME_SET_MODE_STANDARD.keys.
namespace star_keys {
inline constexpr int kLoadOldSave = 0;
inline constexpr int kSaveBestLevel = 1;
inline constexpr int kBestScore = 2;
inline constexpr int kSaveLevel = 3;
inline constexpr int kSaveLevelScore = 4;
inline constexpr int kSaveScore = 5;
inline constexpr int kSaveScorePre = 6;
inline constexpr int kSaveHP = 7;
inline constexpr int kSaveHPPre = 8;
inline constexpr int kSavePosition = 13;
inline constexpr int kSavePositionPre = 14;
inline constexpr int kFirstGameCounter = 15;   // 15..20: uses this game, in item order
inline constexpr int kFirstLevelCounter = 21;  // 21..26: uses this level, in item order
}  // namespace star_keys

inline const char* starKey(int index) { return GAME_SET_MODE_STANDARD.keys[index]; }

// Shared by the hall (which decides between resuming and a new game) and the game.
extern int Cur_Level;       // the level being played (starts at 1)
extern int Cur_LevelScore;  // the total when the current level began
extern bool Is_Continue;    // the next opening resumes the saved game
extern bool Is_OpenSound;   // sound on
extern int TotalStarColor;  // colours in play
