// The colour squares rules: falling, landing, matching and scoring, level-off, the five-row
// window over the hidden store, levels and speeds.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "games/colorsquares/logic/ColorSave.h"
#include "games/colorsquares/logic/ColorWell.h"

using namespace colorsquares;

namespace {

constexpr int R = 0, G = 1, B = 2, Y = 3, P = 4, C = 5, _ = kEmpty;

// Rows given top first, as they look on screen; row 0 of the well is the last string.
// Letters: r g b y p c, '.' empty.
void fill(ColorWell& w, const std::vector<std::string>& rows, bool store = false) {
    const int n = static_cast<int>(rows.size());
    for (int i = 0; i < n; ++i) {
        const int row = n - 1 - i;
        for (int c = 0; c < kColumns; ++c) {
            const char ch = rows[i][c];
            const int colour = ch == '.' ? _ : std::string("rgbypc").find(ch);
            if (store) w.setStore(row, c, colour);
            else w.setWell(row, c, colour);
        }
    }
}

std::vector<std::string> dump(const ColorWell& w, int rows) {
    std::vector<std::string> out;
    for (int row = rows - 1; row >= 0; --row) {
        std::string s;
        for (int c = 0; c < kColumns; ++c) s += w.well(row, c) == _ ? '.' : "rgbypc"[w.well(row, c)];
        out.push_back(s);
    }
    return out;
}

ColorWell::Rand fixedColour(int colour) {
    return [colour](int, int) { return colour; };
}

// Runs the resolution after a landing to the end of the turn; returns the steps done.
std::vector<StepResult> resolve(ColorWell& w) {
    std::vector<StepResult> steps;
    while (w.stage() != Stage::Falling && w.stage() != Stage::Over && steps.size() < 500) steps.push_back(w.advance());
    return steps;
}

// Drops the current group straight down and resolves the turn.
std::vector<StepResult> dropGroup(ColorWell& w) {
    int guard = 0;
    while (!w.fallStep().landed && ++guard < 20) {
    }
    return resolve(w);
}

TEST(ColorWell, LevelsAndSpeeds) {
    struct Case {
        int groups, level;
        float interval;
    } cases[] = {{1, 1, 0.72f},  {15, 1, 0.72f}, {16, 2, 0.64f}, {17, 2, 0.64f}, {32, 3, 0.56f},  {48, 4, 0.48f},
                 {64, 5, 0.40f}, {79, 5, 0.40f}, {80, 6, 0.32f}, {96, 6, 0.32f}, {5000, 6, 0.32f}};
    for (const Case& c : cases) {
        EXPECT_EQ(levelFor(c.groups), c.level) << c.groups;
        EXPECT_FLOAT_EQ(stepIntervalFor(levelFor(c.groups)), c.interval) << c.groups;
    }
    ColorWell w(fixedColour(0));
    EXPECT_EQ(w.groupsDealt(), 1);
    EXPECT_FALSE(w.tick(0.71f));
    EXPECT_TRUE(w.tick(0.02f));
}

TEST(ColorWell, TurningMovesColoursAndStopsAtTouchDown) {
    ColorWell w(fixedColour(0));
    w.setGroup({R, G, B, Y, P, C});
    ASSERT_TRUE(w.turnLeft());
    EXPECT_EQ(w.groupColour(0), G);
    EXPECT_EQ(w.groupColour(5), R);
    ASSERT_TRUE(w.turnRight());
    ASSERT_TRUE(w.turnRight());
    EXPECT_EQ(w.groupColour(0), C);
    EXPECT_EQ(w.groupColour(1), R);
    // Column 2 filled up to row 1: its square touches down at row 2 while the others go on.
    w.setWell(0, 2, Y);
    w.setWell(1, 2, Y);
    for (int i = 0; i < 10; ++i) ASSERT_FALSE(w.fallStep().landed);
    EXPECT_EQ(w.groupRow(), 2);
    EXPECT_TRUE(w.canTurn());
    const FallResult f = w.fallStep();
    EXPECT_FALSE(f.landed);
    EXPECT_FALSE(f.moved[2]);
    EXPECT_TRUE(f.moved[0]);
    EXPECT_EQ(w.squareRow(2), 2);
    EXPECT_EQ(w.squareRow(0), 1);
    EXPECT_FALSE(w.canTurn());
    EXPECT_FALSE(w.turnLeft());
}

TEST(ColorWell, LandingFillsTheLowestEmptyCellOfEachColumn) {
    ColorWell w(fixedColour(0));
    w.setGroup({R, G, B, Y, P, C});
    fill(w, {"..y...", "..yb.."});
    int steps = 0;
    FallResult f;
    while (!(f = w.fallStep()).landed) ++steps;
    // The group stepped from row 12 down to row 0, then one more step landed it.
    EXPECT_EQ(steps, 12);
    ASSERT_EQ(f.attached.size(), 6u);
    EXPECT_EQ(f.attached[2].from.row, 2);
    EXPECT_EQ(f.attached[2].to.row, 2);
    EXPECT_EQ(f.attached[3].to.row, 1);
    EXPECT_EQ(f.attached[0].to.row, 0);
    EXPECT_EQ(w.stage(), Stage::Gravity);
}

TEST(ColorWell, ARowWithoutAGroupOfThreeEndsTheTurnAtOnce) {
    ColorWell w(fixedColour(0));
    w.setGroup({R, G, B, R, G, B});
    const auto steps = dropGroup(w);
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0].stage, Stage::Gravity);
    EXPECT_EQ(steps[1].stage, Stage::Matching);
    EXPECT_EQ(steps[1].points, 0);
    EXPECT_EQ(steps[2].stage, Stage::Removal);
    EXPECT_EQ(steps[3].stage, Stage::TurnEnd);
    EXPECT_EQ(w.score(), 0);
    EXPECT_EQ(w.groupsDealt(), 2);
    EXPECT_EQ(w.groupRow(), kGroupStartRow);
    EXPECT_TRUE(w.tick(0)) << "the next group starts at once";
}

