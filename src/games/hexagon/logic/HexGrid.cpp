#include "games/hexagon/logic/HexGrid.h"

#include <cmath>

namespace hexgame {

namespace {

constexpr std::array<int, kBoardRows + 1> kRowStart = [] {
    std::array<int, kBoardRows + 1> start{};
    for (int a = 0; a < kBoardRows; ++a) start[a + 1] = start[a] + rowLength(kBoardRows, a);
    return start;
}();
static_assert(kRowStart[kBoardRows] == kBoardCells);

}  // namespace

HexPoint cellCentre(int rows, int a, int b) {
    const int r = rows / 2;
    const int n = rowLength(rows, a);
    return {(b - (n - 1) / 2.0) * kColumnPitch, kRowPitch * a - 45.0 * ((3 * r) / 2)};
}

bool onBoard(int row, int col) { return row >= 0 && row < kBoardRows && col >= 0 && col < rowLength(kBoardRows, row); }

int boardIndex(int row, int col) { return onBoard(row, col) ? kRowStart[row] + col : -1; }

CellRef boardCell(int index) {
    if (index < 0 || index >= kBoardCells) return {};
    int a = 0;
    while (kRowStart[a + 1] <= index) ++a;
    return {a, index - kRowStart[a]};
}

bool upLeftOf(int row, int col, CellRef& out) {
    out = {row + 1, row < kBoardRadius ? col : col - 1};
    return onBoard(out.row, out.col);
}

bool upRightOf(int row, int col, CellRef& out) {
    out = {row + 1, row < kBoardRadius ? col + 1 : col};
    return onBoard(out.row, out.col);
}

int boardCellAt(HexPoint p) {
    // Only the two rows around the point can be near enough; look at them rather than at all 61.
    const double rowF = (p.y + 45.0 * ((3 * kBoardRadius) / 2)) / kRowPitch;
    const int lo = static_cast<int>(std::floor(rowF));
    for (int a = lo; a <= lo + 1; ++a) {
        if (a < 0 || a >= kBoardRows) continue;
        const int n = rowLength(kBoardRows, a);
        const double colF = p.x / kColumnPitch + (n - 1) / 2.0;
        const int left = static_cast<int>(std::floor(colF));
        // Row order, left first: on the point where two circles touch the first cell wins.
        for (int b = left; b <= left + 1; ++b) {
            if (b < 0 || b >= n) continue;
            const HexPoint c = cellCentre(kBoardRows, a, b);
            const double dx = c.x - p.x, dy = c.y - p.y;
            if (dx * dx + dy * dy <= kSnapRadius * kSnapRadius) return kRowStart[a] + b;
        }
    }
    return -1;
}

}  // namespace hexgame
