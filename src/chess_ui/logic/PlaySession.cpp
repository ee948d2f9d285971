#include "chess_ui/logic/PlaySession.h"

namespace {
// Constant-initialised, so the references below are valid before any other static initialiser.
PlaySession session;
}  // namespace

PlaySession& playSession() { return session; }

bool& g_bGoodComment = session.goodComment;
bool& g_bPopScene = session.popScene;
int& g_nPlayModel = session.playModel;
int& g_nHeroRank = session.heroRank;
bool& g_bCommentGameOver = session.commentGameOver;
