#include "search/SearchEngineWsAD.h"

#include "rules/PositionStructMD.h"
#include "rules/SortStruct.h"

SearchEngineWsAD::SearchEngineWsAD(int level) : SearchEngineWsMD(0) {
    if (level == 4 || level == 5) takeLevel(level);
}

void SearchEngineWsAD::clearTables() { clearAllTables(); }

int SearchEngineWsAD::ProbeHash(int alpha, int beta, int depth, int& mv) {
    const PositionStructMD& pos = *position;
    const HashItem& hsh = Search.hashTable[pos.zobrist.key & HASH_MASK];
    if (hsh.lock0 != pos.zobrist.lock0 || hsh.lock1 != pos.zobrist.lock1) {
        mv = 0;
        return -MATE_SCORE;
    }
    mv = hsh.mv;
    int v = hsh.value;
    bool mate = false;
    if (v > WIN_SCORE) {
        v -= pos.distance;
        mate = true;
    } else if (v < -WIN_SCORE) {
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

void SearchEngineWsAD::RecordHash(int flag, int value, int depth, int mv) {
    const PositionStructMD& pos = *position;
    HashItem& hsh = Search.hashTable[pos.zobrist.key & HASH_MASK];
    if (hsh.depth > depth) return;
    if (value > WIN_SCORE) {
        value += pos.distance;
    } else if (value < -WIN_SCORE) {
        value -= pos.distance;
    }
    hsh.depth = static_cast<uint8_t>(depth < 0 ? 0 : depth);
    hsh.flag = static_cast<uint8_t>(flag);
    hsh.value = static_cast<int16_t>(value);
    hsh.mv = static_cast<uint16_t>(mv);
    hsh.lock0 = pos.zobrist.lock0;
    hsh.lock1 = pos.zobrist.lock1;
}

void SearchEngineWsAD::SetBestMove(int mv, int depth) {
    Search.historyTable[mv] += depth * depth;
    int* killers = Search.killerTable[position->distance];
    if (killers[0] != mv) {
        killers[1] = killers[0];
        killers[0] = mv;
    }
}

int SearchEngineWsAD::SearchFull(int alpha, int beta, int depth, bool noNull) {
    return SearchFull(alpha, beta, depth, static_cast<long>(noNull));
}

int SearchEngineWsAD::SearchFull(int alpha, int beta, int depth, long noNull) {
    PositionStructMD& pos = *position;
    ++nodes;
    int mvHash = 0;
    if (pos.distance > 0) {
        if (depth <= 0) return SearchQuiesc(alpha, beta);
        int rep = pos.RepStatus(1);
        if (rep != 0) return pos.RepValue(rep);
        if (pos.distance == LIMIT_DEPTH) return pos.Evaluate();
        int v = ProbeHash(alpha, beta, depth, mvHash);
        if (v > -MATE_SCORE) return v;
        if (!noNull && !pos.InCheck() && pos.NullOkay()) {
            pos.NullMove();
            v = -SearchFull(-beta, 1 - beta, depth - 3, 1L);
            pos.UndoNullMove();
            if (v == -ABORT_SCORE) return ABORT_SCORE;
            if (v >= beta) return v;
        }
    }
    SortStruct sort;
    sort.Init(mvHash, pos.distance);
    int flag = HASH_ALPHA;
    int best = -MATE_SCORE;
    int bestMove = 0;
    int mv;
    while ((mv = sort.Next(&pos)) != 0) {
        if (timeUp()) return ABORT_SCORE;
        if (pos.distance == 0 && rootMoveSkipped(mv)) continue;
        if (!pos.MakeMove(mv)) continue;
        int newDepth = pos.InCheck() ? depth : depth - 1;
        int v = -SearchFull(-beta, -alpha, newDepth, 0L);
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
    if (bestMove != 0) {
        SetBestMove(bestMove, depth);
        if (pos.distance == 0) Search.mvResult = bestMove;
    }
    return best;
}

int SearchEngineWsAD::SearchQuiesc(int alpha, int beta) { return SearchEngineWsMD::SearchQuiesc(alpha, beta); }

int SearchEngineWsAD::collectPv(int* pv, int maxLength) {
    PositionStructMD& pos = *position;
    int length = 0;
    if (Search.mvResult != 0 && maxLength > 0 && pos.MakeMove(Search.mvResult)) {
        pv[length++] = Search.mvResult;
        while (length < maxLength) {
            const HashItem& hsh = Search.hashTable[pos.zobrist.key & HASH_MASK];
            if (hsh.lock0 != pos.zobrist.lock0 || hsh.lock1 != pos.zobrist.lock1 || hsh.mv == 0) break;
            if (!pos.LegalMove(hsh.mv) || !pos.MakeMove(hsh.mv)) break;
            pv[length++] = hsh.mv;
            if (pos.RepStatus(1) != 0) break;
        }
        for (int i = 0; i < length; ++i) pos.UndoMakeMove();
    }
    return length;
}
