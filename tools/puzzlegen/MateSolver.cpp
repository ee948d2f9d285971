#include "MateSolver.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "rules/PositionTables.h"

namespace puzzlegen {

namespace {

// Checks are ordered by their legal replies counted up to here: narrower checks than this are
// told apart, broader ones keep generation order. Counting every reply cost half the time.
constexpr int kReplyCap = 6;

// Whether a change at `sq` can alter what attacks `target`: every attack on a point is a piece
// on its rank or file (rook, cannon and its screen, the facing king) or within two ranks and
// files of it (knight and its leg, pawn), so a point off all of those lines cannot matter.
bool touches(int sq, int target) {
    const int r = rules::rowOf(sq), c = rules::colOf(sq);
    const int tr = rules::rowOf(target), tc = rules::colOf(target);
    return r == tr || c == tc || (std::abs(r - tr) <= 2 && std::abs(c - tc) <= 2);
}

// Whether a move can change whether `target` is attacked: a move that touches neither its
// source nor its destination near the point cannot. With the defending king as the target this
// rules out a check without making the move; making moves is most of the solver's time.
bool mayAffect(int mv, int target) {
    return touches(rules::moveSrc(mv), target) || touches(rules::moveDst(mv), target);
}

// Legal moves of the side to move, counted up to `cap` (the count stops there).
int legalMovesUpTo(PositionStructMD& pos, int cap) {
    int mvs[rules::kMoveBufferSize];
    const int n = pos.GenerateMoves(mvs, 0);
    int count = 0;
    for (int i = 0; i < n && count < cap; ++i) {
        if (!pos.MakeMove(mvs[i])) continue;
        pos.UndoMakeMove();
        ++count;
    }
    return count;
}

int kingOf(const PositionStructMD& pos, int sd) {
    const void* king = std::memchr(pos.ucpcSquares, rules::sideTag(sd) + rules::PIECE_KING, 256);
    return king ? int(static_cast<const uint8_t*>(king) - pos.ucpcSquares) : 0;
}

// A legal move of the defender were it to move now (attacker to move in pos), kept to show that
// an attacker move leaves the defender some move without making it.
struct Witness {
    int mv, type;
};

// Up to `cap` defender moves that are legal in pos with the sides swapped.
int findWitnesses(PositionStructMD& pos, Witness* out, int cap) {
    int n = 0;
    pos.NullMove();
    int mvs[rules::kMoveBufferSize];
    const int count = pos.GenerateMoves(mvs, 0);
    // King steps first: they stay legal unless the attacker's move comes near the point.
    for (int pass = 0; pass < 2 && n < cap; ++pass) {
        for (int i = 0; i < count && n < cap; ++i) {
            const int type = rules::pieceType(pos.ucpcSquares[rules::moveSrc(mvs[i])]);
            if ((type == rules::PIECE_KING) != (pass == 0)) continue;
            if (!pos.MakeMove(mvs[i])) continue;
            pos.UndoMakeMove();
            out[n++] = {mvs[i], type};
        }
    }
    pos.UndoNullMove();
    return n;
}

// Whether `sq` lies on the way of the move: between the two points of a rook or cannon move,
// the leg of a knight, the eye of a bishop.
bool onTheWay(const Witness& w, int sq) {
    const int from = rules::moveSrc(w.mv), to = rules::moveDst(w.mv);
    switch (w.type) {
        case rules::PIECE_ROOK:
        case rules::PIECE_CANNON: {
            if (rules::rowOf(from) == rules::rowOf(to)) {
                return rules::rowOf(sq) == rules::rowOf(from) && sq > std::min(from, to) && sq < std::max(from, to);
            }
            return rules::colOf(sq) == rules::colOf(from) && sq > std::min(from, to) && sq < std::max(from, to) &&
                   (sq - from) % 16 == 0;
        }
        case rules::PIECE_KNIGHT: {
            const int dr = rules::rowOf(to) - rules::rowOf(from), dc = rules::colOf(to) - rules::colOf(from);
            const int leg = std::abs(dr) == 2 ? from + (dr > 0 ? 16 : -16) : from + (dc > 0 ? 1 : -1);
            return sq == leg;
        }
        case rules::PIECE_BISHOP: return sq == (from + to) / 2;
        default: return false;
    }
}

// Whether the defender's witness move may stop being legal after the attacker's move `mv`,
// which does not touch the lines round the defending king. Everything a legal move needs is its
// own way clear (or, for a cannon capture, its one screen) and its king not attacked after it;
// the second can only change near the king (or, for a king step, near its new point).
bool mayStop(const Witness& w, int mv) {
    const int from = rules::moveSrc(mv), to = rules::moveDst(mv);
    if (w.type == rules::PIECE_KING) return mayAffect(mv, rules::moveDst(w.mv));
    if (to == rules::moveSrc(w.mv) || to == rules::moveDst(w.mv) || onTheWay(w, to)) return true;
    return w.type == rules::PIECE_CANNON && onTheWay(w, from);
}

// After the attacker's move: whether the defender still has a legal move, the witnesses tried
// before a full generation.
bool defenderCanMove(PositionStructMD& pos, const Witness* ws, int n) {
    for (int i = 0; i < n; ++i) {
        if (!pos.LegalMove(ws[i].mv) || !pos.MakeMove(ws[i].mv)) continue;
        pos.UndoMakeMove();
        return true;
    }
    return hasLegalMove(pos);
}

// Moves the entries equal to `mv` to position `at` of the list (when present); returns the next
// free position.
int promote(int* mvs, int count, int at, int mv) {
    if (!mv) return at;
    for (int i = at; i < count; ++i) {
        if (mvs[i] != mv) continue;
        std::swap(mvs[i], mvs[at]);
        return at + 1;
    }
    return at;
}

}  // namespace

int legalMoves(PositionStructMD& pos, int* out) {
    int mvs[rules::kMoveBufferSize];
    const int n = pos.GenerateMoves(mvs, 0);
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (!pos.MakeMove(mvs[i])) continue;
        pos.UndoMakeMove();
        out[count++] = mvs[i];
    }
    return count;
}

