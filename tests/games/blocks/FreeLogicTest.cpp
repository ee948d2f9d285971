#include <gtest/gtest.h>

#include <map>
#include <random>

#include "games/blocks/logic/CountUp.h"
#include "games/blocks/logic/FreeGame.h"
#include "games/blocks/logic/Myshape.h"

namespace {

std::vector<ShapeWeight> freeModeList() {
    std::vector<ShapeWeight> l;
    for (int id = 1; id <= 12; ++id) l.push_back({id, 10});
    for (int id = 29; id <= 35; ++id) l.push_back({id, 10});
    l.resize(35);  // the mode row's empty pairs
    return l;
}

Shapes shape(int id) {
    Shapes s;
    EXPECT_TRUE(Shapes::initShape(id, s));
    return s;
}

FreeBoard boardFromRows(std::initializer_list<const char*> rowsTopDown) {
    // Rows given top first for readability; '#' filled (colour 2), '.' empty.
    FreeBoard b;
    int r = int(rowsTopDown.size()) - 1;
    for (const char* row : rowsTopDown) {
        for (int c = 0; c < 10 && row[c]; ++c) b.setColour(r, c, row[c] == '#' ? 2 : 0);
        --r;
    }
    return b;
}

struct FixedRandom {
    std::mt19937 rng{12345};
    int operator()(int n) { return int(rng() % unsigned(n)); }
};

}  // namespace

TEST(Catalogue, RecordsParseToTheirCells) {
    for (int id = 1; id <= kShapeCount; ++id) {
        Shapes s = shape(id);
        EXPECT_EQ(s.shapeId, id);
        EXPECT_EQ(Myshape[id - 1].reserved, 0);
        EXPECT_GE(s.colour, 1);
        EXPECT_LE(s.colour, 5);
        EXPECT_GE(s.cellCount(), 1);
    }
    struct Case {
        int id, cells, maxRow, maxColumn, colour, family;
    } cases[] = {{1, 1, 0, 0, 4, 0},   {10, 4, 1, 1, 4, 4},  {22, 4, 2, 1, 2, 9},
                 {30, 5, 4, 0, 1, 11}, {32, 5, 2, 2, 5, 12}, {35, 9, 2, 2, 4, 13}};
    for (const Case& c : cases) {
        Shapes s = shape(c.id);
        EXPECT_EQ(s.cellCount(), c.cells) << c.id;
        EXPECT_EQ(s.maxRow, c.maxRow) << c.id;
        EXPECT_EQ(s.maxColumn, c.maxColumn) << c.id;
        EXPECT_EQ(s.colour, c.colour) << c.id;
        EXPECT_EQ(s.family, c.family) << c.id;
    }
    Shapes s22 = shape(22);  // "0_1,1_1,2_0,2_1": the first cell is (0, 1)
    EXPECT_EQ(s22.cell(0).row, 0);
    EXPECT_EQ(s22.cell(0).column, 1);
    EXPECT_EQ(s22.cell(2).row, 2);
    EXPECT_EQ(s22.cell(2).column, 0);
    Shapes none;
    EXPECT_FALSE(Shapes::initShape(0, none));
    EXPECT_FALSE(Shapes::initShape(36, none));
}

TEST(Catalogue, NextVariantWrapsWithinTheFamily) {
    struct Case {
        int id, next;
    } cases[] = {{1, 1}, {2, 3}, {3, 2}, {6, 7}, {9, 6}, {17, 18}, {20, 17}, {35, 35}};
    for (const Case& c : cases) EXPECT_EQ(shape(c.id).getNextShapeId(), c.next) << c.id;
    EXPECT_EQ(shape(25).familyIds, (std::vector<int>{25, 26, 27, 28}));
}

TEST(Catalogue, ShapeFromatSkipsEmptyPairsAndSumsWeights) {
    int total = 0;
    auto list = ShapeFromat(freeModeList(), total);
    EXPECT_EQ(list.size(), 19u);
    EXPECT_EQ(total, 190);
    EXPECT_EQ(list.back().shapeId, 35);
    EXPECT_EQ(list.back().weight, 10);
}

