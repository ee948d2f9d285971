#include "search/SearchEngineMaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "rules/PositionStructMD.h"
#include "rules/PositionTables.h"
#include "search/LevelTable.h"
#include "search/MasterEval.h"
#include "search/SearchState.h"

namespace master {

enum Bound : uint8_t { BOUND_NONE = 0, BOUND_UPPER = 1, BOUND_LOWER = 2, BOUND_EXACT = 3 };

struct TableEntry {
    uint32_t lock0;
    uint32_t lock1;
    int16_t value;
    uint16_t mv;
    uint8_t depth;
    uint8_t bound;
    uint8_t generation;
    uint8_t unused;
};
static_assert(sizeof(TableEntry) == 16);

constexpr int kTableBits = 21;  // 2M entries, 32 MB
constexpr uint32_t kTableMask = (1u << kTableBits) - 1;
constexpr int kMaxPly = LIMIT_DEPTH - 2;
constexpr int kHistoryMax = 16384;

struct Tables {
    TableEntry table[1u << kTableBits];
    int history[2][65536];    // by side and move value
    uint16_t counter[65536];  // the reply that refuted a move, by that move's value
    int killers[LIMIT_DEPTH][2];
    uint8_t generation;
};

namespace {

Tables& sharedTables() {
    // Allocated (zeroed) once when the first master engine is made, never on the search path.
    static std::unique_ptr<Tables> block = std::make_unique<Tables>();
    return *block;
}

// Late-move reduction by depth and move number, from the product of their logarithms.
struct ReductionTable {
    int8_t r[64][64];
    ReductionTable() {
        for (int d = 0; d < 64; ++d)
            for (int m = 0; m < 64; ++m)
                r[d][m] = d == 0 || m == 0 ? 0 : static_cast<int8_t>(0.75 + std::log(d) * std::log(m) / 2.25);
    }
};
const ReductionTable kReductions;

// Values for ordering captures and for delta pruning, on the evaluation's scale.
constexpr int kPieceWorth[8] = {2000, 40, 40, 90, 200, 95, 30, 0};

inline int worth(int pc) { return kPieceWorth[rules::pieceType(pc)]; }

// Whether side bySide attacks sq on board b (any square, not only a king's).
bool attackedBy(const uint8_t* b, int sq, int bySide) {
    using namespace rules;
    const int tag = sideTag(bySide);
    const int pawn = tag + PIECE_PAWN, knight = tag + PIECE_KNIGHT;
    // A pawn attacks the square ahead of it, and the squares beside it once across the river.
    const int ahead = -16 + (bySide << 5);
    if (b[sq - ahead] == pawn) return true;
    for (int side : {-1, 1}) {
        if (b[sq + side] == pawn && awayHalf(sq + side, bySide)) return true;
    }
    for (int i = 0; i < 4; ++i) {
        if (b[sq + kAdvisorDelta[i]] != 0) continue;
        if (b[sq + kKnightCheckDelta[i][0]] == knight || b[sq + kKnightCheckDelta[i][1]] == knight) return true;
    }
    for (int d : kKingDelta) {
        int s = sq + d;
        if (b[s] == tag + PIECE_KING && kInFort[sq]) return true;
        while (kInBoard[s] && b[s] == 0) s += d;
        if (!kInBoard[s]) continue;
        if (b[s] == tag + PIECE_ROOK) return true;
        s += d;
        while (kInBoard[s] && b[s] == 0) s += d;
        if (kInBoard[s] && b[s] == tag + PIECE_CANNON) return true;
    }
    if (kInFort[sq]) {
        for (int d : kAdvisorDelta) {
            if (b[sq + d] == tag + PIECE_ADVISOR) return true;
        }
    }
    if (ownHalf(sq, bySide)) {
        for (int d : kAdvisorDelta) {
            int eye = sq + d;
            if (kInBoard[eye] && b[eye] == 0 && b[eye + d] == tag + PIECE_BISHOP) return true;
        }
    }
    return false;
}

// A capture that gives up more than it takes into a defended square.
inline bool losingCapture(const uint8_t* b, int mv, int side) {
    int src = rules::moveSrc(mv), dst = rules::moveDst(mv);
    return worth(b[dst]) < worth(b[src]) && attackedBy(b, dst, 1 - side);
}

inline int toTable(int v, int ply) { return v > WIN_SCORE ? v + ply : v < -WIN_SCORE ? v - ply : v; }
inline int fromTable(int v, int ply) { return v > WIN_SCORE ? v - ply : v < -WIN_SCORE ? v + ply : v; }

// The moves of one node with their ordering scores; the best remaining is picked each time.
struct MoveList {
    int mvs[rules::kMoveBufferSize];
    int scores[rules::kMoveBufferSize];
    int count = 0;
    int next = 0;