bool hasLegalMove(PositionStructMD& pos) { return legalMovesUpTo(pos, 1) > 0; }

MateSolver::MateSolver(int tableBits) : table_(size_t(1) << tableBits), mask_((1u << tableBits) - 1) {}

void MateSolver::clear() {
    // A new stamp empties the table at once; the generator clears it for every candidate.
    if (++stamp_ == 0) {
        std::fill(table_.begin(), table_.end(), Entry{});
        stamp_ = 1;
    }
    std::fill(std::begin(killer_), std::end(killer_), uint16_t(0));
    nodes_ = 0;
    aborted_ = false;
}

MateSolver::Entry& MateSolver::slot(const PositionStructMD& pos) {
    Entry& e = table_[pos.zobrist.key & mask_];
    const uint32_t lock1 = pos.zobrist.lock1 ^ attackerSalt_;
    if (e.stamp != stamp_ || e.lock0 != pos.zobrist.lock0 || e.lock1 != lock1) {
        e = Entry{};
        e.lock0 = pos.zobrist.lock0;
        e.lock1 = lock1;
        e.stamp = stamp_;
    }
    return e;
}

void MateSolver::begin(const PositionStructMD& pos, int attacker, uint64_t nodeLimit) {
    attackerSalt_ = attacker ? 0x9E3779B9u : 0;
    rootMoveNum_ = pos.moveNum;
    limit_ = nodeLimit > UINT64_MAX - nodes_ ? UINT64_MAX : nodes_ + nodeLimit;
    aborted_ = false;
}