TEST(FreeBoardLanding, FirstCellCentreCatchRule) {
    // Board at (43, 350); cell (r, c) centre at 43 + 2 + 63c + 31, 350 + 2 + 63r + 31.
    const int bx = 43, by = 350;
    Shapes one = shape(1), bar5 = shape(30), s22 = shape(22);
    struct Case {
        const char* what;
        const Shapes* s;
        int px, py;  // panel lower left corner
        bool lands;
        int row, column;
    } cases[] = {
        {"exactly on cell (0,0)", &one, bx + 2, by + 2, true, 0, 0},
        {"31 off on both axes still lands", &one, bx + 2 + 31, by + 2 + 31, true, 0, 0},
        {"32 left of and below the nearest centre", &one, bx + 2 - 32, by + 2 - 32, false, 0, 0},
        {"32 right of the last column only", &one, bx + 2 + 63 * 9 + 32, by + 2, false, 0, 0},
        {"32 past cell 0 is 31 before cell 1", &one, bx + 2 + 32, by + 2, true, 0, 1},
        {"left of the board", &one, bx + 2 - 40, by + 2, false, 0, 0},
        {"cell (9,9)", &one, bx + 2 + 63 * 9, by + 2 + 63 * 9, true, 9, 9},
        {"upright five-bar hangs over the top from row 6", &bar5, bx + 2, by + 2 + 63 * 6, false, 0, 0},
        {"upright five-bar from row 5", &bar5, bx + 2, by + 2 + 63 * 5, true, 5, 0},
        {"first cell at column 1 caught by column 0 is moved right", &s22, bx + 2 - 63, by + 2, true, 0, 0},
        {"first cell at column 1 caught by column 3", &s22, bx + 2 + 63 * 2, by + 2, true, 0, 2},
    };
    for (const Case& c : cases) {
        BoardCell o{-1, -1};
        EXPECT_EQ(FreeBoard::landing(*c.s, c.px, c.py, bx, by, o), c.lands) << c.what;
        if (c.lands) {
            EXPECT_EQ(o.row, c.row) << c.what;
            EXPECT_EQ(o.column, c.column) << c.what;
        }
    }
}

TEST(FreeBoardFit, FitTestTable) {
    FreeBoard b = boardFromRows({
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "...#......",
        "..........",
        "#.........",
    });
    struct Case {
        const char* what;
        int id, row, column;
        bool fits;
    } cases[] = {
        {"single on an empty cell", 1, 0, 1, true},
        {"single on a filled cell", 1, 0, 0, false},
        {"square over the filled cell", 35, 1, 1, false},
        {"square beside it", 35, 3, 4, true},
        {"square at the top edge", 35, 7, 0, true},
        {"square over the top edge", 35, 8, 0, false},
        {"five-bar over the right edge", 29, 5, 6, false},
        {"five-bar flush right", 29, 5, 5, true},
        {"negative origin", 1, -1, 0, false},
    };
    for (const Case& c : cases) EXPECT_EQ(b.moveIsSuccess(shape(c.id), c.row, c.column), c.fits) << c.what;
}

TEST(FreeBoardFit, AnywhereTestFindsTheOnlyHole) {
    // Only a 2 x 1 vertical hole at column 9, rows 8 and 9: the vertical domino fits, the
    // horizontal one does not; shape 8 whose first cell is at column 1 does not fit.
    FreeBoard b;
    b.cells.fill(3);
    b.setColour(8, 9, 0);
    b.setColour(9, 9, 0);
    EXPECT_TRUE(b.checkShapsIntoGame(shape(3)));
    EXPECT_FALSE(b.checkShapsIntoGame(shape(2)));
    EXPECT_TRUE(b.checkShapsIntoGame(shape(1)));
    EXPECT_FALSE(b.checkShapsIntoGame(shape(8)));
    // An L-shaped hole that only shape 8 ("0_1,1_0,1_1") fills.
    b.cells.fill(3);
    b.setColour(4, 6, 0);
    b.setColour(5, 5, 0);
    b.setColour(5, 6, 0);
    EXPECT_TRUE(b.checkShapsIntoGame(shape(8)));
    EXPECT_FALSE(b.checkShapsIntoGame(shape(7)));
}

TEST(FreeBoardClear, RowsAndColumnsTogether) {
    FreeBoard b;
    for (int c = 0; c < 10; ++c) b.setColour(3, c, 1);
    for (int r = 0; r < 10; ++r) b.setColour(r, 7, 1);
    b.setColour(0, 0, 4);
    ClearedLines cl = b.clean_ranks();
    EXPECT_EQ(cl.rows, 1u << 3);
    EXPECT_EQ(cl.columns, 1u << 7);
    EXPECT_EQ(cl.count(), 2);
    EXPECT_EQ(b.colour(3, 7), 0);  // the shared cell is cleared once and counts for both
    EXPECT_EQ(b.colour(0, 0), 4);
    for (int r = 0; r < 10; ++r) EXPECT_EQ(b.colour(r, 7), 0);
}