TEST(ColorWell, GroupScores) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int points;
        int removed;
    } cases[] = {
        {"L of three", {"r.....", "rr...."}, 45, 3},
        {"straight four", {"rrrr.."}, 100, 4},
        {"upright three", {"g.....", "g.....", "g....."}, 45, 3},
        {"two of a colour do not vanish", {"rr.bb."}, 0, 0},
        {"diagonals do not touch", {"r.....", ".r....", "..r..."}, 0, 0},
        {"five", {"bbbbb."}, 5 * 30, 5},
        {"two groups at once", {"rrr...", "gggb.."}, 45 + 45, 6},
    };
    for (const Case& c : cases) {
        ColorWell w(fixedColour(0));
        fill(w, c.rows);
        w.setStage(Stage::Matching);
        const StepResult m = w.advance();
        EXPECT_EQ(m.points, c.points) << c.name;
        EXPECT_EQ(int(m.marked.size()), c.removed) << c.name;
        const StepResult r = w.advance();
        EXPECT_EQ(r.removed, c.removed) << c.name;
        EXPECT_EQ(w.score(), c.points) << c.name;
    }
    EXPECT_EQ(matchValue(3), 15);
    EXPECT_EQ(matchValue(4), 25);
}

TEST(ColorWell, TallColumnShedsIntoItsLowNeighbourOneAtATime) {
    ColorWell w(fixedColour(0));
    // Column 0 empty beside a column of five; a clear just happened (three reds at the right).
    fill(w, {".y....", ".b....", ".g....", ".p....", ".c.rrr"});
    w.setStage(Stage::Matching);
    const auto steps = resolve(w);
    int slides = 0;
    for (const auto& s : steps) {
        if (s.stage != Stage::LevelOff || s.hops.empty()) continue;
        ++slides;
        EXPECT_GE(s.hops.size(), 2u);
    }
    EXPECT_GE(slides, 2);
    // No two neighbouring columns differ by two rows or more.
    int heights[kColumns] = {};
    for (int c = 0; c < kColumns; ++c)
        while (heights[c] < kWellRows && w.well(heights[c], c) != _) ++heights[c];
    for (int c = 0; c + 1 < kColumns; ++c) EXPECT_LT(std::abs(heights[c] - heights[c + 1]), 2) << c;
    EXPECT_EQ(heights[0] + heights[1] + heights[2] + heights[3] + heights[4] + heights[5], 5);
    EXPECT_EQ(w.stage(), Stage::Falling);
}

