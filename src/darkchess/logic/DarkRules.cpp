#include "darkchess/logic/DarkRules.h"

#include <cstdlib>

namespace darkchess {

namespace {
constexpr int kStep[4][2] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}};  // row, column
}  // namespace

bool isArroundPiece(int a, int b) {
    int dr = std::abs(rowOf(a) - rowOf(b)), dc = std::abs(colOf(a) - colOf(b));
    return dr + dc == 1;
}

bool isSameColor(int a, int b) { return isPiece(a) && isPiece(b) && getColor(a) == getColor(b); }

bool canTypeTake(int attacker, int target, bool strict) {
    switch (attacker) {
        case kKing: return target != kPawn && !(strict && target == kKing);
        case kAdvisor: return target != kKing && !(strict && target == kAdvisor);
        case kBishop: return target != kKing && target != kAdvisor && !(strict && target == kBishop);
        case kRook: return target == kKnight || target == kCannon || target == kPawn || (!strict && target == kRook);
        case kKnight: return target == kKnight || target == kCannon || target == kPawn;
        case kPawn: return target == kKing || target == kPawn;
        case kCannon: return true;
        default: return false;
    }
}

int piecesBetween(const DarkBoard& board, int from, int to) {
    int r0 = rowOf(from), c0 = colOf(from), r1 = rowOf(to), c1 = colOf(to);
    if ((r0 != r1 && c0 != c1) || from == to) return -1;
    int dr = (r1 > r0) - (r1 < r0), dc = (c1 > c0) - (c1 < c0);
    int n = 0;
    for (int r = r0 + dr, c = c0 + dc; r != r1 || c != c1; r += dr, c += dc) n += !board.isEmpty(cellAt(r, c));
    return n;
}

bool isBigerCanEat(const DarkBoard& board, int from, int to, bool strict) {
    if (!board.isFaceUp(from) || !board.isFaceUp(to)) return false;
    int a = board.code(from), t = board.code(to);
    if (isSameColor(a, t)) return false;
    if (pieceType(a) == kCannon) return piecesBetween(board, from, to) == 1;
    return isArroundPiece(from, to) && canTypeTake(pieceType(a), pieceType(t), strict);
}

bool isEatedbyArround(const DarkBoard& board, int code, int from, int dest) {
    int r = rowOf(dest), c = colOf(dest);
    for (const auto& s : kStep) {
        int nr = r + s[0], nc = c + s[1];
        if (!onBoard(nr, nc)) continue;
        int n = cellAt(nr, nc);
        if (n == from || !board.isFaceUp(n)) continue;
        int e = board.code(n);
        if (isSameColor(e, code) || pieceType(e) == kCannon) continue;
        if (canTypeTake(pieceType(e), pieceType(code), false)) return true;
    }
    return false;
}

bool hasAnyAction(const DarkBoard& board, int color) {
    if (board.faceDownCount() > 0) return true;
    for (int from = 0; from < kCells; ++from) {
        if (!board.isFaceUp(from) || getColor(board.code(from)) != color) continue;
        for (const auto& s : kStep) {
            int nr = rowOf(from) + s[0], nc = colOf(from) + s[1];
            if (onBoard(nr, nc) && board.isEmpty(cellAt(nr, nc))) return true;
        }
        for (int to = 0; to < kCells; ++to)
            if (isBigerCanEat(board, from, to)) return true;
    }
    return false;
}

int winnerByPieces(const DarkBoard& board) {
    if (board.faceDownCount() > 0) return -1;
    int red = board.countColor(kRed), black = board.countColor(kBlack);
    if (red == 0 && black > 0) return kBlack;
    if (black == 0 && red > 0) return kRed;
    return -1;
}

}  // namespace darkchess
