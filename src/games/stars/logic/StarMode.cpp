#include "games/stars/logic/StarMode.h"

const StarModeSet GAME_SET_MODE_STANDARD = {
    1,
    "standard",
    0,
    "标准模式",
    "standard mode",
    0,
    5,
    {"loadOldSave",       "SaveBestLevel",
     "starBestScore",     "SaveLevel",
     "SaveLevelScore",    "SaveScore",
     "SaveScorePre",      "SaveHP",
     "SaveHPPre",         "SaveReadCount",
     "SaveReadCostGlod",  "SaveProgressTime",
     "SaveProgressFiles", "SavePosition",
     "SavePositionPre",   "BuyItemMagicColor",
     "BuyItemLucky",      "BuyItemRefresh",
     "BuyItemUndo",       "BuyItemBreak",
     "BuyItemRetry",      "BuyItemMagicColorLevel",
     "BuyItemLuckyLevel", "BuyItemRefreshLevel",
     "BuyItemUndoLevel",  "BuyItemBreakLevel",
     "BuyItemRetryLevel"},
};

int Cur_Level = 1;
int Cur_LevelScore = 0;
bool Is_Continue = false;
bool Is_OpenSound = true;
int TotalStarColor = 5;