    int pick() {
        if (next >= count) return 0;
        int bestAt = next;
        for (int i = next + 1; i < count; ++i) {
            if (scores[i] > scores[bestAt]) bestAt = i;
        }
        std::swap(mvs[next], mvs[bestAt]);
        std::swap(scores[next], scores[bestAt]);
        return mvs[next++];
    }
};

constexpr int kScoreHash = 1 << 30;
constexpr int kScoreGoodCapture = 1 << 28;
constexpr int kScoreKiller = 1 << 27;
constexpr int kScoreCounter = 1 << 26;
constexpr int kScoreBadCapture = -(1 << 28);

}  // namespace
}  // namespace master

using namespace master;

SearchEngineMaster::SearchEngineMaster(int level) : SearchEngineWsMD(0), t(sharedTables()) {
    if (level == MASTER_LEVEL) takeLevel(level);
}

void SearchEngineMaster::clearTable() {
    Tables& tables = sharedTables();
    std::memset(tables.table, 0, sizeof(tables.table));
    std::memset(tables.history, 0, sizeof(tables.history));
    std::memset(tables.counter, 0, sizeof(tables.counter));
}

// The table survives from move to move (aged by its generation); killers are per search and
// history keeps a fading memory of earlier searches.
void SearchEngineMaster::clearTables() {
    ++t.generation;
    std::memset(t.killers, 0, sizeof(t.killers));
    for (auto& side : t.history)
        for (int& h : side) h /= 4;
}

int SearchEngineMaster::staticEval() const { return master::evaluate(*position); }

bool SearchEngineMaster::stopNow() {
    if (!stopped && timeUp()) stopped = true;
    return stopped;
}

void SearchEngineMaster::SearchMain() {
    stopped = false;
    rootCount = 0;
    if (!prepareSearch()) return;
    PositionStructMD& pos = *position;
    int mvs[rules::kMoveBufferSize];
    int count = pos.GenerateMoves(mvs, 0);
    for (int i = 0; i < count; ++i) {
        if (rootMoveSkipped(mvs[i]) || !pos.MakeMove(mvs[i])) continue;
        pos.UndoMakeMove();
        rootMoves[rootCount++] = mvs[i];
    }
    if (rootCount == 0) return;
    // Whatever happens next, the answer is a legal move.
    Search.mvResult = rootMoves[0];
    lastIterationScore = 0;
    // Unlike the levels, a mate found does not end the search at once: deeper iterations may
    // still find a shorter one, until the depth covers the mate's length.
    for (int depth = 1; depth <= maxDepth; ++depth) {
        int v = searchIteration(depth);
        if (v == ABORT_SCORE) break;
        finishIteration(depth, v);
        if ((v > WIN_SCORE || v < -WIN_SCORE) && depth > MATE_SCORE - std::abs(v)) break;
    }
}

int SearchEngineMaster::searchIteration(int depth) {
    int v;
    if (depth < 5) {
        v = searchRoot(-MATE_SCORE, MATE_SCORE, depth);
    } else {
        int delta = 30;
        int alpha = std::max(-MATE_SCORE, lastIterationScore - delta);
        int beta = std::min(MATE_SCORE, lastIterationScore + delta);
        for (;;) {
            v = searchRoot(alpha, beta, depth);
            if (v == ABORT_SCORE) return v;
            if (v <= alpha && alpha > -MATE_SCORE) {
                beta = (alpha + beta) / 2;
                alpha = std::max(-MATE_SCORE, v - delta);
            } else if (v >= beta && beta < MATE_SCORE) {
                beta = std::min(MATE_SCORE, v + delta);
            } else {
                break;
            }
            delta += delta;
        }
    }
    if (v != ABORT_SCORE) lastIterationScore = v;
    return v;
}

