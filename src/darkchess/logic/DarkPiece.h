#pragma once
// Dark-chess board geometry and piece codes. The pieces are the xiangqi codes (8 + type red,
// 16 + type black); the board is 4 rows by 8 columns, cell = row * 8 + column.
#include <array>

namespace darkchess {

inline constexpr int kRows = 4;
inline constexpr int kCols = 8;
inline constexpr int kCells = kRows * kCols;

// Colours as the game stores them (1 red, 0 black, 2 not yet decided).
inline constexpr int kBlack = 0;
inline constexpr int kRed = 1;
inline constexpr int kUndecided = 2;

enum PieceType { kKing = 0, kAdvisor, kBishop, kKnight, kRook, kCannon, kPawn, kTypeCount };

// Pieces of each type one side is dealt: 1 king, 2 advisors, 2 bishops, 2 knights, 2 rooks,
// 2 cannons, 5 pawns.
inline constexpr std::array<int, kTypeCount> kDealCount = {1, 2, 2, 2, 2, 2, 5};

constexpr bool isPiece(int code) { return (code >= 8 && code <= 14) || (code >= 16 && code <= 22); }
// 1 red, 0 black (getColor of the rules); only meaningful for a piece code.
constexpr int getColor(int code) { return code < 16 ? kRed : kBlack; }
constexpr int pieceType(int code) { return code < 16 ? code - 8 : code - 16; }
constexpr int pieceCode(int color, int type) { return (color == kRed ? 8 : 16) + type; }
constexpr int otherColor(int color) { return color == kRed ? kBlack : kRed; }

constexpr int rowOf(int cell) { return cell / kCols; }
constexpr int colOf(int cell) { return cell % kCols; }
constexpr bool onBoard(int row, int col) { return row >= 0 && row < kRows && col >= 0 && col < kCols; }
constexpr int cellAt(int row, int col) { return row * kCols + col; }

}  // namespace darkchess