TEST(FreeScoring, PlacementPointsTable) {
    struct Case {
        int cells, lines, points;
    } cases[] = {{9, 0, 9}, {3, 1, 13}, {3, 2, 33}, {4, 4, 104}, {1, 3, 61}, {5, 5, 155}, {2, 6, 212}};
    for (const Case& c : cases) EXPECT_EQ(placementPoints(c.cells, c.lines), c.points) << c.cells << " " << c.lines;
    EXPECT_EQ(linePoints(1), 10);
    EXPECT_EQ(linePoints(4), 100);
}

class FreeGameTest : public ::testing::Test {
protected:
    FreeGameTest() : game(freeModeList(), FixedRandom{}) {}
    // A saved record whose offer is fixed.
    void startWith(const FreeBoard& b, std::array<int, 3> ids, int score = 0, int best = 0) {
        SAVE_DATA_VALUE v;
        v.saved = true;
        v.cells = b.cells;
        v.shapes = ids;
        v.score = score;
        v.bestScore = best;
        ASSERT_TRUE(game.start(v, false));
    }
    FreeGame game;
};

TEST_F(FreeGameTest, DropScoresCellsAndLines) {
    struct Case {
        const char* what;
        std::vector<BoardCell> prefilled;
        int id;
        BoardCell at;
        int points, lines;
    } cases[] = {
        {"square without clearing", {}, 35, {0, 0}, 9, 0},
        {"three cells completing a row", {{0, 0}, {0, 1}, {0, 2}, {0, 6}, {0, 7}, {0, 8}, {0, 9}}, 4, {0, 3}, 13, 1},
        {"single completing a row and a column",
         {{0, 1},
          {0, 2},
          {0, 3},
          {0, 4},
          {0, 5},
          {0, 6},
          {0, 7},
          {0, 8},
          {0, 9},
          {1, 0},
          {2, 0},
          {3, 0},
          {4, 0},
          {5, 0},
          {6, 0},
          {7, 0},
          {8, 0},
          {9, 0}},
         1,
         {0, 0},
         31,
         2},
    };
    for (const Case& c : cases) {
        FreeBoard b;
        for (BoardCell p : c.prefilled) b.setColour(p.row, p.column, 2);
        startWith(b, {c.id, 1, 1});
        PlaceResult res = game.drop(1, c.at);
        EXPECT_TRUE(res.placed) << c.what;
        EXPECT_EQ(res.points, c.points) << c.what;
        EXPECT_EQ(res.lines.count(), c.lines) << c.what;
        EXPECT_EQ(game.score, c.points) << c.what;
    }
}

TEST_F(FreeGameTest, SquareCompletingTwoRowsAndTwoColumnsCountsFour) {
    FreeBoard b;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            if ((r < 2 || c < 2) && !(r < 2 && c < 2)) b.setColour(r, c, 5);
    startWith(b, {10, 0, 0});
    PlaceResult res = game.drop(1, {0, 0});
    EXPECT_EQ(res.lines.count(), 4);
    EXPECT_EQ(res.points, 104);
    EXPECT_FALSE(game.board.anyFilled());
}

TEST_F(FreeGameTest, MissAndMisfitLeaveTheShapeOffered) {
    FreeBoard b;
    b.setColour(0, 0, 1);
    startWith(b, {1, 0, 0});
    EXPECT_FALSE(game.drop(1, {0, 0}).placed);
    EXPECT_FALSE(game.drop(2, {5, 5}).placed);  // empty slot
    EXPECT_EQ(game.offeredId(1), 1);
}

TEST_F(FreeGameTest, GameOverTestRunsAfterRefilling) {
    // One hole left at (9, 9) and only a single offered: it can be placed, the refill is tested.
    FreeBoard b;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) b.setColour(r, c, ((r + c) % 2) ? 1 : 2);
    b.setColour(9, 9, 0);
    b.setColour(0, 0, 0);
    b.setColour(0, 1, 0);
    b.setColour(0, 2, 0);
    startWith(b, {1, 0, 0});
    PlaceResult res = game.drop(1, {9, 9});
    ASSERT_TRUE(res.placed);
    EXPECT_TRUE(res.refilled);
    EXPECT_EQ(res.goesOn, game.anyFits());
    for (int k = 1; k <= 3; ++k) EXPECT_NE(game.offeredId(k), 0);
}