int MateSolver::solve(PositionStructMD& pos, int maxMoves, uint64_t nodeLimit) {
    begin(pos, pos.side, nodeLimit);
    for (int n = 1; n <= maxMoves; ++n) {
        if (attack(pos, n, 0)) return n;
        if (aborted_) return -1;
    }
    return 0;
}

bool MateSolver::mateIn(PositionStructMD& pos, int n) {
    begin(pos, pos.side, UINT64_MAX);
    return attack(pos, n, 0);
}

int MateSolver::mateWithin(PositionStructMD& pos, int n, uint64_t nodeLimit) {
    begin(pos, pos.side, nodeLimit);
    const bool won = attack(pos, n, 0);
    return aborted_ ? -1 : won ? 1 : 0;
}

bool MateSolver::defenceLoses(PositionStructMD& pos, int n) {
    begin(pos, 1 - pos.side, UINT64_MAX);
    return defend(pos, n, 0);
}

// Below the root, a position that repeats one since the last capture is decided by the rules
// core's repetition rule: the side that gave check with every move of the cycle (and only it)
// loses; any other repetition is no win for the attacker. `defenderToMove` tells which side the
// status speaks for. Returns -1 when the position does not repeat, else 1 (attacker wins) or 0,
// and lowers repFloor_ to the ply of the earlier occurrence: a result that rests on a position
// above a node's own ply depends on the path and is not cached there.
int MateSolver::repetition(const PositionStructMD& pos, bool defenderToMove) {
    const int status = pos.RepStatus(1);
    if (status == 0) return -1;
    // RepStatus matched the newest earlier entry of the same side's moves with this key.
    int at = -1;
    for (int i = pos.moveNum - 2; i >= 1 && at < 0; i -= 2)
        if (pos.moveList[i].keyBefore == pos.zobrist.key) at = i - rootMoveNum_;
    repFloor_ = std::min(repFloor_, at);
    const bool moverPerpetual = status & 2, otherPerpetual = status & 4;
    return defenderToMove ? (moverPerpetual && !otherPerpetual) : (otherPerpetual && !moverPerpetual);
}

// The last attacker move: a check the defender cannot answer, or (full width) a quiet move
// leaving it no move at all. A move that cannot reach the lines round the defending king is no
// check, and it cannot stalemate while one of a few legal defender moves stays out of its way:
// such moves are never made.
bool MateSolver::mateInOne(PositionStructMD& pos) {
    constexpr int kWitnesses = 3;
    int mvs[rules::kMoveBufferSize];
    const int count = pos.GenerateMoves(mvs, 0);
    const int king = kingOf(pos, 1 - pos.side);
    Witness ws[kWitnesses];
    int nWitnesses = -1;
    // In check, an answer that repeats a position after a run of checks wins by the repetition
    // rule; every answer is looked at (there are few).
    const bool inCheck = pos.InCheck();
    for (int i = 0; i < count; ++i) {
        const bool nearKing = inCheck || !king || mayAffect(mvs[i], king);
        if (!nearKing) {
            if (checksOnly_) continue;
            if (nWitnesses < 0) nWitnesses = findWitnesses(pos, ws, kWitnesses);
            bool stopsAll = true;
            for (int w = 0; w < nWitnesses && stopsAll; ++w) stopsAll = mayStop(ws[w], mvs[i]);
            if (!stopsAll) continue;
        }
        if (!pos.MakeMove(mvs[i])) continue;
        bool mated = false;
        const int rep = inCheck ? repetition(pos, true) : -1;
        if (rep >= 0) {
            mated = rep == 1;
        } else if (pos.InCheck()) {
            mated = !hasLegalMove(pos);
        } else if (!checksOnly_) {
            if (nWitnesses < 0) {
                pos.UndoMakeMove();
                nWitnesses = findWitnesses(pos, ws, kWitnesses);
                pos.MakeMove(mvs[i]);
            }
            mated = !defenderCanMove(pos, ws, nWitnesses);
        }
        pos.UndoMakeMove();
        if (mated) return true;
    }
    return false;
}