int SearchEngineMaster::searchRoot(int alpha, int beta, int depth) {
    PositionStructMD& pos = *position;
    ++nodes;
    int best = -MATE_SCORE;
    int bestAt = -1;
    for (int i = 0; i < rootCount; ++i) {
        const int mv = rootMoves[i];
        const bool quiet = pos.ucpcSquares[rules::moveDst(mv)] == 0;
        pos.MakeMove(mv);
        const bool givesCheck = pos.InCheck();
        const int newDepth = depth - 1 + (givesCheck ? 1 : 0);
        int v;
        if (i == 0) {
            v = -search(-beta, -alpha, newDepth, false, true);
        } else {
            int r = depth >= 3 && quiet && !givesCheck && i >= 4
                        ? kReductions.r[std::min(depth, 63)][std::min(i, 63)] / 2
                        : 0;
            v = -search(-alpha - 1, -alpha, newDepth - r, true, true);
            if (v > alpha && r > 0) v = -search(-alpha - 1, -alpha, newDepth, false, true);
            if (v > alpha && v < beta) v = -search(-beta, -alpha, newDepth, false, true);
        }
        pos.UndoMakeMove();
        if (stopped) break;
        if (v > best) {
            best = v;
            if (v > alpha) {
                bestAt = i;
                Search.mvResult = mv;
                alpha = v;
                if (v >= beta) break;
            }
        }
    }
    if (bestAt > 0) {
        // The new best move leads the next iteration; the rest keep their order.
        int mv = rootMoves[bestAt];
        std::memmove(rootMoves + 1, rootMoves, sizeof(int) * bestAt);
        rootMoves[0] = mv;
    }
    if (stopped) return ABORT_SCORE;
    return best;
}

int SearchEngineMaster::SearchFull(int alpha, int beta, int depth, bool noNull) {
    return search(alpha, beta, depth, false, !noNull);
}

int SearchEngineMaster::SearchQuiesc(int alpha, int beta) { return quiesce(alpha, beta); }

void SearchEngineMaster::rewardQuiet(int mv, int depth, const int* tried, int triedCount) {
    PositionStructMD& pos = *position;
    const int side = pos.side;
    const int bonus = std::min(depth * depth * 4, kHistoryMax / 4);
    auto credit = [&](int move, int amount) {
        int& h = t.history[side][move];
        h += amount - h * std::abs(amount) / kHistoryMax;
    };
    credit(mv, bonus);
    for (int i = 0; i < triedCount; ++i) {
        if (tried[i] != mv) credit(tried[i], -bonus);
    }
    int* killers = t.killers[pos.distance];
    if (killers[0] != mv) {
        killers[1] = killers[0];
        killers[0] = mv;
    }
    int prev = pos.moveList[pos.moveNum - 1].mv;
    if (prev != 0) t.counter[prev] = static_cast<uint16_t>(mv);
}