TEST(ColorWell, LevelOffRunsOnlyAfterAClear) {
    ColorWell w(fixedColour(0));
    fill(w, {".y....", ".b....", ".y....", ".b....", ".y...."});
    w.setStage(Stage::Matching);
    for (const auto& s : resolve(w)) EXPECT_NE(s.stage, Stage::LevelOff);
    EXPECT_EQ(w.well(4, 1), Y);
}

TEST(ColorWell, LevelOffPicksTheLowerNeighbourAndTheLeftOnATie) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int toCol;
    } cases[] = {
        {"left lower", {"..y...", "..b...", "..bb.."}, 1},
        {"right lower", {"..y...", "..b...", ".bb..."}, 3},
        {"tie goes left", {"..y...", "..b...", "..b..."}, 1},
        {"only right", {"y.....", "b.....", "b....."}, 1},
    };
    for (const Case& c : cases) {
        ColorWell w(fixedColour(0));
        fill(w, c.rows);
        w.setStage(Stage::LevelOff);
        const StepResult s = w.advance();
        ASSERT_GE(s.hops.size(), 2u) << c.name;
        EXPECT_EQ(s.hops[1].col, c.toCol) << c.name;
    }
}

TEST(ColorWell, KeepingFiveRows) {
    struct Case {
        const char* name;
        int visible, stored;
        KeepKind keep;
        int visibleAfter, storedAfter;
    } cases[] = {
        {"five rows stay", 5, 3, KeepKind::None, 5, 3},
        {"sixth row goes down", 6, 3, KeepKind::GoDown, 5, 4},
        {"ten stored, play goes on", 6, 10, KeepKind::GoDown, 5, 11},
        {"full store ends the game", 6, 11, KeepKind::Full, 6, 11},
        {"two visible pull three up", 2, 7, KeepKind::MakeUp, 5, 4},
        {"short store gives what it has", 1, 2, KeepKind::MakeUp, 3, 0},
        {"empty store", 3, 0, KeepKind::None, 3, 0},
    };
    for (const Case& c : cases) {
        ColorWell w(fixedColour(0));
        // Rows alternate so nothing matches: r g b r g b / g b r g b r.
        for (int row = 0; row < c.visible; ++row)
            for (int col = 0; col < kColumns; ++col) w.setWell(row, col, (row + col) % 3);
        for (int row = 0; row < c.stored; ++row)
            for (int col = 0; col < kColumns; ++col) w.setStore(row, col, 3 + (row + col) % 3);
        w.setStage(Stage::TurnEnd);
        const StepResult s = w.advance();
        EXPECT_EQ(s.keep, c.keep) << c.name;
        EXPECT_EQ(w.visibleRows(), c.visibleAfter) << c.name;
        EXPECT_EQ(w.storedRows(), c.storedAfter) << c.name;
        EXPECT_EQ(w.over(), c.keep == KeepKind::Full) << c.name;
    }
    EXPECT_EQ(warningLineRow(10), 6);
    EXPECT_EQ(warningLineRow(5), 11);
    EXPECT_EQ(warningLineRow(4), -1);
}

TEST(ColorWell, StoreRowsComeBackInTheirOrder) {
    ColorWell w(fixedColour(0));
    fill(w, {"rgbrgb", "gbrgbr"});
    // Stored rows (row 0 oldest): the top three come back, the oldest of them at the bottom.
    fill(w, {"cccccc", "pppppp", "yyyyyy", "cpcpcp", "pcpcpc", "ycycyc", "cycycy"}, true);
    w.setStage(Stage::TurnEnd);
    const StepResult s = w.advance();
    ASSERT_EQ(s.keep, KeepKind::MakeUp);
    EXPECT_EQ(dump(w, 5), (std::vector<std::string>{"rgbrgb", "gbrgbr", "cccccc", "pppppp", "yyyyyy"}));
    EXPECT_EQ(w.storedRows(), 4);
    std::vector<int> labels;
    for (int i = 0; i < w.visibleRows(); ++i) labels.push_back(rowDepthLabel(i, w.storedRows()));
    EXPECT_EQ(labels, (std::vector<int>{5, 6, 7, 8, 9}));
    EXPECT_EQ(s.moves.size(), 12u + 18u);
}