bool MateSolver::attack(PositionStructMD& pos, int n, int ply) {
    if (ply > 0) {
        const int rep = repetition(pos, false);
        if (rep >= 0) return rep == 1;
    }
    if (n <= 0 || !budgetLeft()) return false;
    return keepingFloor([&] { return attackHere(pos, n, ply); });
}

bool MateSolver::attackHere(PositionStructMD& pos, int n, int ply) {
    int hashMove = 0;
    {
        Entry& e = slot(pos);
        if (e.win <= n) return true;
        if (e.fail >= n) return false;
        hashMove = e.move;
    }
    bool won = false;
    int winner = 0;
    if (n == 1) {
        won = mateInOne(pos);
    } else {
        int mvs[rules::kMoveBufferSize];
        const int count = pos.GenerateMoves(mvs, 0);
        // Checks first, those leaving the fewest replies first: a reply count of 0 is the mate,
        // and narrow checks are the ones a forced line is mostly made of. Then (full width) the
        // quiet moves, captures first. The move that won here at another depth goes first.
        int order[rules::kMoveBufferSize];
        int replies[rules::kMoveBufferSize];
        int quiet[rules::kMoveBufferSize];
        int nChecks = 0, nQuiet = 0, nCaptures = 0;
        const int king = kingOf(pos, 1 - pos.side);
        for (int i = 0; i < count; ++i) {
            const int mv = mvs[i];
            if (king && !mayAffect(mv, king)) {
                if (checksOnly_) continue;
                if (pos.ucpcSquares[rules::moveDst(mv)] != 0) {
                    quiet[nQuiet++] = quiet[nCaptures];
                    quiet[nCaptures++] = mv;
                } else {
                    quiet[nQuiet++] = mv;
                }
                continue;
            }
            if (!pos.MakeMove(mv)) continue;
            if (!pos.InCheck()) {
                pos.UndoMakeMove();
                if (checksOnly_) continue;
                quiet[nQuiet++] = mv;
                continue;
            }
            const int r = legalMovesUpTo(pos, kReplyCap);
            pos.UndoMakeMove();
            if (r == 0) {
                if (repFloor_ >= ply) {
                    Entry& e = slot(pos);
                    e.win = 1;
                    e.move = uint16_t(mv);
                }
                return true;
            }
            order[nChecks] = mv;
            replies[nChecks++] = r;
        }
        // Insertion sort by replies (stable; lists are short).
        for (int i = 1; i < nChecks; ++i) {
            const int mv = order[i], r = replies[i];
            int j = i;
            for (; j > 0 && replies[j - 1] > r; --j) {
                order[j] = order[j - 1];
                replies[j] = replies[j - 1];
            }
            order[j] = mv;
            replies[j] = r;
        }
        const int total = nChecks + nQuiet;
        for (int i = 0; i < nQuiet; ++i) order[nChecks + i] = quiet[i];
        promote(order, total, 0, hashMove);
        for (int k = 0; k < total && !won; ++k) {
            if (!pos.MakeMove(order[k])) continue;
            won = defend(pos, n - 1, ply + 1);
            pos.UndoMakeMove();
            if (aborted_) return false;
            if (won) winner = order[k];
        }
    }
    if (repFloor_ < ply) return won;
    Entry& e = slot(pos);
    if (won) {
        e.win = int8_t(std::min<int>(e.win, n));
        if (winner) e.move = uint16_t(winner);
    } else {
        e.fail = int8_t(std::max<int>(e.fail, n));
    }
    return won;
}

bool MateSolver::defend(PositionStructMD& pos, int n, int ply) {
    if (ply > 0) {
        const int rep = repetition(pos, true);
        if (rep >= 0) return rep == 1;
    }
    if (!budgetLeft()) return false;
    return keepingFloor([&] { return defendHere(pos, n, ply); });
}

