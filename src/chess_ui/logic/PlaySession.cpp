#include "chess_ui/logic/PlaySession.h"

bool g_bGoodComment = false;
bool g_bPopScene = false;
int g_nPlayModel = 0;
int g_nHeroRank = 7;
bool g_bCommentGameOver = false;