TEST(ColorWell, AStoredRowWithGapsSettlesWhenItComesBack) {
    ColorWell w(fixedColour(0));
    fill(w, {"r.....", "g....."});
    fill(w, {".bbbbb"}, true);
    w.setStage(Stage::TurnEnd);
    const StepResult s = w.advance();
    ASSERT_EQ(s.keep, KeepKind::MakeUp);
    EXPECT_EQ(dump(w, 3), (std::vector<std::string>{"......", "r.....", "gbbbbb"}));
    for (const SquareMove& m : s.moves) {
        if (m.from.area != Area::Well || m.from.col != 0) continue;
        EXPECT_EQ(m.to.row, m.from.row) << "the column's squares end where they started";
    }
}

TEST(ColorWell, GoDownStoresTheBottomRows) {
    ColorWell w(fixedColour(0));
    fill(w, {"r.....", "gbrgbr", "rgbrgb", "gbrgbr", "rgbrgb", "gbrgby"});
    w.setStage(Stage::TurnEnd);
    const StepResult s = w.advance();
    ASSERT_EQ(s.keep, KeepKind::GoDown);
    EXPECT_EQ(w.store(0, 5), Y);
    EXPECT_EQ(w.well(4, 0), R);
    EXPECT_EQ(w.visibleRows(), 5);
}

TEST(ColorWell, RandomGamesEndWithAFullStore) {
    std::mt19937 gen(3);
    ColorWell w([&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); });
    for (int game = 0; game < 5; ++game) {
        w.newGame();
        int turns = 0;
        while (!w.over() && turns < 5000) {
            dropGroup(w);
            ++turns;
            ASSERT_LE(w.visibleRows(), w.over() ? 6 : 5);
            for (int c = 0; c < kColumns; ++c) {
                bool gap = false;
                for (int row = 0; row < kWellRows; ++row) {
                    if (w.well(row, c) == _) gap = true;
                    else ASSERT_FALSE(gap) << "a square hangs over a hole";
                }
            }
        }
        EXPECT_TRUE(w.over());
        EXPECT_EQ(w.storedRows(), kStoreRows);
        EXPECT_GE(w.bestScore(), w.score());
    }
}

// The saved game: what a relaunch restores plays on exactly as the game that was saved.
TEST(ColorSave, ARoundTripPlaysOnLikeTheSavedGame) {
    std::mt19937 gen(7);
    auto rnd = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
    ColorWell w(rnd);
    for (int turn = 0; turn < 40 && !w.over() && w.storedRows() < 3; ++turn) dropGroup(w);
    EXPECT_GT(w.storedRows(), 0);
    ASSERT_FALSE(w.over());
    w.turnLeft();
    w.fallStep();
    w.fallStep();
    SavedWell s;
    ASSERT_TRUE(w.saved(s));
    const auto bytes = encodeSavedWell(s);
    SavedWell back;
    std::string why;
    ASSERT_TRUE(decodeSavedWell(bytes.data(), bytes.size(), back, &why)) << why;
    ColorWell r(fixedColour(0));
    r.restore(back);
    EXPECT_EQ(r.score(), w.score());
    EXPECT_EQ(r.groupsDealt(), w.groupsDealt());
    EXPECT_EQ(r.groupRow(), w.groupRow());
    EXPECT_EQ(r.storedRows(), w.storedRows());
    for (int row = 0; row < kWellRows; ++row)
        for (int c = 0; c < kColumns; ++c) ASSERT_EQ(r.well(row, c), w.well(row, c));
    for (int row = 0; row < kStoreRows; ++row)
        for (int c = 0; c < kColumns; ++c) ASSERT_EQ(r.store(row, c), w.store(row, c));
    for (int c = 0; c < kColumns; ++c) {
        EXPECT_EQ(r.groupColour(c), w.groupColour(c));
        EXPECT_EQ(r.nextColour(c), w.nextColour(c));
        EXPECT_EQ(r.squareRow(c), w.squareRow(c));
    }
    // Both land the same group in the same place.
    dropGroup(w);
    dropGroup(r);
    EXPECT_EQ(dump(r, kWellRows), dump(w, kWellRows));
    EXPECT_EQ(r.score(), w.score());
}