bool MateSolver::defendHere(PositionStructMD& pos, int n, int ply) {
    int refutation = 0;
    {
        Entry& e = slot(pos);
        if (e.win <= n) return true;
        if (e.fail >= n) return false;
        refutation = e.move;
    }
    int mvs[rules::kMoveBufferSize];
    const int count = pos.GenerateMoves(mvs, 0);
    // The reply that refuted here before, then the one that refuted a sibling, then captures:
    // one refutation is all a failing defence needs.
    const int killer = ply < kMaxPly ? killer_[ply] : 0;
    int front = promote(mvs, count, 0, refutation);
    if (killer != refutation) front = promote(mvs, count, front, killer);
    for (int i = front; i < count; ++i)
        if (pos.ucpcSquares[rules::moveDst(mvs[i])] != 0) std::swap(mvs[i], mvs[front++]);
    int legal = 0;
    for (int i = 0; i < count; ++i) {
        if (!pos.MakeMove(mvs[i])) continue;
        ++legal;
        // With no attacker move left only the repetition rule can still decide the reply.
        const bool lost = attack(pos, n, ply + 1);
        pos.UndoMakeMove();
        if (aborted_) return false;
        if (!lost) {
            if (ply < kMaxPly) killer_[ply] = uint16_t(mvs[i]);
            if (repFloor_ >= ply) {
                Entry& e = slot(pos);
                e.fail = int8_t(std::max<int>(e.fail, n));
                e.move = uint16_t(mvs[i]);
            }
            return false;
        }
    }
    // Every reply loses, or there is none: without a legal move the defender has lost.
    if (repFloor_ >= ply) {
        Entry& e = slot(pos);
        e.win = int8_t(std::min<int>(e.win, legal == 0 ? 0 : n));
    }
    return true;
}

int MateSolver::winningMove(PositionStructMD& pos, int n) {
    begin(pos, pos.side, UINT64_MAX);
    for (int k = 1; k <= n; ++k) {
        if (!attack(pos, k, 0)) continue;
        int mvs[rules::kMoveBufferSize];
        const int count = pos.GenerateMoves(mvs, 0);
        // Checks before quiet moves: among equally short mates the forcing one reads best.
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < count; ++i) {
                if (!pos.MakeMove(mvs[i])) continue;
                const bool check = pos.InCheck();
                const bool ok = check == (pass == 0) && (check || !checksOnly_) && defend(pos, k - 1, 1);
                pos.UndoMakeMove();
                if (ok) return mvs[i];
            }
        }
    }
    return 0;
}

std::vector<int> MateSolver::principalVariation(PositionStructMD& pos, int n) {
    std::vector<int> line;
    int left = n;
    while (left > 0) {
        const int mv = winningMove(pos, left);
        if (mv == 0) break;
        pos.MakeMove(mv);
        line.push_back(mv);
        int replies[rules::kMoveBufferSize];
        const int r = legalMoves(pos, replies);
        if (r == 0) break;
        // Longest resistance: the reply after which the attacker needs the most moves. A reply
        // that repeats a position loses by the repetition rule at once (the proof says so), so
        // the line shows the mate the other replies lead to.
        int best = 0, bestNeed = -1;
        for (int i = 0; i < r; ++i) {
            pos.MakeMove(replies[i]);
            begin(pos, pos.side, UINT64_MAX);
            int need = pos.RepStatus(1) != 0 ? 0 : 1;
            while (need > 0 && need < left && !attack(pos, need, 0)) ++need;
            pos.UndoMakeMove();
            if (need > bestNeed) {
                bestNeed = need;
                best = replies[i];
            }
        }
        pos.MakeMove(best);
        line.push_back(best);
        left = bestNeed;
    }
    for (size_t i = line.size(); i-- > 0;) pos.UndoMakeMove();
    return line;
}

}  // namespace puzzlegen
