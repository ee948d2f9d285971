// Board geometry, the shape table, the 27 lines, the fit test and the clearing score.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "games/hexagon/logic/HexBoard.h"

using namespace hexgame;

namespace {

int idx(int row, int col) { return boardIndex(row, col); }

TEST(HexGrid, RowsAndCellCentres) {
    int boardCells = 0, shapeCells = 0;
    for (int a = 0; a < kBoardRows; ++a) boardCells += rowLength(kBoardRows, a);
    for (int a = 0; a < kShapeRows; ++a) shapeCells += rowLength(kShapeRows, a);
    EXPECT_EQ(boardCells, kBoardCells);
    EXPECT_EQ(shapeCells, 37);
    struct Case {
        int rows, a, b;
        double x, y;
    } cases[] = {
        {9, 0, 0, -2 * kColumnPitch, -270},     {9, 4, 4, 0, 0},    {9, 8, 4, 2 * kColumnPitch, 270},
        {9, 1, 0, -2.5 * kColumnPitch, -202.5}, {7, 3, 3, 0, 22.5}, {7, 0, 0, -1.5 * kColumnPitch, -180},
        {7, 3, 0, -3 * kColumnPitch, 22.5},
    };
    for (const Case& c : cases) {
        const HexPoint p = cellCentre(c.rows, c.a, c.b);
        EXPECT_NEAR(p.x, c.x, 1e-9) << c.rows << " " << c.a << " " << c.b;
        EXPECT_NEAR(p.y, c.y, 1e-9) << c.rows << " " << c.a << " " << c.b;
    }
}

TEST(HexGrid, SnapFindsTheCellWithinHalfAPitch) {
    for (int i = 0; i < kBoardCells; ++i) {
        const CellRef c = boardCell(i);
        ASSERT_EQ(boardIndex(c.row, c.col), i);
        const HexPoint p = cellCentre(kBoardRows, c.row, c.col);
        EXPECT_EQ(boardCellAt(p), i);
        EXPECT_EQ(boardCellAt({p.x + 38.9, p.y}), i);
        EXPECT_EQ(boardCellAt({p.x, p.y - 38.9}), i);
    }
    // The middle of three touching cells is 45 from each, and beside the board.
    const HexPoint a = cellCentre(kBoardRows, 4, 4);
    EXPECT_EQ(boardCellAt({a.x + kColumnPitch / 2, a.y + 22.5}), -1);
    EXPECT_EQ(boardCellAt({a.x + kColumnPitch / 2, a.y}), boardIndex(4, 4));
    EXPECT_EQ(boardCellAt({-5 * kColumnPitch, 0}), -1);
    EXPECT_EQ(boardCellAt({0, 340}), -1);
    EXPECT_EQ(boardIndex(9, 0), -1);
    EXPECT_EQ(boardIndex(5, 8), -1);
    EXPECT_EQ(boardIndex(0, -1), -1);
}

TEST(HexShapes, PatternsAndColours) {
    using P = std::vector<std::pair<int, int>>;
    const std::vector<std::pair<int, P>> expected = {
        {1, {{0, 0}}},
        {2, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
        {3, {{0, 0}, {1, 0}, {1, 1}, {2, 1}}},
        {4, {{0, 0}, {0, 1}, {1, 1}, {1, 2}}},
        {5, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
        {7, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {2, {{0, 1}, {1, 0}, {1, 1}, {1, 2}}},
        {3, {{0, 0}, {0, 1}, {0, 2}, {1, 2}}},
        {4, {{0, 0}, {1, 1}, {1, 2}, {2, 2}}},
        {5, {{0, 0}, {1, 1}, {2, 1}, {2, 2}}},
        {6, {{0, 1}, {1, 0}, {1, 1}, {2, 1}}},
        {7, {{0, 0}, {1, 0}, {2, 0}, {2, 1}}},
        {7, {{0, 0}, {1, 0}, {1, 1}, {1, 2}}},
        {1, {{0, 0}, {0, 1}, {0, 2}, {1, 1}}},
        {2, {{0, 0}, {1, 0}, {1, 1}, {2, 2}}},
        {3, {{0, 0}, {0, 1}, {1, 1}, {2, 2}}},
        {4, {{0, 0}, {1, 0}, {1, 1}, {2, 0}}},
        {5, {{0, 0}, {0, 1}, {1, 1}, {2, 1}}},
        {1, {{0, 0}, {0, 1}, {1, 2}, {2, 2}}},
        {2, {{0, 0}, {1, 0}, {2, 1}, {2, 2}}},
        {3, {{0, 0}, {1, 1}, {2, 0}, {2, 1}}},
        {4, {{0, 0}, {0, 1}, {1, 0}, {2, 1}}},
        {5, {{0, 0}, {0, 2}, {1, 1}, {1, 2}}},
        {6, {{0, 0}, {0, 1}, {1, 0}, {1, 2}}},
    };
    ASSERT_EQ(expected.size(), size_t(kShapeTypes));
    for (int t = 0; t < kShapeTypes; ++t) {
        const ShapeDef& s = shapeDef(t);
        EXPECT_EQ(s.type, t);
        EXPECT_EQ(s.colour, expected[t].first) << s.className;
        P got;
        for (int i = 0; i < s.count; ++i) got.push_back({s.pattern[i].c, s.pattern[i].g});
        EXPECT_EQ(got, expected[t].second) << s.className;
    }
    EXPECT_EQ(shapeDef(99).type, 0);
    EXPECT_EQ(shapeDef(-1).type, 0);
}

TEST(HexShapes, FamiliesComeWithOneFifthEach) {
    // The first draw picks the family by tens of percent, the second the member.
    struct Case {
        int first, second, type;
    } cases[] = {{0, 0, 0},  {19, 0, 0}, {20, 1, 1},   {39, 3, 3},   {40, 4, 4},
                 {59, 6, 6}, {60, 7, 7}, {79, 18, 18}, {80, 19, 19}, {99, 24, 24}};
    for (const Case& c : cases) {
        std::vector<std::pair<int, int>> asked;
        int call = 0;
        auto rand = [&](int lo, int hi) {
            asked.push_back({lo, hi});
            return call++ == 0 ? c.first : c.second;
        };
        EXPECT_EQ(drawShapeType(rand), c.type) << c.first;
        EXPECT_EQ(asked[0], std::make_pair(0, 99));
    }
    std::vector<std::pair<int, int>> ranges;
    for (int first : {20, 40, 60, 80}) {
        int call = 0;
        drawShapeType([&](int lo, int hi) {
            if (call++ == 1) ranges.push_back({lo, hi});
            return call == 1 ? first : lo;
        });
    }
    EXPECT_EQ(ranges, (std::vector<std::pair<int, int>>{{1, 3}, {4, 6}, {7, 18}, {19, 24}}));
}

TEST(HexLines, TwentySevenLinesCoverEveryCellThreeTimes) {
    const auto& lines = boardLines();
    const int lengths[9] = {5, 6, 7, 8, 9, 8, 7, 6, 5};
    std::array<int, kBoardCells> perCell{};
    for (int id = 0; id < kLineCount; ++id) {
        EXPECT_EQ(lines[id].length, lengths[id % 9]) << id;
        EXPECT_EQ(int(lines[id].dir), id / 9) << id;
        for (int i = 0; i < lines[id].length; ++i) ++perCell[lines[id].cells[i]];
    }
    for (int i = 0; i < kBoardCells; ++i) EXPECT_EQ(perCell[i], 3) << i;
    // Starting cells as the board's edges give them.
    EXPECT_EQ(lines[9].cells[0], idx(0, 0));
    EXPECT_EQ(lines[13].cells[8], idx(8, 0));
    EXPECT_EQ(lines[17].cells[0], idx(4, 8));
    EXPECT_EQ(lines[18].cells[0], idx(4, 0));
    EXPECT_EQ(lines[22].cells[8], idx(8, 4));
    EXPECT_EQ(lines[26].cells[4], idx(4, 8));
}

// The fit test must find exactly the places a player can drop a shape on: every cell of the
// shape, as drawn on its own grid and moved as a whole, within snapping distance of an empty cell.
std::set<std::vector<int>> placementsByDrag(const HexBoard& board, const ShapeDef& s) {
    std::set<std::vector<int>> out;
    const HexPoint first = cellCentre(kShapeRows, s.grid[0].row, s.grid[0].col);
    for (int target = 0; target < kBoardCells; ++target) {
        const CellRef t = boardCell(target);
        const HexPoint tp = cellCentre(kBoardRows, t.row, t.col);
        std::vector<int> cells;
        for (int i = 0; i < s.count; ++i) {
            const HexPoint p = cellCentre(kShapeRows, s.grid[i].row, s.grid[i].col);
            const int at = boardCellAt({p.x - first.x + tp.x, p.y - first.y + tp.y});
            if (at < 0 || board.occupied(at)) break;
            cells.push_back(at);
        }
        if (int(cells.size()) != s.count) continue;
        std::sort(cells.begin(), cells.end());
        out.insert(cells);
    }
    return out;
}

std::set<std::vector<int>> placementsByFitTest(const HexBoard& board, const ShapeDef& s) {
    std::set<std::vector<int>> out;
    for (int anchor = 0; anchor < kBoardCells; ++anchor) {
        std::array<int, kMaxShapeCells> cells{};
        if (!board.fitsAt(s, anchor, &cells)) continue;
        std::vector<int> v(cells.begin(), cells.begin() + s.count);
        std::sort(v.begin(), v.end());
        out.insert(v);
    }
    return out;
}

TEST(HexFit, FitTestAgreesWithDropping) {
    std::mt19937 gen(7);
    for (int fill : {0, 20, 45}) {
        HexBoard board;
        for (int i = 0; i < fill; ++i) board.place(int(gen() % kBoardCells), 3);
        for (int t = 0; t < kShapeTypes; ++t) {
            const ShapeDef& s = shapeDef(t);
            const auto byDrag = placementsByDrag(board, s);
            EXPECT_EQ(placementsByFitTest(board, s), byDrag) << s.className << " fill " << fill;
            EXPECT_EQ(board.fitsAnywhere(s), !byDrag.empty()) << s.className;
        }
    }
}

TEST(HexFit, EmptyBoardPlacementCounts) {
    HexBoard board;
    EXPECT_EQ(placementsByFitTest(board, shapeDef(0)).size(), 61u);
    // A straight bar of four fits 2 + 3 + 4 + 5 + 6 + 5 + 4 + 3 + 2 ways along the rows.
    EXPECT_EQ(placementsByFitTest(board, shapeDef(4)).size(), 34u);
    for (int t = 0; t < kShapeTypes; ++t) EXPECT_TRUE(board.fitsAnywhere(shapeDef(t)));
}

TEST(HexFit, FullBoardButOneCell) {
    HexBoard board;
    for (int i = 0; i < kBoardCells; ++i) board.place(i, 2);
    board.empty(idx(4, 4));
    EXPECT_TRUE(board.fitsAnywhere(shapeDef(0)));
    for (int t = 1; t < kShapeTypes; ++t) EXPECT_FALSE(board.fitsAnywhere(shapeDef(t))) << t;
}

void fillLine(HexBoard& b, int id, int except = -1) {
    const BoardLine& l = boardLines()[id];
    for (int i = 0; i < l.length; ++i)
        if (l.cells[i] != except) b.place(l.cells[i], 4);
}

TEST(HexClear, LinesAndPoints) {
    struct Case {
        const char* name;
        std::vector<int> lines;  // filled before the placement
        std::vector<int> extra;  // other occupied cells that must survive
        int placed;
        int expectLines, expectLongest, expectPoints, expectCleared;
    } cases[] = {
        {"nothing full", {}, {idx(0, 0), idx(4, 4)}, 4, 0, 0, 4, 0},
        {"bottom row of five", {0}, {idx(1, 0)}, 4, 1, 5, 19, 5},
        // Row 0 and the up-left line from (0, 4) share (0, 4): it is removed once.
        {"row and up-left line share a cell", {0, 13}, {}, 4, 2, 9, 4 + 2 * (9 + 15), 5 + 9 - 1},
        {"middle row and long up-right line", {4, 22}, {idx(0, 4)}, 4, 2, 9, 52, 17},
        {"three lines through the centre", {4, 13, 22}, {}, 4, 3, 9, 4 + 3 * (9 + 15 + 5), 25},
        {"single cell completes a short line", {8}, {}, 1, 1, 5, 16, 5},
    };
    for (const Case& c : cases) {
        HexBoard b;
        for (int id : c.lines) fillLine(b, id);
        for (int i : c.extra) b.place(i, 1);
        const int before = b.occupiedCount();
        const ClearResult r = b.clearFullLines(c.placed);
        EXPECT_EQ(r.lines, c.expectLines) << c.name;
        EXPECT_EQ(r.longest, c.expectLongest) << c.name;
        EXPECT_EQ(r.points, c.expectPoints) << c.name;
        EXPECT_EQ(r.clearedCount, c.expectCleared) << c.name;
        EXPECT_EQ(b.occupiedCount(), before - c.expectCleared) << c.name;
        for (int i : c.extra) EXPECT_TRUE(b.occupied(i)) << c.name;
        std::set<int> unique(r.cleared.begin(), r.cleared.begin() + r.clearedCount);
        EXPECT_EQ(int(unique.size()), r.clearedCount) << c.name;
    }
    EXPECT_EQ(clearPoints(4, 1, 5), 19);
    EXPECT_EQ(clearPoints(4, 2, 9), 52);
}

}  // namespace
