#include "PuzzleRules.h"

#include <algorithm>

#include "challenge/logic/ChallengeCatalog.h"
#include "rules/Notation.h"
#include "rules/PositionTables.h"

namespace puzzlegen {

Material materialOfName(const std::string& name) {
    Material m;
    int times = 1;
    // UTF-8 characters are three bytes each.
    for (size_t i = 0; i + 3 <= name.size(); i += 3) {
        const std::string ch = name.substr(i, 3);
        if (ch == "单") times = 1;
        else if (ch == "双") times = 2;
        else {
            if (ch == "兵") m.pawns += times;
            else if (ch == "马") m.knights += times;
            else if (ch == "炮") m.cannons += times;
            else if (ch == "车") m.rooks += times;
            times = 1;
        }
    }
    return m;
}

Material redAttackers(const Board& board) {
    Material m;
    for (int sq = 0; sq < 256; ++sq) {
        switch (board[size_t(sq)]) {
            case 8 + rules::PIECE_KNIGHT: ++m.knights; break;
            case 8 + rules::PIECE_ROOK: ++m.rooks; break;
            case 8 + rules::PIECE_CANNON: ++m.cannons; break;
            case 8 + rules::PIECE_PAWN: ++m.pawns; break;
            default: break;
        }
    }
    return m;
}

std::string materialText(const Material& m) {
    return "R" + std::to_string(m.rooks) + " N" + std::to_string(m.knights) + " C" + std::to_string(m.cannons) + " P" +
           std::to_string(m.pawns);
}

MateBounds mateBounds(int model) { return model == challenge::kKillerLaws ? MateBounds{2, 10} : MateBounds{3, 12}; }

void loadBoard(PositionStructMD& pos, const Board& board) {
    Board copy = board;
    pos.Startup(nullptr, copy.data());
}

bool isLegalPuzzle(const Board& board, std::string* why) {
    for (int sq = 0; sq < 256; ++sq) {
        const int pc = board[size_t(sq)];
        if (pc == 0) continue;
        if (!rules::kInBoard[size_t(sq)] || !rules::validPieceCode(pc)) {
            if (why) *why = "byte " + std::to_string(sq) + " is no piece on the board";
            return false;
        }
    }
    PositionStructMD pos;
    loadBoard(pos, board);
    rules::FenBoard parsed;
    // The FEN reader checks kings, counts, reachable points and that black is not in check.
    if (!rules::parseFen(rules::toFen(pos), parsed, why)) return false;
    if (!std::equal(board.begin(), board.end(), parsed.squares)) {
        if (why) *why = "the board holds pieces the loader drops";
        return false;
    }
    if (pos.Checked()) {
        if (why) *why = "red, to move, is in check";
        return false;
    }
    return true;
}

std::string canonicalKey(const Board& board) {
    std::string a(board.begin(), board.end()), b(256, '\0');
    for (int sq = 0; sq < 256; ++sq) b[size_t(rules::mirrorSquare(sq) & 255)] = char(board[size_t(sq)]);
    return std::min(a, b);
}

bool cheapCaptureFinish(PositionStructMD& pos, MateSolver& solver) {
    int mvs[rules::kMoveBufferSize];
    const int n = pos.GenerateMoves(mvs, 0);
    for (int i = 0; i < n; ++i) {
        if (pos.ucpcSquares[rules::moveDst(mvs[i])] == 0) continue;
        if (!pos.MakeMove(mvs[i])) continue;
        const bool finishes = solver.defenceLoses(pos, 2);
        pos.UndoMakeMove();
        if (finishes) return true;
    }
    return false;
}

bool blackThreatensMate(PositionStructMD& pos, MateSolver& solver) {
    pos.NullMove();
    const bool threat = solver.mateIn(pos, 1);
    pos.UndoNullMove();
    return threat;
}

bool lineMates(const Board& board, const std::vector<int>& line) {
    PositionStructMD pos;
    loadBoard(pos, board);
    for (size_t i = 0; i < line.size(); ++i) {
        if (!pos.LegalMove(line[i]) || !pos.MakeMove(line[i])) return false;
    }
    return !line.empty() && line.size() % 2 == 1 && !hasLegalMove(pos);
}

}  // namespace puzzlegen
