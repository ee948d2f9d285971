#include "MateSolver.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "rules/PositionTables.h"

namespace puzzlegen {

namespace {

// Checks are ordered by their legal replies counted up to here: narrower checks than this are
// told apart, broader ones keep generation order. Counting every reply cost half the time.
constexpr int kReplyCap = 6;

// Whether a move can give check to the king on `king` at all: every check is the moved piece
// attacking from its new point, or a line (rook, cannon screen) or knight leg opened or closed
// at one of the move's two points, and all of those points share the king's rank or file or lie
// within two ranks and files of it. Moves failing this are not made: most attacker moves of a
// proof are rejected here, and making a move is most of the solver's time.
bool mayCheck(int mv, int king) {
    const int kr = rules::rowOf(king), kc = rules::colOf(king);
    for (const int sq : {rules::moveSrc(mv), rules::moveDst(mv)}) {
        const int r = rules::rowOf(sq), c = rules::colOf(sq);
        if (r == kr || c == kc || (std::abs(r - kr) <= 2 && std::abs(c - kc) <= 2)) return true;
    }
    return false;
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
    std::fill(table_.begin(), table_.end(), Entry{});
    nodes_ = 0;
    aborted_ = false;
}

MateSolver::Entry& MateSolver::slot(const PositionStructMD& pos) {
    Entry& e = table_[pos.zobrist.key & mask_];
    if (e.lock0 != pos.zobrist.lock0 || e.lock1 != pos.zobrist.lock1) {
        e = Entry{};
        e.lock0 = pos.zobrist.lock0;
        e.lock1 = pos.zobrist.lock1;
    }
    return e;
}

int MateSolver::solve(PositionStructMD& pos, int maxMoves, uint64_t nodeLimit) {
    limit_ = nodeLimit > UINT64_MAX - nodes_ ? UINT64_MAX : nodes_ + nodeLimit;
    aborted_ = false;
    for (int n = 1; n <= maxMoves; ++n) {
        if (attack(pos, n)) return n;
        if (aborted_) return -1;
    }
    return 0;
}

bool MateSolver::mateIn(PositionStructMD& pos, int n) {
    limit_ = UINT64_MAX;
    aborted_ = false;
    return attack(pos, n);
}

bool MateSolver::defenceLoses(PositionStructMD& pos, int n) {
    limit_ = UINT64_MAX;
    aborted_ = false;
    return defend(pos, n);
}

bool MateSolver::attack(PositionStructMD& pos, int n) {
    if (n <= 0 || !budgetLeft()) return false;
    {
        Entry& e = slot(pos);
        if (e.win <= n) return true;
        if (e.fail >= n) return false;
    }
    int mvs[rules::kMoveBufferSize];
    const int count = pos.GenerateMoves(mvs, 0);
    // Checks only, those leaving the fewest replies first: a reply count of 0 is the mate, and
    // narrow checks are the ones a forced line is made of. Two moves from the end only the mate
    // itself is looked for: ordering the last checks costs more than it saves.
    int checks[rules::kMoveBufferSize];
    int replies[rules::kMoveBufferSize];
    int nChecks = 0;
    const void* king = std::memchr(pos.ucpcSquares, rules::sideTag(1 - pos.side) + rules::PIECE_KING, 256);
    const int defenderKing = king ? int(static_cast<const uint8_t*>(king) - pos.ucpcSquares) : 0;
    for (int i = 0; i < count; ++i) {
        if (checksOnly_ && defenderKing && !mayCheck(mvs[i], defenderKing)) continue;
        if (!pos.MakeMove(mvs[i])) continue;
        if (!checksOnly_ || pos.InCheck()) {
            const int r = legalMovesUpTo(pos, n > 2 ? kReplyCap : 1);
            pos.UndoMakeMove();
            if (r == 0) {
                slot(pos).win = 1;
                return true;
            }
            checks[nChecks] = mvs[i];
            replies[nChecks++] = r;
            continue;
        }
        pos.UndoMakeMove();
    }
    bool won = false;
    if (n > 1) {
        int order[rules::kMoveBufferSize];
        for (int i = 0; i < nChecks; ++i) order[i] = i;
        std::stable_sort(order, order + nChecks, [&](int a, int b) { return replies[a] < replies[b]; });
        for (int k = 0; k < nChecks && !won; ++k) {
            pos.MakeMove(checks[order[k]]);
            won = defend(pos, n - 1);
            pos.UndoMakeMove();
            if (aborted_) return false;
        }
    }
    Entry& e = slot(pos);
    if (won) e.win = int8_t(std::min<int>(e.win, n));
    else e.fail = int8_t(std::max<int>(e.fail, n));
    return won;
}

bool MateSolver::defend(PositionStructMD& pos, int n) {
    if (!budgetLeft()) return false;
    int mvs[rules::kMoveBufferSize];
    const int count = pos.GenerateMoves(mvs, 0);
    for (int i = 0; i < count; ++i) {
        if (!pos.MakeMove(mvs[i])) continue;
        const bool lost = attack(pos, n);
        pos.UndoMakeMove();
        if (!lost) return false;
    }
    // Every reply loses, or there is none: without a legal move the defender has lost.
    return true;
}

int MateSolver::winningMove(PositionStructMD& pos, int n) {
    limit_ = UINT64_MAX;
    aborted_ = false;
    for (int k = 1; k <= n; ++k) {
        if (!attack(pos, k)) continue;
        int mvs[rules::kMoveBufferSize];
        const int count = pos.GenerateMoves(mvs, 0);
        for (int i = 0; i < count; ++i) {
            if (!pos.MakeMove(mvs[i])) continue;
            const bool ok = (!checksOnly_ || pos.InCheck()) && defend(pos, k - 1);
            pos.UndoMakeMove();
            if (ok) return mvs[i];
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
        // Longest resistance: the reply after which the attacker needs the most moves.
        int best = 0, bestNeed = -1;
        for (int i = 0; i < r; ++i) {
            pos.MakeMove(replies[i]);
            int need = 1;
            while (need < left && !attack(pos, need)) ++need;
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
