#include "rules/Notation.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "rules/PositionTables.h"

namespace rules {

namespace {

constexpr char kPieceLetters[] = "KABNRCP";

int pieceFromLetter(char ch) {
    int sd = (ch >= 'a' && ch <= 'z') ? 1 : 0;
    char up = sd ? static_cast<char>(ch - 'a' + 'A') : ch;
    int type;
    switch (up) {
        case 'K': type = PIECE_KING; break;
        case 'A': type = PIECE_ADVISOR; break;
        case 'B':
        case 'E': type = PIECE_BISHOP; break;
        case 'N':
        case 'H': type = PIECE_KNIGHT; break;
        case 'R': type = PIECE_ROOK; break;
        case 'C': type = PIECE_CANNON; break;
        case 'P': type = PIECE_PAWN; break;
        default: return 0;
    }
    return sideTag(sd) + type;
}

char letterOf(int pc) {
    char up = kPieceLetters[pc & 7];
    return pc >= 16 ? static_cast<char>(up - 'A' + 'a') : up;
}

bool fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

}  // namespace

// Points a piece of this kind can ever stand on, from red's side (black uses the turned board).
bool pointReachable(int pc, int sq) {
    int type = pc & 7;
    int redSq = pc < 16 ? sq : flipSquare(sq);
    int row = rowOf(redSq), col = colOf(redSq);
    switch (type) {
        case PIECE_KING: return kInFort[redSq] && row >= 10;
        case PIECE_ADVISOR: return ((row == 10 || row == 12) && (col == 6 || col == 8)) || (row == 11 && col == 7);
        case PIECE_BISHOP:
            return (row == 8 || row == 12) ? (col == 5 || col == 9)
                                           : (row == 10 && (col == 3 || col == 7 || col == 11));
        case PIECE_PAWN:
            if (row <= 7) return true;
            return row <= 9 && (col & 1) == 1;
        default: return true;
    }
}

bool parseFen(std::string_view fen, FenBoard& out, std::string* error) {
    std::memset(out.squares, 0, sizeof(out.squares));
    out.side = 0;
    size_t pos = 0;
    while (pos < fen.size() && fen[pos] == ' ') ++pos;
    size_t end = fen.find(' ', pos);
    std::string_view board = fen.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    if (board.empty()) return fail(error, "empty FEN");

    int row = kRankTop, col = kFileLeft;
    int count[2][7] = {};
    for (char ch : board) {
        if (ch == '/') {
            if (col != kFileRight + 1)
                return fail(error, "rank " + std::to_string(row - kRankTop + 1) + " does not hold 9 files");
            if (++row > kRankBottom) return fail(error, "more than 10 ranks");
            col = kFileLeft;
        } else if (ch >= '1' && ch <= '9') {
            col += ch - '0';
            if (col > kFileRight + 1)
                return fail(error, "rank " + std::to_string(row - kRankTop + 1) + " holds more than 9 files");
        } else {
            int pc = pieceFromLetter(ch);
            if (pc == 0) return fail(error, std::string("unknown piece letter '") + ch + "'");
            if (col > kFileRight)
                return fail(error, "rank " + std::to_string(row - kRankTop + 1) + " holds more than 9 files");
            int sq = squareOf(row, col);
            int type = pc & 7, sd = pc >> 4;
            if (++count[sd][type] > kMaxPieceCount[type]) {
                return fail(error, std::string("too many pieces '") + ch + "'");
            }
            if (!pointReachable(pc, sq)) {
                if (type == PIECE_KING) return fail(error, std::string("king '") + ch + "' outside its palace");
                return fail(error, std::string("piece '") + ch + "' on a point it can never reach");
            }
            out.squares[sq] = static_cast<uint8_t>(pc);
            ++col;
        }
    }
    if (row != kRankBottom || col != kFileRight + 1) return fail(error, "the board does not hold 10 ranks of 9 files");
    if (count[0][PIECE_KING] == 0) return fail(error, "no red king");
    if (count[1][PIECE_KING] == 0) return fail(error, "no black king");

    if (end != std::string_view::npos) {
        pos = end;
        while (pos < fen.size() && fen[pos] == ' ') ++pos;
        size_t sideEnd = fen.find(' ', pos);
        std::string_view sideText =
            fen.substr(pos, sideEnd == std::string_view::npos ? std::string_view::npos : sideEnd - pos);
        if (sideText == "w" || sideText == "r") {
            out.side = 0;
        } else if (sideText == "b") {
            out.side = 1;
        } else if (!sideText.empty()) {
            return fail(error, "side to move must be w or b, not '" + std::string(sideText) + "'");
        }
    }

    // The side that just moved cannot have left its own king attacked (facing kings included).
    PositionStruct probe;
    for (int sq = 0; sq < 256; ++sq) {
        if (out.squares[sq] != 0) probe.AddPiece(sq, out.squares[sq]);
    }
    probe.side = 1 - out.side;
    if (probe.Checked()) return fail(error, "the side not to move is in check");
    return true;
}

bool loadFen(PositionStructMD& pos, std::string_view fen, std::string* error) {
    FenBoard board;
    if (!parseFen(fen, board, error)) return false;
    pos.ClearBoard();
    for (int sq = 0; sq < 256; ++sq) {
        if (board.squares[sq] != 0) pos.AddPiece(sq, board.squares[sq]);
    }
    if (board.side != 0) pos.ChangeSide();
    pos.SetIrrev();
    return true;
}

std::string toFen(const FenBoard& board) {
    std::string s;
    for (int row = kRankTop; row <= kRankBottom; ++row) {
        int empty = 0;
        for (int col = kFileLeft; col <= kFileRight; ++col) {
            int pc = board.squares[squareOf(row, col)];
            if (pc == 0 || !validPieceCode(pc)) {
                ++empty;
                continue;
            }
            if (empty) s += static_cast<char>('0' + empty);
            empty = 0;
            s += letterOf(pc);
        }
        if (empty) s += static_cast<char>('0' + empty);
        if (row != kRankBottom) s += '/';
    }
    s += board.side == 0 ? " w - - 0 1" : " b - - 0 1";
    return s;
}

std::string toFen(const PositionStruct& pos) {
    FenBoard board{};
    std::copy(std::begin(pos.ucpcSquares), std::end(pos.ucpcSquares), board.squares);
    board.side = pos.side;
    return toFen(board);
}

int parseIccs(std::string_view text) {
    if (text.size() != 4) return 0;
    int sq[2];
    for (int i = 0; i < 2; ++i) {
        char file = text[2 * i], rank = text[2 * i + 1];
        if (file >= 'A' && file <= 'I') file = static_cast<char>(file - 'A' + 'a');
        if (file < 'a' || file > 'i' || rank < '0' || rank > '9') return 0;
        sq[i] = squareOf(kRankBottom - (rank - '0'), kFileLeft + (file - 'a'));
    }
    return moveOf(sq[0], sq[1]);
}

std::string toIccs(int mv) {
    int src = moveSrc(mv), dst = moveDst(mv);
    if (!kInBoard[src] || !kInBoard[dst]) return {};
    std::string s(4, ' ');
    s[0] = static_cast<char>('a' + colOf(src) - kFileLeft);
    s[1] = static_cast<char>('0' + kRankBottom - rowOf(src));
    s[2] = static_cast<char>('a' + colOf(dst) - kFileLeft);
    s[3] = static_cast<char>('0' + kRankBottom - rowOf(dst));
    return s;
}

std::string boardText(const PositionStruct& pos) {
    std::string s;
    for (int row = kRankTop; row <= kRankBottom; ++row) {
        s += static_cast<char>('0' + kRankBottom - row);
        s += ' ';
        for (int col = kFileLeft; col <= kFileRight; ++col) {
            int pc = pos.ucpcSquares[squareOf(row, col)];
            s += ' ';
            s += validPieceCode(pc) ? letterOf(pc) : (pc == 0 ? '.' : '?');
        }
        s += '\n';
    }
    s += "   a b c d e f g h i\n";
    s += pos.side == 0 ? "red to move\n" : "black to move\n";
    return s;
}

}  // namespace rules
