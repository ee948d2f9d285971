#include "search/SearchEngineWsSP.h"

#include "rules/PositionStructMD.h"
#include "rules/SortStruct.h"

SearchEngineWsSP::SearchEngineWsSP(int level) : SearchEngineWsAD(0) {
    if (level == 6 || level == 7) takeLevel(level);
}

void SearchEngineWsSP::SearchMain() {
    if (prepareSearch() && !singleReply()) deepen();
}

bool SearchEngineWsSP::singleReply() {
    PositionStructMD& pos = *position;
    int mvs[rules::kMoveBufferSize];
    int count = pos.GenerateMoves(mvs, 0);
    int legal = 0;
    for (int i = 0; i < count; ++i) {
        if (rootMoveSkipped(mvs[i]) || !pos.MakeMove(mvs[i])) continue;
        pos.UndoMakeMove();
        Search.mvResult = mvs[i];
        ++legal;
    }
    return legal == 1;
}

int SearchEngineWsSP::searchIteration(int depth) { return SearchRoot(depth); }

int SearchEngineWsSP::ProbeHash(int alpha, int beta, int depth, int& mv) {
    const PositionStructMD& pos = *position;
    const HashItem& hsh = Search.hashTable[pos.zobrist.key & HASH_MASK];
    if (hsh.lock0 != pos.zobrist.lock0 || hsh.lock1 != pos.zobrist.lock1) {
        mv = 0;
        return -MATE_SCORE;
    }
    mv = hsh.mv;
    int v = hsh.value;
    bool mate = false;
    if (v > BAN_SCORE) {
        if (v < WIN_SCORE) return -MATE_SCORE;
        v -= pos.distance;
        mate = true;
    } else if (v < -BAN_SCORE) {
        if (v > -WIN_SCORE) return -MATE_SCORE;
        v += pos.distance;
        mate = true;
    }
    if (hsh.depth >= depth || mate) {
        if (hsh.flag == HASH_BETA) return v >= beta ? v : -MATE_SCORE;
        if (hsh.flag == HASH_ALPHA) return v <= alpha ? v : -MATE_SCORE;
        if (hsh.flag == HASH_PV) return v;
    }
    return -MATE_SCORE;
}

int SearchEngineWsSP::SearchFull(int alpha, int beta, int depth, bool noNull) {
    return SearchFull(alpha, beta, depth, static_cast<long>(noNull));
}

int SearchEngineWsSP::SearchFull(int alpha, int beta, int depth, long noNull) {
    PositionStructMD& pos = *position;
    ++nodes;
    if (depth <= 0) return SearchQuiesc(alpha, beta);
    int rep = pos.RepStatus(1);
    if (rep != 0) return pos.RepValue(rep);
    if (pos.distance == LIMIT_DEPTH) return pos.Evaluate();
    int mvHash = 0;
    int v = ProbeHash(alpha, beta, depth, mvHash);
    if (v > -MATE_SCORE) return v;
    if (!noNull && !pos.InCheck() && pos.NullOkay()) {
        pos.NullMove();
        v = -SearchFull(-beta, 1 - beta, depth - 3, 1L);
        pos.UndoNullMove();
        if (v == -ABORT_SCORE) return ABORT_SCORE;
        if (v >= beta) return v;
    }
    SortStruct sort;
    sort.Init(mvHash, pos.distance);
    int flag = HASH_ALPHA;
    int best = -MATE_SCORE;
    int bestMove = 0;
    int mv;
    while ((mv = sort.Next(&pos)) != 0) {
        if (timeUp()) return ABORT_SCORE;
        if (!pos.MakeMove(mv)) continue;
        int newDepth = pos.InCheck() ? depth : depth - 1;
        if (best == -MATE_SCORE) {
            v = -SearchFull(-beta, -alpha, newDepth, 0L);
        } else {
            v = -SearchFull(-alpha - 1, -alpha, newDepth, 0L);
            if (v > alpha && v < beta) v = -SearchFull(-beta, -alpha, newDepth, 0L);
        }
        pos.UndoMakeMove();
        if (v == -ABORT_SCORE) return ABORT_SCORE;
        if (v > best) {
            best = v;
            if (v >= beta) {
                flag = HASH_BETA;
                bestMove = mv;
                break;
            }
            if (v > alpha) {
                flag = HASH_PV;
                bestMove = mv;
                alpha = v;
            }
        }
    }
    if (best == -MATE_SCORE) return pos.distance - MATE_SCORE;
    RecordHash(flag, best, depth, bestMove);
    if (bestMove != 0) SetBestMove(bestMove, depth);
    return best;
}

int SearchEngineWsSP::SearchRoot(int depth) {
    PositionStructMD& pos = *position;
    ++nodes;
    SortStruct sort;
    sort.Init(Search.mvResult, 0);
    int best = -MATE_SCORE;
    int mv;
    while ((mv = sort.Next(&pos)) != 0) {
        if (timeUp()) return ABORT_SCORE;
        if (rootMoveSkipped(mv)) continue;
        if (!pos.MakeMove(mv)) continue;
        int newDepth = pos.InCheck() ? depth : depth - 1;
        int v;
        if (best == -MATE_SCORE) {
            v = -SearchFull(-MATE_SCORE, MATE_SCORE, newDepth, 1L);
        } else {
            v = -SearchFull(-best - 1, -best, newDepth, 0L);
            if (v > best) v = -SearchFull(-MATE_SCORE, -best, newDepth, 1L);
        }
        pos.UndoMakeMove();
        if (v == -ABORT_SCORE) return ABORT_SCORE;
        if (v > best) {
            Search.mvResult = mv;
            best = v;
            if (v >= -WIN_SCORE + 1 && v <= WIN_SCORE - 1) {
                int r1 = static_cast<int>(nextRandom() & 7);
                int r2 = static_cast<int>(nextRandom() & 7);
                best = v + r1 - r2;
            }
        }
    }
    if (Search.mvResult != 0) {
        RecordHash(HASH_PV, best, depth, Search.mvResult);
        SetBestMove(Search.mvResult, depth);
    }
    return best;
}

int SearchEngineWsSP::SearchQuiesc(int alpha, int beta) { return SearchEngineWsMD::SearchQuiesc(alpha, beta); }