int SearchEngineMaster::search(int alpha, int beta, int depth, bool cutNode, bool nullAllowed) {
    PositionStructMD& pos = *position;
    if (depth <= 0) return quiesce(alpha, beta);
    ++nodes;
    if (stopNow()) return 0;
    const int ply = pos.distance;
    const bool pvNode = beta - alpha > 1;
    int rep = pos.RepStatus(1);
    if (rep != 0) return pos.RepValue(rep);
    if (ply >= kMaxPly) return staticEval();
    // No line from here can do better than mating at once or worse than being mated now.
    alpha = std::max(alpha, ply - MATE_SCORE);
    beta = std::min(beta, MATE_SCORE - ply - 1);
    if (alpha >= beta) return alpha;

    TableEntry* bucket = &t.table[pos.zobrist.key & kTableMask & ~1u];
    TableEntry* hit = nullptr;
    for (int i = 0; i < 2; ++i) {
        if (bucket[i].lock0 == pos.zobrist.lock0 && bucket[i].lock1 == pos.zobrist.lock1) hit = &bucket[i];
    }
    int ttMove = 0;
    if (hit != nullptr) {
        ttMove = hit->mv;
        if (ttMove != 0 && !pos.LegalMove(ttMove)) ttMove = 0;
        int v = fromTable(hit->value, ply);
        if (!pvNode && hit->depth >= depth &&
            (hit->bound == BOUND_EXACT || (hit->bound == BOUND_LOWER && v >= beta) ||
             (hit->bound == BOUND_UPPER && v <= alpha)))
            return v;
    }

    const bool inCheck = pos.InCheck();
    const int eval = inCheck ? -MATE_SCORE : staticEval();
    // Pruning by the evaluation's margins means nothing next to a mate score.
    const bool ordinaryWindow = alpha > -WIN_SCORE && beta < WIN_SCORE;
    if (!pvNode && !inCheck && ordinaryWindow) {
        // Reverse futility: far enough above beta that a quiet move will not bring it back.
        if (depth <= 6 && eval - 70 * depth >= beta && eval < WIN_SCORE) return eval;
        // Razoring: hopeless below alpha unless a capture changes it.
        if (depth <= 2 && eval + 220 * depth <= alpha) {
            int v = quiesce(alpha, alpha + 1);
            if (v <= alpha) return v;
        }
        if (nullAllowed && depth >= 2 && eval >= beta && pos.NullOkay()) {
            const int r = 3 + depth / 4;
            pos.NullMove();
            int v = -search(-beta, -beta + 1, depth - 1 - r, !cutNode, false);
            pos.UndoNullMove();
            if (stopped) return 0;
            if (v >= beta) {
                if (v >= WIN_SCORE) v = beta;
                if (depth < 10) return v;
                // Deep cut-offs are verified without the null move, against zugzwang.
                int verified = search(beta - 1, beta, depth - 1 - r, false, false);
                if (stopped) return 0;
                if (verified >= beta) return v;
            }
        }
    }
    // Without a table move a deep node is searched one ply shallower first.
    if (ttMove == 0 && depth >= 4 && (pvNode || cutNode)) --depth;

    MoveList list;
    list.count = pos.GenerateMoves(list.mvs, 0);
    const uint8_t* b = pos.ucpcSquares;
    const int side = pos.side;
    const int* killers = t.killers[ply];
    const int prev = pos.moveList[pos.moveNum - 1].mv;
    const int counter = prev != 0 ? t.counter[prev] : 0;
    for (int i = 0; i < list.count; ++i) {
        const int mv = list.mvs[i];
        const int victim = b[rules::moveDst(mv)];
        int s;
        if (mv == ttMove) {
            s = kScoreHash;
        } else if (victim != 0) {
            int mvvLva = worth(victim) * 8 - rules::pieceType(b[rules::moveSrc(mv)]);
            s = (losingCapture(b, mv, side) ? kScoreBadCapture : kScoreGoodCapture) + mvvLva;
        } else if (mv == killers[0]) {
            s = kScoreKiller + 1;
        } else if (mv == killers[1]) {
            s = kScoreKiller;
        } else if (mv == counter) {
            s = kScoreCounter;
        } else {
            s = t.history[side][mv];
        }
        list.scores[i] = s;
    }

    const int origAlpha = alpha;
    int best = -MATE_SCORE;
    int bestMove = 0;
    int legal = 0;
    int tried[rules::kMoveBufferSize];
    int triedCount = 0;
    int mv;
    while ((mv = list.pick()) != 0) {
        const bool quiet = b[rules::moveDst(mv)] == 0;
        const int orderScore = list.scores[list.next - 1];
        if (!pvNode && !inCheck && ordinaryWindow && legal > 0 && quiet && best > -WIN_SCORE) {
            // Late quiet moves of a shallow node, and quiet moves that cannot reach alpha.
            if (depth <= 4 && triedCount >= 3 + depth * depth) continue;
            if (depth <= 4 && eval + 90 + 70 * depth <= alpha && orderScore < kScoreCounter) continue;
        }
        if (!pos.MakeMove(mv)) continue;
        ++legal;
        const bool givesCheck = pos.InCheck();
        const int newDepth = depth - 1 + (givesCheck ? 1 : 0);
        int v;
        if (legal == 1) {
            v = -search(-beta, -alpha, newDepth, !pvNode && !cutNode, true);
        } else {
            int r = 0;
            if (depth >= 3 && quiet && !givesCheck && !inCheck) {
                r = kReductions.r[std::min(depth, 63)][std::min(legal, 63)];
                if (pvNode) --r;
                if (cutNode) ++r;
                if (orderScore >= kScoreCounter) --r;
                r -= t.history[side][mv] / 6000;
                r = std::clamp(r, 0, newDepth - 1);
            }
            v = -search(-alpha - 1, -alpha, newDepth - r, true, true);
            if (v > alpha && r > 0) v = -search(-alpha - 1, -alpha, newDepth, !cutNode, true);
            if (pvNode && v > alpha && v < beta) v = -search(-beta, -alpha, newDepth, false, true);
        }
        pos.UndoMakeMove();
        if (stopped) return 0;
        if (v > best) {
            best = v;
            if (v > alpha) {
                bestMove = mv;
                if (v >= beta) {
                    if (quiet) rewardQuiet(mv, depth, tried, triedCount);
                    break;
                }
                alpha = v;
            }
        }
        if (quiet) tried[triedCount++] = mv;
    }
    if (legal == 0) return ply - MATE_SCORE;

    // Replace the entry of this position, else the shallower or older one of the pair.
    TableEntry* slot = hit;
    if (slot == nullptr) {
        auto keep = [&](const TableEntry& e) { return e.depth - (e.generation == t.generation ? 0 : 16); };
        slot = keep(bucket[0]) <= keep(bucket[1]) ? &bucket[0] : &bucket[1];
    }
    slot->lock0 = pos.zobrist.lock0;
    slot->lock1 = pos.zobrist.lock1;
    slot->value = static_cast<int16_t>(toTable(best, ply));
    slot->mv = static_cast<uint16_t>(bestMove != 0 ? bestMove : ttMove);
    slot->depth = static_cast<uint8_t>(std::max(depth, 0));
    slot->bound = best >= beta ? BOUND_LOWER : (best > origAlpha ? BOUND_EXACT : BOUND_UPPER);
    slot->generation = t.generation;
    return best;
}