TEST_F(FreeGameTest, NoRefillWhileShapesRemain) {
    startWith(FreeBoard{}, {1, 2, 3});
    PlaceResult res = game.drop(2, {0, 0});
    EXPECT_FALSE(res.refilled);
    EXPECT_EQ(game.offeredId(2), 0);
    EXPECT_EQ(game.record().shapes, (std::array<int, 3>{1, 0, 3}));
    EXPECT_TRUE(res.goesOn);
}

TEST_F(FreeGameTest, PropsAndRevive) {
    FreeBoard b;
    for (int c = 0; c < 9; ++c) b.setColour(4, c, 3);
    startWith(b, {35, 35, 35});
    PlaceResult add = game.addCell({4, 9});
    EXPECT_TRUE(add.placed);
    EXPECT_EQ(add.points, 10);  // line points only
    EXPECT_FALSE(game.board.anyFilled());
    EXPECT_FALSE(game.addCell({-1, 0}).placed);
    EXPECT_FALSE(game.delCell({0, 0}).placed);  // nothing to remove there
    game.board.setColour(2, 2, 4);
    EXPECT_TRUE(game.delCell({2, 2}).placed);
    EXPECT_EQ(game.board.colour(2, 2), 0);
    game.revive();
    EXPECT_EQ(game.record().shapes, (std::array<int, 3>{1, 1, 1}));
    game.refreshShapes();
    for (int k = 1; k <= 3; ++k) EXPECT_NE(game.offeredId(k), 0);
}

TEST_F(FreeGameTest, BestFollowsTheScoreAndMarksARecord) {
    startWith(FreeBoard{}, {35, 0, 0}, 5, 10);
    game.drop(1, {0, 0});
    EXPECT_EQ(game.score, 14);
    EXPECT_EQ(game.bestScore, 14);
    EXPECT_TRUE(game.newRecord);
    SAVE_DATA_VALUE over = game.overRecord();
    EXPECT_FALSE(over.saved);
    EXPECT_EQ(over.bestScore, 14);
    EXPECT_EQ(over.shapes, (std::array<int, 3>{0, 0, 0}));
}

TEST_F(FreeGameTest, DrawingByWeightIsUniformOverTheNineteenShapes) {
    // 19 shapes of weight 10: each count of N draws lies within 5 standard deviations of N / 19
    // (fixed seed, so the bound only guards against a biased pick).
    const int n = 19000;
    std::map<int, int> counts;
    for (int i = 0; i < n; ++i) ++counts[game.getRandom_shapeId()];
    EXPECT_EQ(counts.size(), 19u);
    const double p = 1.0 / 19, mean = n * p, sd = std::sqrt(n * p * (1 - p));
    for (auto [id, count] : counts) EXPECT_LE(std::abs(count - mean), 5 * sd) << id;
}

TEST(FreeSave, RoundTripAndResume) {
    FreeGame game(freeModeList(), FixedRandom{});
    SAVE_DATA_VALUE v;
    v.saved = true;
    v.score = 42;
    v.bestScore = 99;
    v.cells[0] = 3;
    v.cells[99] = 5;
    v.shapes = {7, 0, 35};
    const std::string text = encodeFreeSave(v);
    EXPECT_EQ(text.rfind("{\"stf_bSave\":true,\"st_currentScore\":42,\"st_bestScore\":99,\"stf_arrays\":[3,0,", 0), 0u);
    SAVE_DATA_VALUE back;
    std::string why;
    ASSERT_EQ(decodeFreeSave(text, back, why), FreeSaveStatus::Ok) << why;
    EXPECT_TRUE(game.start(back, false));
    EXPECT_EQ(game.score, 42);
    EXPECT_EQ(game.bestScore, 99);
    EXPECT_EQ(game.board.colour(0, 0), 3);
    EXPECT_EQ(game.board.colour(9, 9), 5);
    EXPECT_EQ(game.offeredId(1), 7);
    EXPECT_EQ(game.offeredId(2), 0);
    EXPECT_EQ(game.offeredId(3), 35);
    // A new game keeps only the best score.
    EXPECT_FALSE(game.start(back, true));
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.bestScore, 99);
    EXPECT_FALSE(game.board.anyFilled());
}

