#include "search/SearchEngineWs.h"

#include "common/PubUtil.h"
#include "rules/MvvLVA.h"
#include "rules/PositionStructMD.h"
#include "search/LevelTable.h"

SearchEngineWs::SearchEngineWs(int level) : SearchEngineWsMD(0) {
    if (level == 1 || level == 2) takeLevel(level);
}

void SearchEngineWs::ResponseMove() {
    startTime = PUB_GetCurrentTimeMS();
    if (SearchSideRole* role = currentRole(); role && role->getCurStep() > PLAIN_SHALLOW_AFTER) {
        maxDepth = PLAIN_SHALLOW_DEPTH;
    }
    SearchEngineWsMD::ResponseMove();
}

void SearchEngineWs::clearTables() { clearAllTables(); }

int SearchEngineWs::SearchFull(int alpha, int beta, int depth, bool) {
    PositionStructMD& pos = *position;
    ++nodes;
    if (depth <= 0) return pos.Evaluate();
    // No clock at these levels, but a stop request still ends the search: its answer would be
    // thrown away anyway and the play layer is waiting to free the position.
    if (playWSLayer != nullptr && playWSLayer->isExitThread()) return ABORT_SCORE;
    int mvs[rules::kMoveBufferSize];
    int count = pos.GenerateMoves(mvs, 0);
    rules::sortByHistory(mvs, count);
    int best = -MATE_SCORE;
    int bestMove = 0;
    for (int i = 0; i < count; ++i) {
        int mv = mvs[i];
        if (pos.distance == 0 && rootMoveSkipped(mv)) continue;
        int captured = 0;
        if (!pos.PositionStruct::MakeMove(mv, captured)) continue;
        int v = -SearchFull(-beta, -alpha, depth - 1, false);
        pos.distance -= 1;
        pos.ChangeSide();
        pos.UndoMovePiece(mv, captured);
        if (v == -ABORT_SCORE) return ABORT_SCORE;
        if (v > best) {
            best = v;
            if (v >= beta) {
                bestMove = mv;
                break;
            }
            if (v > alpha) {
                alpha = v;
                bestMove = mv;
            }
        }
    }
    return finishNode(best, bestMove, depth);
}
