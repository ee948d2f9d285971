#include "games/hexagon/logic/HexBoard.h"

#include <algorithm>

namespace hexgame {

namespace {

BoardLine walk(LineDir dir, int row, int col) {
    BoardLine line;
    line.dir = dir;
    CellRef at{row, col};
    while (onBoard(at.row, at.col)) {
        line.cells[line.length++] = static_cast<uint8_t>(boardIndex(at.row, at.col));
        CellRef next;
        if (dir == LineDir::Row) next = {at.row, at.col + 1};
        else if (dir == LineDir::UpLeft) upLeftOf(at.row, at.col, next);
        else upRightOf(at.row, at.col, next);
        at = next;
    }
    return line;
}

std::array<BoardLine, kLineCount> buildLines() {
    std::array<BoardLine, kLineCount> lines{};
    int n = 0;
    for (int a = 0; a < kBoardRows; ++a) lines[n++] = walk(LineDir::Row, a, 0);
    // Up-left lines start on the bottom row and climb the right edge of the lower half.
    for (int b = 0; b <= kBoardRadius; ++b) lines[n++] = walk(LineDir::UpLeft, 0, b);
    for (int a = 1; a <= kBoardRadius; ++a) lines[n++] = walk(LineDir::UpLeft, a, rowLength(kBoardRows, a) - 1);
    // Up-right lines start on the left edge of the lower half, top down, then along the bottom row.
    for (int a = kBoardRadius; a >= 0; --a) lines[n++] = walk(LineDir::UpRight, a, 0);
    for (int b = 1; b <= kBoardRadius; ++b) lines[n++] = walk(LineDir::UpRight, 0, b);
    return lines;
}

}  // namespace

const std::array<BoardLine, kLineCount>& boardLines() {
    static const std::array<BoardLine, kLineCount> lines = buildLines();
    return lines;
}

bool HexBoard::isEmpty() const {
    return std::all_of(colour_.begin(), colour_.end(), [](uint8_t c) { return c == 0; });
}

int HexBoard::occupiedCount() const {
    return static_cast<int>(std::count_if(colour_.begin(), colour_.end(), [](uint8_t c) { return c != 0; }));
}

bool HexBoard::fitsAt(const ShapeDef& shape, int anchor, std::array<int, kMaxShapeCells>* out) const {
    const CellRef origin = boardCell(anchor);
    if (origin.row < 0) return false;
    for (int i = 0; i < shape.count; ++i) {
        const PatternCell& p = shape.pattern[i];
        const int d = origin.row + p.c;
        // Above the middle row every step up-left also steps one column to the left.
        const int k = origin.col + p.g - std::max(0, d - std::max(origin.row, kBoardRadius));
        const int index = boardIndex(d, k);
        if (index < 0 || colour_[index] != 0) return false;
        if (out) (*out)[i] = index;
    }
    return true;
}

bool HexBoard::fitsAnywhere(const ShapeDef& shape) const {
    for (int anchor = 0; anchor < kBoardCells; ++anchor)
        if (fitsAt(shape, anchor)) return true;
    return false;
}

ClearResult HexBoard::clearFullLines(int placedCells) {
    ClearResult r;
    std::array<bool, kBoardCells> marked{};
    const auto& lines = boardLines();
    for (int id = 0; id < kLineCount; ++id) {
        const BoardLine& line = lines[id];
        bool full = true;
        for (int i = 0; i < line.length && full; ++i) full = colour_[line.cells[i]] != 0;
        if (!full) continue;
        r.lineIds[r.lines++] = static_cast<uint8_t>(id);
        r.longest = std::max(r.longest, line.length);
        for (int i = 0; i < line.length; ++i) marked[line.cells[i]] = true;
    }
    for (int i = 0; i < kBoardCells; ++i) {
        if (!marked[i]) continue;
        colour_[i] = 0;
        r.cleared[r.clearedCount++] = static_cast<uint8_t>(i);
    }
    r.points = clearPoints(placedCells, r.lines, r.longest);
    return r;
}

}  // namespace hexgame
