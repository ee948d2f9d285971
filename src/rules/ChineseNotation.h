#pragma once
// Moves in the Chinese notation players read in books and on scoresheets: piece, file, 进/退/平,
// then a file or a count of ranks ("炮二平五", "马８进７"). Red counts its files from its right in
// Chinese numerals, black from its right in full-width digits; both count forward from their own
// side. Several pieces of one kind on a file are told apart by place instead of file:
//   two rooks, knights, cannons or pawns      前炮 / 后炮 (front is toward the enemy)
//   three pawns on a file                     前兵 / 中兵 / 后兵
//   four or five pawns on a file              一兵 / 二兵 / 三兵 / 四兵 / 五兵, front first
//   pawns doubled on two files or more        the place and the file, no piece name: 前三进一
// Advisors and bishops never need a place word: of two on one file only the rear one can go
// forward and only the front one back, so the move's direction already names the piece.
//
// GameRecord turns a played game into its texts: the position it started from (rebuilt by
// taking the moves back from the board now, so nothing beyond the usual save is needed), the
// numbered lines of the move list and the copy for the clipboard.
#include <cstdint>
#include <string>
#include <vector>

#include "rules/Notation.h"

namespace rules {

// The move on the board before it is played. Empty when the source holds no piece or a square
// is off the board.
std::string chineseMove(const uint8_t squares[256], int mv);

struct PlayedMove {
    int mv = 0;
    int captured = 0;  // piece code taken, 0 none
};

class GameRecord {
public:
    // The board now (after every move), the side to move now and the moves oldest first.
    GameRecord(const uint8_t squares[256], int sideNow, const std::vector<PlayedMove>& moves);

    const FenBoard& start() const { return start_; }
    // One text per ply, in order.
    const std::vector<std::string>& plies() const { return plies_; }
    // One row per move number: "1.", red's ply, black's ply (empty while black has not
    // answered). In a game black opened the first row's red ply is "…".
    struct Row {
        std::string number, red, black;
    };
    std::vector<Row> rows() const;
    // The rows as text: "1. 炮二平五 马８进７", "1. … 马８进７".
    std::vector<std::string> lines() const;
    // The start position's FEN, then " moves " and the moves in ICCS ("h2e2 h9g7"), as an
    // engine's position command takes it; the FEN alone when nothing was played.
    std::string copyText() const;

private:
    FenBoard start_{};
    std::vector<int> moves_;
    std::vector<std::string> plies_;
};

}  // namespace rules
