#pragma once
// Geometry of the hexagonal grids: the 9-row board and the 7-row grid every shape is drawn on.
// Rows count upward from 0; row a of an N-row grid (R = N / 2) holds R + 1 + a cells up to the
// middle row and 3R + 1 - a above it. Cells of adjacent rows interleave, so the grid is one
// hexagonal lattice with a column pitch of 45 * sqrt(3) and a row pitch of 67.5.
#include <array>

namespace hexgame {

inline constexpr double kColumnPitch = 77.94228634059948;  // 45 * sqrt(3)
inline constexpr double kRowPitch = 67.5;
// Half the column pitch: the circles of this radius around the cell centres touch but never
// overlap, so a point lies within it of at most one cell.
inline constexpr double kSnapRadius = 38.97114317029974;

inline constexpr int kBoardRows = 9;
inline constexpr int kBoardRadius = 4;
inline constexpr int kBoardCells = 61;
inline constexpr int kShapeRows = 7;

struct HexPoint {
    double x = 0;
    double y = 0;
};

struct CellRef {
    int row = -1;
    int col = -1;
};

constexpr int rowLength(int rows, int a) {
    const int r = rows / 2;
    return a <= r ? r + 1 + a : 3 * r + 1 - a;
}

// Centre of cell (a, b) in the grid node's space (origin at the grid's middle).
HexPoint cellCentre(int rows, int a, int b);

// Board cells are numbered in row order (rows upward, columns left to right): 0 to 60.
int boardIndex(int row, int col);  // -1 outside the board
CellRef boardCell(int index);
bool onBoard(int row, int col);

// Neighbours on the board; false when the neighbour would be outside it.
bool upLeftOf(int row, int col, CellRef& out);
bool upRightOf(int row, int col, CellRef& out);

// The board cell whose centre lies within kSnapRadius of `p` (board space), or -1.
int boardCellAt(HexPoint p);

}  // namespace hexgame
