#include "darkchess/logic/DarkAI.h"

#include <algorithm>

#include "darkchess/logic/DarkRandom.h"
#include "darkchess/logic/DarkRules.h"

namespace darkchess {

namespace {

// Squared distance orders cells exactly as the Euclidean distance does.
int distance2(int a, int b) {
    int dr = rowOf(a) - rowOf(b), dc = colOf(a) - colOf(b);
    return dr * dr + dc * dc;
}

// Among targets, the nearest to `from`, then the most valuable (lowest code), the last on a tie.
int pickTarget(const DarkBoard& board, int from, const std::vector<int>& targets) {
    int best = -1;
    for (int t : targets) {
        if (best < 0) {
            best = t;
            continue;
        }
        int d = distance2(from, t), bd = distance2(from, best);
        if (d < bd || (d == bd && board.code(t) <= board.code(best))) best = t;
    }
    return best;
}

void drop(std::vector<int>& list, int cell) { list.erase(std::remove(list.begin(), list.end(), cell), list.end()); }

// Directions along a row and a column: increasing column, decreasing column, increasing row,
// decreasing row. Neighbours are visited in the same order.
constexpr int kLine[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};

}  // namespace

std::vector<int> DarkAI::faceUpList(int color) const {
    std::vector<int> list;
    for (int cell = 0; cell < kCells; ++cell)
        if (board.isFaceUp(cell) && getColor(board.code(cell)) == color) list.push_back(cell);
    return list;
}

PieceStep DarkAI::findRoleEat(const std::vector<int>& list) const {
    const int aiCannon = pieceCode(aiColor, kCannon);
    std::vector<PieceStep> steps;
    std::vector<int> targets;
    for (int p : list) {
        targets.clear();
        const int r = rowOf(p), c = colOf(p);
        // Only the computer's own cannons are scanned as cannons: for the player's list every piece
        // goes through the neighbour test, which a cannon never passes.
        if (board.code(p) == aiCannon) {
            for (const auto& d : kLine) {
                int nr = r + d[0], nc = c + d[1];
                while (onBoard(nr, nc) && board.isEmpty(cellAt(nr, nc))) nr += d[0], nc += d[1];
                if (!onBoard(nr, nc)) continue;  // no screen
                nr += d[0], nc += d[1];
                while (onBoard(nr, nc) && board.isEmpty(cellAt(nr, nc))) nr += d[0], nc += d[1];
                if (!onBoard(nr, nc)) continue;
                int t = cellAt(nr, nc);
                if (isBigerCanEat(board, p, t)) targets.push_back(t);
            }
        } else {
            for (const auto& d : kLine) {
                int nr = r + d[0], nc = c + d[1];
                if (onBoard(nr, nc) && isBigerCanEat(board, p, cellAt(nr, nc))) targets.push_back(cellAt(nr, nc));
            }
        }
        int t = pickTarget(board, p, targets);
        if (t >= 0) steps.push_back({p, t});
    }
    if (steps.empty()) return {};
    int bestTarget = -1;
    for (const PieceStep& s : steps)
        if (bestTarget < 0 || board.code(s.to) <= board.code(bestTarget)) bestTarget = s.to;
    for (const PieceStep& s : steps)
        if (s.to == bestTarget) return s;
    return {};
}

DarkAction DarkAI::findEat() const {
    std::vector<int> list = faceUpList(aiColor);
    while (!list.empty()) {
        PieceStep s = findRoleEat(list);
        if (s.empty()) return {};
        if (pieceType(board.code(s.to)) == kKing) return DarkAction::capture(s.from, s.to);
        if (!isEatedbyArround(board, board.code(s.from), s.from, s.to)) return DarkAction::capture(s.from, s.to);
        drop(list, s.from);
    }
    return {};
}

DarkAction DarkAI::avoidEated() const {
    PieceStep threat = findRoleEat(faceUpList(otherColor(aiColor)));
    if (threat.empty()) return {};
    const int piece = threat.to, r = rowOf(piece), c = colOf(piece);
    const int escapes[4][2] = {{r + 1, c}, {r - 1, c}, {r, c - 1}, {r, c + 1}};
    for (const auto& e : escapes) {
        if (!onBoard(e[0], e[1]) || !board.isEmpty(cellAt(e[0], e[1]))) continue;
        int dest = cellAt(e[0], e[1]);
        if (isEatedbyArround(board, board.code(piece), piece, dest)) return {};
        return DarkAction::move(piece, dest);
    }
    return {};
}

PieceStep DarkAI::findRoleMoveToEat(const std::vector<int>& list) const {
    PieceStep best;
    for (int p : list) {
        std::vector<int> targets;
        for (int t = 0; t < kCells; ++t) {
            if (!board.isFaceUp(t) || isSameColor(board.code(t), board.code(p))) continue;
            int dr = rowOf(t) - rowOf(p), dc = colOf(t) - colOf(p);
            if (dr == dc || dr == -dc) continue;  // on one of p's diagonals
            bool can = pieceType(board.code(p)) == kCannon
                           ? piecesBetween(board, p, t) == 1
                           : canTypeTake(pieceType(board.code(p)), pieceType(board.code(t)), true);
            if (can) targets.push_back(t);
        }
        int t = pickTarget(board, p, targets);
        if (t < 0) continue;
        if (best.empty() || distance2(p, t) <= distance2(best.from, best.to)) best = {p, t};
    }
    return best;
}

DarkAction DarkAI::findMoveToEat() const {
    std::vector<int> list = faceUpList(aiColor);
    while (!list.empty()) {
        PieceStep s = findRoleMoveToEat(list);
        if (s.empty()) return {};
        const int r = rowOf(s.from), c = colOf(s.from), tr = rowOf(s.to), tc = colOf(s.to);
        int nr = r, nc = c;
        if (tr != r) nr += tr > r ? 1 : -1;
        else nc += tc > c ? 1 : -1;
        if (!(onBoard(nr, nc) && board.isEmpty(cellAt(nr, nc)))) {
            const int around[4][2] = {{r + 1, c}, {r - 1, c}, {r, c + 1}, {r, c - 1}};
            nr = r, nc = c - 1;
            for (const auto& a : around) {
                if (onBoard(a[0], a[1]) && !board.isFaceUp(cellAt(a[0], a[1]))) {
                    nr = a[0], nc = a[1];
                    break;
                }
            }
        }
        if (!onBoard(nr, nc)) return {};
        const int dest = cellAt(nr, nc);
        if (!isArroundPiece(s.from, dest) || board.isFaceDown(dest)) return {};
        if (isEatedbyArround(board, board.code(s.from), s.from, dest)) {
            drop(list, s.from);
            continue;
        }
        if (board.isEmpty(dest)) return DarkAction::move(s.from, dest);
        return {};
    }
    return {};
}

DarkAction DarkAI::flipChessAI(DarkRandom& rng) const {
    if (board.faceDownCount() == 0) return {};
    for (;;) {
        int cell = rng.below(kCells);
        if (board.isFaceDown(cell)) return DarkAction::flip(cell);
    }
}

DarkAction DarkAI::randomToMove(DarkRandom& rng) const {
    static constexpr int kDir[4][2] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}};  // row + 1, row - 1, col - 1, col + 1
    std::vector<int> list = faceUpList(aiColor);
    auto destOf = [](int cell, int dir) {
        int nr = rowOf(cell) + kDir[dir][0], nc = colOf(cell) + kDir[dir][1];
        return onBoard(nr, nc) ? cellAt(nr, nc) : -1;
    };
    bool anyStep = false;
    for (int p : list)
        for (int d = 0; d < 4 && !anyStep; ++d) {
            int dest = destOf(p, d);
            anyStep = dest >= 0 && board.isEmpty(dest);
        }
    if (!anyStep) {
        // Every piece is walled in. A capture the earlier strategies turned down as unsafe is
        // still an action: taking it beats giving the game away.
        PieceStep s = findRoleEat(list);
        if (!s.empty()) return DarkAction::capture(s.from, s.to);
        return {DarkAction::kNoStep, -1, -1};
    }
    for (;;) {
        int p = list[size_t(rng.below(int(list.size())))];
        int dest = destOf(p, rng.below(4));
        if (dest >= 0 && board.isEmpty(dest)) return DarkAction::move(p, dest);
    }
}

DarkAction DarkAI::think(DarkRandom& rng) const {
    const bool ownEmpty = faceUpList(aiColor).empty();
    if (ownEmpty || faceUpList(otherColor(aiColor)).empty()) {
        DarkAction a = flipChessAI(rng);
        if (a.kind != DarkAction::kNone) return a;
        if (ownEmpty) return {DarkAction::kNoStep, -1, -1};
    }
    for (DarkAction a : {findEat(), avoidEated(), findMoveToEat()})
        if (a.kind != DarkAction::kNone) return a;
    DarkAction a = flipChessAI(rng);
    if (a.kind != DarkAction::kNone) return a;
    return randomToMove(rng);
}

}  // namespace darkchess