TEST(FreeSave, DamagedRecordsStartFreshKeepingTheBest) {
    auto with = [](const std::string& arrays, const std::string& ids) {
        return "{\"stf_bSave\":true,\"st_currentScore\":5,\"st_bestScore\":77,\"stf_arrays\":" + arrays +
               ",\"stf_shapeId\":" + ids + "}";
    };
    std::string hundred = "[0";
    for (int i = 1; i < 100; ++i) hundred += ",0";
    std::string ninetyNine = "[0";
    for (int i = 1; i < 99; ++i) ninetyNine += ",0";
    struct Case {
        const char* what;
        std::string text;
        FreeSaveStatus status;
        int best;
    } cases[] = {
        {"empty", "", FreeSaveStatus::Missing, 0},
        {"garbage", "\x01\x02zz", FreeSaveStatus::Damaged, 0},
        {"short board", with(ninetyNine + "]", "[1,2,3]"), FreeSaveStatus::Damaged, 77},
        {"long board", with(hundred + ",0]", "[1,2,3]"), FreeSaveStatus::Damaged, 77},
        {"negative colour", with("[-1" + hundred.substr(2) + "]", "[1,2,3]"), FreeSaveStatus::Damaged, 77},
        {"short offer", with(hundred + "]", "[1,2]"), FreeSaveStatus::Damaged, 77},
        {"shape id 36", with(hundred + "]", "[1,36,3]"), FreeSaveStatus::Damaged, 77},
        {"shape id -1", with(hundred + "]", "[-1,2,3]"), FreeSaveStatus::Damaged, 77},
        {"empty slots allowed", with(hundred + "]", "[0,35,1]"), FreeSaveStatus::Ok, 77},
        {"not saved", "{\"stf_bSave\":false,\"st_currentScore\":0,\"st_bestScore\":12}", FreeSaveStatus::Ok, 12},
    };
    for (const Case& c : cases) {
        SAVE_DATA_VALUE v;
        std::string why;
        EXPECT_EQ(decodeFreeSave(c.text, v, why), c.status) << c.what;
        EXPECT_EQ(v.bestScore, c.best) << c.what;
        if (c.status == FreeSaveStatus::Damaged) {
            EXPECT_FALSE(v.saved) << c.what;
            EXPECT_FALSE(why.empty()) << c.what;
        }
    }
}

TEST(FreeGuide, RecordLoadsAndTheThreeStepsClearAsTold) {
    SAVE_DATA_VALUE v;
    std::string why;
    ASSERT_EQ(decodeFreeSave(encodeFreeSave(freeGuideRecord()), v, why), FreeSaveStatus::Ok);
    EXPECT_EQ(v.cells[0], 3);           // stored 7
    EXPECT_EQ(v.cells[2 * 10 + 5], 2);  // stored 6
    FreeGame game(freeModeList(), FixedRandom{});
    ASSERT_TRUE(game.start(v, false));
    const int expectLines[3] = {1, 1, 2};
    for (int step = 0; step < kFreeGuideSteps; ++step) {
        PlaceResult r = game.drop(step + 1, freeGuideTarget(step));
        ASSERT_TRUE(r.placed) << step;
        EXPECT_EQ(r.lines.count(), expectLines[step]) << step;
    }
}

// The readouts reach every new target within the count's time from when it was set, however far
// behind they are; they never pass the target, and a lower target shows at once.
TEST(ReadoutCountUp, ReachesEachTargetWithinTheCountTime) {
    CountUp count;
    count.reset(0);
    count.setTarget(104);
    count.advance(0.1f);
    const int early = count.shown();
    EXPECT_GT(early, 0);
    EXPECT_LT(early, 104);
    count.setTarget(105);  // a one-point drop right after the big clear
    for (int i = 0; i < 49; ++i) {
        count.advance(1.f / 60);
        EXPECT_LE(count.shown(), 105);
        EXPECT_GE(count.shown(), early);
    }
    EXPECT_EQ(count.shown(), 105) << "0.8 s after the last target";
    count.setTarget(3);
    EXPECT_EQ(count.shown(), 3) << "a new game shows its score at once";
    count.setTarget(2147483647);
    count.advance(0.4f);
    EXPECT_GT(count.shown(), 3);
    count.advance(0.5f);
    EXPECT_EQ(count.shown(), 2147483647);
}
