#include "rules/ChineseNotation.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "rules/PositionTables.h"

namespace rules {

namespace {

constexpr const char* kRedNames[7] = {"帅", "仕", "相", "马", "车", "炮", "兵"};
constexpr const char* kBlackNames[7] = {"将", "士", "象", "马", "车", "炮", "卒"};
constexpr const char* kChineseNumerals[10] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
constexpr const char* kWideDigits[10] = {"", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
constexpr const char* kPlaceOfTwo[2] = {"前", "后"};
constexpr const char* kPlaceOfThree[3] = {"前", "中", "后"};

// Red counts its files from its right (board column 11), black from its right (column 3).
int fileNumber(int col, int side) { return side == 0 ? kFileRight + 1 - col : col - kFileLeft + 1; }

const char* number(int n, int side) { return side == 0 ? kChineseNumerals[n] : kWideDigits[n]; }

// Rows of the side's pieces of code pc on the column, front (toward the enemy) first.
int rowsOnFile(const uint8_t* squares, int pc, int col, int side, int* rows) {
    int n = 0;
    for (int row = kRankTop; row <= kRankBottom; ++row) {
        if (squares[squareOf(row, col)] == pc) rows[n++] = row;
    }
    // Red moves toward the top (row 3), so its front piece has the smallest row.
    if (side == 1) std::reverse(rows, rows + n);
    return n;
}

const char* placeWord(int index, int count) {
    if (count == 2) return kPlaceOfTwo[index];
    if (count == 3) return kPlaceOfThree[index];
    return kChineseNumerals[index + 1];
}

}  // namespace

std::string chineseMove(const uint8_t squares[256], int mv) {
    int src = moveSrc(mv), dst = moveDst(mv);
    if (!kInBoard[src] || !kInBoard[dst] || src == dst) return {};
    int pc = squares[src];
    if (pc < 8 || pc > 22 || pieceType(pc) > PIECE_PAWN) return {};
    int side = pieceSide(pc), type = pieceType(pc);
    const char* name = side == 0 ? kRedNames[type] : kBlackNames[type];
    int col = colOf(src);

    std::string text;
    bool placed = false;
    if (type == PIECE_KNIGHT || type == PIECE_ROOK || type == PIECE_CANNON || type == PIECE_PAWN) {
        int rows[10];
        int count = rowsOnFile(squares, pc, col, side, rows);
        // A file holds at most five pawns in a real game; a damaged save may stack ten pieces on
        // one, past what place words can count, and those keep the plain form.
        if (count >= 2 && count <= 9) {
            int index = static_cast<int>(std::find(rows, rows + count, rowOf(src)) - rows);
            text = placeWord(index, count);
            int crowdedFiles = 0;
            if (type == PIECE_PAWN) {
                for (int c = kFileLeft; c <= kFileRight; ++c) {
                    int other[10];
                    if (rowsOnFile(squares, pc, c, side, other) >= 2) ++crowdedFiles;
                }
            }
            // With pawns doubled on two files the place alone is not enough: the file takes
            // the piece name's place.
            text += crowdedFiles >= 2 ? number(fileNumber(col, side), side) : name;
            placed = true;
        }
    }
    if (!placed) {
        text = name;
        text += number(fileNumber(col, side), side);
    }

    int rowsMoved = rowOf(src) - rowOf(dst);  // positive toward the top
    if (rowsMoved == 0) {
        text += "平";
        text += number(fileNumber(colOf(dst), side), side);
        return text;
    }
    bool forward = side == 0 ? rowsMoved > 0 : rowsMoved < 0;
    text += forward ? "进" : "退";
    bool diagonal = type == PIECE_ADVISOR || type == PIECE_BISHOP || type == PIECE_KNIGHT;
    text += diagonal ? number(fileNumber(colOf(dst), side), side) : number(std::abs(rowsMoved), side);
    return text;
}

GameRecord::GameRecord(const uint8_t squares[256], int sideNow, const std::vector<PlayedMove>& moves) {
    std::copy(squares, squares + 256, start_.squares);
    // Take the moves back from the last to the first.
    for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
        int src = moveSrc(it->mv), dst = moveDst(it->mv);
        start_.squares[src] = start_.squares[dst];
        start_.squares[dst] = static_cast<uint8_t>(it->captured);
    }
    start_.side = moves.empty() ? sideNow : pieceSide(start_.squares[moveSrc(moves.front().mv)]);

    uint8_t board[256];
    std::copy(std::begin(start_.squares), std::end(start_.squares), board);
    for (const PlayedMove& m : moves) {
        plies_.push_back(chineseMove(board, m.mv));
        moves_.push_back(m.mv);
        int src = moveSrc(m.mv), dst = moveDst(m.mv);
        board[dst] = board[src];
        board[src] = 0;
    }
}

std::vector<GameRecord::Row> GameRecord::rows() const {
    std::vector<Row> out;
    size_t i = 0;
    if (start_.side == 1 && !plies_.empty()) {
        out.push_back({"1.", "…", plies_[0]});
        i = 1;
    }
    for (; i < plies_.size(); i += 2) {
        Row row{std::to_string(out.size() + 1) + ".", plies_[i], {}};
        if (i + 1 < plies_.size()) row.black = plies_[i + 1];
        out.push_back(std::move(row));
    }
    return out;
}

std::vector<std::string> GameRecord::lines() const {
    std::vector<std::string> out;
    for (const Row& row : rows()) {
        std::string line = row.number + " " + row.red;
        if (!row.black.empty()) line += " " + row.black;
        out.push_back(std::move(line));
    }
    return out;
}

std::string GameRecord::copyText() const {
    std::string text = toFen(start_);
    if (moves_.empty()) return text;
    text += " moves";
    for (int mv : moves_) text += " " + toIccs(mv);
    return text;
}

}  // namespace rules
