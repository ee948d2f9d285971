#include "games/blocks/logic/FreeBoard.h"

#include <algorithm>
#include <cstdlib>

bool FreeBoard::anyFilled() const {
    return std::any_of(cells.begin(), cells.end(), [](int8_t c) { return c != 0; });
}

bool FreeBoard::moveIsSuccess(const Shapes& s, int row, int column) const {
    if (row < 0 || column < 0 || row + s.maxRow >= kRows || column + s.maxColumn >= kColumns) return false;
    for (const ShapeCell& c : s.cells())
        if (!empty(row + c.row, column + c.column)) return false;
    return true;
}

bool FreeBoard::checkShapsIntoGame(const Shapes& s) const {
    if (s.cellCount() == 0) return false;
    const ShapeCell first = s.cell(0);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            if (empty(r, c) && moveIsSuccess(s, std::max(r - first.row, 0), std::max(c - first.column, 0))) return true;
    return false;
}

void FreeBoard::place(const Shapes& s, int row, int column) {
    for (const ShapeCell& c : s.cells()) setColour(row + c.row, column + c.column, s.colour);
}

ClearedLines FreeBoard::clean_ranks() {
    ClearedLines out;
    for (int r = 0; r < kRows; ++r) {
        bool full = true;
        for (int c = 0; c < kColumns && full; ++c) full = !empty(r, c);
        if (full) out.rows |= uint16_t(1u << r);
    }
    for (int c = 0; c < kColumns; ++c) {
        bool full = true;
        for (int r = 0; r < kRows && full; ++r) full = !empty(r, c);
        if (full) out.columns |= uint16_t(1u << c);
    }
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            if ((out.rows >> r & 1) || (out.columns >> c & 1)) setColour(r, c, 0);
    return out;
}

bool FreeBoard::landing(const Shapes& s, int panelX, int panelY, int boardX, int boardY, BoardCell& origin) {
    if (s.cellCount() == 0) return false;
    const ShapeCell first = s.cell(0);
    const int fx = panelX + kPitch * first.column + kPitch / 2;
    const int fy = panelY + kPitch * first.row + kPitch / 2;
    // Cell centres are kPitch apart and the catch is under half of it, so at most one column and
    // one row catch.
    int row = -1, column = -1;
    for (int c = 0; c < kColumns && column < 0; ++c)
        if (std::abs(fx - (boardX + kInset + kPitch * c + kPitch / 2)) <= kCatch) column = c;
    for (int r = 0; r < kRows && row < 0; ++r)
        if (std::abs(fy - (boardY + kInset + kPitch * r + kPitch / 2)) <= kCatch) row = r;
    if (row < 0 || column < 0) return false;
    if (row + (s.maxRow - first.row) >= kRows || column + (s.maxColumn - first.column) >= kColumns) return false;
    origin = {std::max(row - first.row, 0), std::max(column - first.column, 0)};
    return true;
}

int linePoints(int lines) { return 5 * lines * (lines + 1); }

int placementPoints(int cellCount, int lines) { return cellCount + linePoints(lines); }