TEST(ColorSave, AResolutionUnderWayIsSavedAsItWillEnd) {
    ColorWell w(fixedColour(Y));
    fill(w, {"rr....", "gbgbgb"});
    w.setGroup({R, G, B, Y, P, C});
    while (!w.fallStep().landed) {
    }
    ASSERT_EQ(w.stage(), Stage::Gravity);
    SavedWell s;
    ASSERT_TRUE(w.saved(s));
    EXPECT_EQ(w.stage(), Stage::Gravity) << "the game itself is not moved on";
    ColorWell done = w;
    resolve(done);
    EXPECT_EQ(s.score, done.score());
    EXPECT_GE(s.score, 45) << "the three reds vanish";
    EXPECT_EQ(s.groupsDealt, done.groupsDealt());
    for (int row = 0; row < kWellRows; ++row)
        for (int c = 0; c < kColumns; ++c) EXPECT_EQ(s.well[row][c], done.well(row, c));
    // A resolution that ends the game leaves nothing to resume.
    ColorWell full(fixedColour(0));
    for (int row = 0; row < kStoreRows; ++row)
        for (int c = 0; c < kColumns; ++c) full.setStore(row, c, (row + c) % 2 ? G : B);
    fill(full, {"rgbrgb", "gbrgbr", "rgbrgb", "gbrgbr", "rgbrgb", "gbrgbr"});
    full.setStage(Stage::TurnEnd);
    EXPECT_FALSE(full.saved(s));
}

TEST(ColorSave, DamagedRecordsAreRefused) {
    ColorWell w(fixedColour(B));
    fill(w, {"r.....", "gbrgby"});
    w.setStore(0, 0, P);
    SavedWell good;
    ASSERT_TRUE(w.saved(good));
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
        {"one byte short", [](std::vector<uint8_t>& b) { b.pop_back(); }},
        {"one byte long", [](std::vector<uint8_t>& b) { b.push_back(0); }},
        {"version", [](std::vector<uint8_t>& b) { b[0] = 2; }},
        {"well colour 6", [](std::vector<uint8_t>& b) { b[4] = 6; }},
        {"well colour -2", [](std::vector<uint8_t>& b) { b[4] = 0xFE; }},
        {"square over a hole", [](std::vector<uint8_t>& b) { b[4 + 4 * kColumns] = 1; }},
        {"six rows kept",
         [](std::vector<uint8_t>& b) {
             for (int r = 0; r < 6; ++r) b[4 + r * kColumns + 3] = 1;
         }},
        {"store colour", [](std::vector<uint8_t>& b) { b[76] = 9; }},
        {"stored row over an empty one", [](std::vector<uint8_t>& b) { b[76 + 3 * kColumns] = 1; }},
        {"group colour", [](std::vector<uint8_t>& b) { b[142] = 6; }},
        {"next colour", [](std::vector<uint8_t>& b) { b[148] = 0xFF; }},
        {"square in a filled cell",
         [](std::vector<uint8_t>& b) {
             for (int c = 0; c < kColumns; ++c) b[154 + c] = 0;
             b[160] = 0;
         }},
        {"group row 13", [](std::vector<uint8_t>& b) { b[160] = 13; }},
        {"group row -1", [](std::vector<uint8_t>& b) { b[160] = b[161] = b[162] = b[163] = 0xFF; }},
        {"no group dealt", [](std::vector<uint8_t>& b) { b[164] = b[165] = b[166] = b[167] = 0; }},
        {"negative score", [](std::vector<uint8_t>& b) { b[171] = 0x80; }},
        {"score beyond any game", [](std::vector<uint8_t>& b) { b[171] = 0x7F; }},
    };
    const auto bytes = encodeSavedWell(good);
    SavedWell out;
    ASSERT_TRUE(decodeSavedWell(bytes.data(), bytes.size(), out));
    for (const Case& c : cases) {
        std::vector<uint8_t> b(bytes.begin(), bytes.end());
        c.damage(b);
        std::string why;
        EXPECT_FALSE(decodeSavedWell(b.data(), b.size(), out, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

}  // namespace