int SearchEngineMaster::quiesce(int alpha, int beta) {
    PositionStructMD& pos = *position;
    ++nodes;
    if (stopNow()) return 0;
    int rep = pos.RepStatus(1);
    if (rep != 0) return pos.RepValue(rep);
    const int ply = pos.distance;
    if (ply >= kMaxPly) return staticEval();
    const bool inCheck = pos.InCheck();
    int best = -MATE_SCORE;
    int standPat = 0;
    MoveList list;
    const uint8_t* b = pos.ucpcSquares;
    if (inCheck) {
        list.count = pos.GenerateMoves(list.mvs, 0);
    } else {
        standPat = staticEval();
        if (standPat >= beta) return standPat;
        if (standPat > alpha) alpha = standPat;
        best = standPat;
        list.count = pos.GenerateMoves(list.mvs, 1);
    }
    for (int i = 0; i < list.count; ++i) {
        const int mv = list.mvs[i];
        const int victim = b[rules::moveDst(mv)];
        list.scores[i] = victim != 0 ? worth(victim) * 8 - rules::pieceType(b[rules::moveSrc(mv)]) + kScoreGoodCapture
                                     : t.history[pos.side][mv];
    }
    int mv;
    while ((mv = list.pick()) != 0) {
        if (!inCheck) {
            const int victim = b[rules::moveDst(mv)];
            // Delta pruning: even winning the piece outright would not reach alpha.
            if (standPat + worth(victim) + 60 <= alpha && rules::pieceType(victim) != rules::PIECE_KING) continue;
            if (losingCapture(b, mv, pos.side) && alpha > -WIN_SCORE) continue;
        }
        if (!pos.MakeMove(mv)) continue;
        int v = -quiesce(-beta, -alpha);
        pos.UndoMakeMove();
        if (stopped) return 0;
        if (v > best) {
            best = v;
            if (v > alpha) {
                if (v >= beta) return v;
                alpha = v;
            }
        }
    }
    if (inCheck && best == -MATE_SCORE) return ply - MATE_SCORE;
    return best;
}

int SearchEngineMaster::collectPv(int* pv, int maxLength) {
    PositionStructMD& pos = *position;
    int length = 0;
    if (Search.mvResult == 0 || maxLength < 1 || !pos.MakeMove(Search.mvResult)) return 0;
    pv[length++] = Search.mvResult;
    while (length < maxLength) {
        const TableEntry* bucket = &t.table[pos.zobrist.key & kTableMask & ~1u];
        int mv = 0;
        for (int i = 0; i < 2; ++i) {
            if (bucket[i].lock0 == pos.zobrist.lock0 && bucket[i].lock1 == pos.zobrist.lock1) mv = bucket[i].mv;
        }
        if (mv == 0 || !pos.LegalMove(mv) || !pos.MakeMove(mv)) break;
        pv[length++] = mv;
        if (pos.RepStatus(1) != 0) break;
    }
    for (int i = 0; i < length; ++i) pos.UndoMakeMove();
    return length;
}
