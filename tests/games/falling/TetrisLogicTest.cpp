#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

#include "games/falling/logic/TetrisConfigRecord.h"
#include "games/falling/logic/TetrisGameLogic.h"

namespace {

const ShapeWeight kTetrisList[] = {{10, 20}, {11, 12}, {13, 20}, {15, 20}, {18, 20}, {22, 20}, {27, 20}};

struct Recorder : TetrisEvents {
    std::vector<int> rows;
    std::vector<int> points;
    int shakes = 0, saves = 0, overs = 0, best = -1;
    std::vector<int> levelUps;
    void onLevelUp(int level) override { levelUps.push_back(level); }
    void onRowCleared(int row) override { rows.push_back(row); }
    void onPoints(int p, int, int) override { points.push_back(p); }
    void onBestScore(int b) override { best = b; }
    void onShake() override { ++shakes; }
    void onSave() override { ++saves; }
    void onGameOver() override { ++overs; }
};

// Draws always give the shape at `index` of the list (d = the running sum before it).
TetrisGameLogic::Random always(int index) {
    static const int kStart[] = {0, 20, 32, 52, 72, 92, 112};
    return [index] { return long(kStart[index]); };
}

class TetrisTest : public ::testing::Test {
protected:
    TetrisTest() : game(kTetrisList, always(1), &ev) {}  // the four-cell bar
    // Puts the falling piece: cells given as "rc" pairs inside the piece.
    void setPiece(std::initializer_list<std::pair<int, int>> cells, int x, int y) {
        game.pieceCells.fill(0);
        for (auto [r, c] : cells) game.pieceCells[size_t(r * 4 + c)] = 3;
        pieceBounds(game.pieceCells, game.pieceWidth, game.pieceHeight);
        game.piecePos = {x, y};
        game.runState = TetrisGameLogic::kFalling;
    }
    void fillRow(int row, int except = -1) {
        for (int c = 0; c < 10; ++c)
            if (c != except) game.board[size_t(row * 10 + c)] = 2;
    }
    // Runs frames until the piece lands or the game ends.
    void fallUntilLanded(int maxFrames = 2000) {
        const int before = ev.saves;
        for (int i = 0; i < maxFrames && ev.saves == before && game.runState != TetrisGameLogic::kOver; ++i)
            game.update();
    }
    Recorder ev;
    TetrisGameLogic game;
};

}  // namespace

TEST_F(TetrisTest, NewGameStartsAPieceAtTheTopAndSaves) {
    game.newGame();
    EXPECT_EQ(game.runState, TetrisGameLogic::kFalling);
    EXPECT_EQ(game.pieceWidth, 4);
    EXPECT_EQ(game.pieceHeight, 1);
    EXPECT_EQ(game.piecePos.x, 3);  // 5 - 4 / 2
    EXPECT_EQ(game.piecePos.y, 19);
    EXPECT_TRUE(game.hasNext());
    EXPECT_EQ(ev.saves, 1);  // only the second draw saves
    EXPECT_EQ(game.weightTotal(), 132);
}

TEST_F(TetrisTest, FallsOneRowEveryIntervalOnLevelOne) {
    game.newGame();
    for (int i = 0; i < 42; ++i) game.update();
    EXPECT_EQ(game.piecePos.y, 19);
    game.update();  // frame 43 = 47 - 4
    EXPECT_EQ(game.piecePos.y, 18);
    for (int i = 0; i < 43; ++i) game.update();
    EXPECT_EQ(game.piecePos.y, 17);
}

TEST_F(TetrisTest, ClearingOneToFourRowsScores) {
    struct Case {
        int rows, points;
    } cases[] = {{1, 20}, {2, 50}, {3, 90}, {4, 140}};
    for (const Case& c : cases) {
        game.newGame();
        for (int r = 0; r < c.rows; ++r) fillRow(r, 9);
        fillRow(c.rows);  // a full row above the piece's reach stays
        game.board[size_t(c.rows * 10 + 4)] = 0;
        setPiece({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 9, 0);  // upright bar into column 9
        ev.points.clear();
        game.update();
        for (int i = 0; i < 60 && ev.points.empty(); ++i) game.update();
        ASSERT_EQ(ev.points.size(), 1u) << c.rows;
        EXPECT_EQ(ev.points[0], c.points) << c.rows;
        EXPECT_EQ(game.score, c.points) << c.rows;
        EXPECT_EQ(game.lines, c.rows) << c.rows;
        // The partial row above moved down to row 0.
        EXPECT_EQ(game.cellAt(4, 0), 0) << c.rows;
        EXPECT_EQ(game.cellAt(3, 0), 2) << c.rows;
    }
}

TEST_F(TetrisTest, LevelsAndSpeeds) {
    struct Case {
        int lines, level, interval, repeatFrames;
    } cases[] = {{0, 1, 43, 9},   {19, 1, 43, 9},  {20, 2, 39, 9},  {139, 7, 19, 9},
                 {140, 8, 15, 8}, {160, 9, 11, 6}, {180, 10, 7, 4}, {900, 10, 7, 4}};
    for (const Case& c : cases) {
        game.newGame();
        game.lines = c.lines;
        game.popRowAddPoint(0, 0);  // clears nothing, recomputes the level
        EXPECT_EQ(game.level, c.level) << c.lines;
        EXPECT_EQ(game.dropInterval, c.interval) << c.lines;
        EXPECT_EQ(game.repeatDelay + 1, c.repeatFrames) << c.lines;
    }
    // Twenty cleared rows take level 1 to 2, and say so once; a new game does not.
    game.newGame();
    ev.levelUps.clear();
    game.lines = 19;
    fillRow(0);
    game.popRowAddPoint(0, 3);
    EXPECT_EQ(game.lines, 20);
    EXPECT_EQ(game.level, 2);
    EXPECT_EQ(ev.levelUps, std::vector<int>{2});
    fillRow(0);
    game.popRowAddPoint(0, 3);
    EXPECT_EQ(ev.levelUps, std::vector<int>{2}) << "21 rows stay on level 2";
    game.newGame();
    EXPECT_EQ(ev.levelUps, std::vector<int>{2});
}

TEST_F(TetrisTest, TopRowNineteenEndsTheGameOneLowerDoesNot) {
    // A column stack reaching row 15; the upright bar resting on it has its top row on 19.
    for (int r = 0; r <= 15; ++r) game.board[size_t(r * 10 + 0)] = 1;
    setPiece({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 0, 16);
    game.dropCounter = game.dropInterval - 1;
    game.update();
    EXPECT_EQ(game.runState, TetrisGameLogic::kOver);
    EXPECT_EQ(ev.overs, 1);

    Recorder ev2;
    TetrisGameLogic g2(kTetrisList, always(1), &ev2);
    g2.newGame();
    for (int r = 0; r <= 14; ++r) g2.board[size_t(r * 10 + 0)] = 1;
    g2.pieceCells.fill(0);
    for (int r = 0; r < 4; ++r) g2.pieceCells[size_t(r * 4)] = 3;
    g2.pieceWidth = 1;
    g2.pieceHeight = 4;
    g2.piecePos = {0, 15};
    g2.dropCounter = g2.dropInterval - 1;
    g2.update();
    EXPECT_NE(g2.runState, TetrisGameLogic::kOver);
    EXPECT_EQ(g2.cellAt(0, 18), 3);  // settled with its top on row 18
}

TEST_F(TetrisTest, TurnNearWallsAndFloor) {
    game.newGame();
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> cells;
        int x, y;
        int wantX, wantW, wantH;
    } cases[] = {
        {"upright bar in column 9 lies in columns 6 to 9", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 9, 5, 6, 4, 1},
        {"upright bar at the left wall", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 0, 5, 0, 4, 1},
        {"lying bar turns upright in its middle", {{0, 0}, {0, 1}, {0, 2}, {0, 3}}, 3, 5, 5, 1, 4},
        {"lying bar on the floor", {{0, 0}, {0, 1}, {0, 2}, {0, 3}}, 6, 0, 8, 1, 4},
        {"T at the right wall", {{0, 1}, {1, 0}, {1, 1}, {1, 2}}, 7, 0, 7, 2, 3},
    };
    for (const Case& c : cases) {
        game.board.fill(0);
        game.pieceCells.fill(0);
        for (auto [r, cc] : c.cells) game.pieceCells[size_t(r * 4 + cc)] = 3;
        pieceBounds(game.pieceCells, game.pieceWidth, game.pieceHeight);
        game.piecePos = {c.x, c.y};
        game.MoveRorate();
        EXPECT_EQ(game.piecePos.x, c.wantX) << c.what;
        EXPECT_EQ(game.pieceWidth, c.wantW) << c.what;
        EXPECT_EQ(game.pieceHeight, c.wantH) << c.what;
        EXPECT_EQ(game.piecePos.y, c.y) << c.what;
    }
    // The T "0_1,1_0,1_1,1_2" (point down) turned clockwise points left: cells (0,1),(1,0),(1,1),(2,1).
    game.board.fill(0);
    setPiece({{0, 1}, {1, 0}, {1, 1}, {1, 2}}, 3, 5);
    game.MoveRorate();
    std::array<int8_t, 16> want{};
    for (auto [r, c] : {std::pair{0, 1}, {1, 0}, {1, 1}, {2, 1}}) want[size_t(r * 4 + c)] = 3;
    EXPECT_EQ(game.pieceCells, want);
    // Four turns give the piece back.
    auto before = game.pieceCells;
    for (int i = 0; i < 4; ++i) game.MoveRorate();
    EXPECT_EQ(game.pieceCells, before);
}

TEST_F(TetrisTest, TurnOntoAnOccupiedCellIsRefused) {
    game.newGame();
    setPiece({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 4, 5);
    game.board[size_t(5 * 10 + 3)] = 1;  // where the lying bar would be (columns 2 to 5)
    auto cells = game.pieceCells;
    game.MoveRorate();
    EXPECT_EQ(game.pieceCells, cells);
    EXPECT_EQ(game.piecePos.x, 4);
    EXPECT_EQ(game.pieceWidth, 1);
}

TEST_F(TetrisTest, MovesStopAtWallsAndCells) {
    game.newGame();
    setPiece({{0, 0}, {0, 1}, {1, 0}, {1, 1}}, 0, 3);
    game.MoveLeft(1);
    EXPECT_EQ(game.piecePos.x, 0);
    game.board[size_t(3 * 10 + 2)] = 1;
    game.MoveRight(1);
    EXPECT_EQ(game.piecePos.x, 0);
    game.board[size_t(3 * 10 + 2)] = 0;
    game.MoveRight(8);
    EXPECT_EQ(game.piecePos.x, 8);
    game.MoveRight(1);
    EXPECT_EQ(game.piecePos.x, 8);
    game.pause();
    game.MoveLeft(1);
    EXPECT_EQ(game.piecePos.x, 8);  // paused: no moves
}

TEST_F(TetrisTest, HeldButtonRepeatsAfterTheDelayThenEveryThreeFrames) {
    game.newGame();
    game.dropInterval = 1000;  // keep the piece still
    game.piecePos.x = 0;
    game.pieceCells.fill(0);
    game.pieceCells[0] = 1;
    game.pieceWidth = game.pieceHeight = 1;
    game.pressRight();
    std::vector<int> stepFrames;
    int x = game.piecePos.x;
    for (int f = 1; f <= 20; ++f) {
        game.update();
        if (game.piecePos.x != x) stepFrames.push_back(f);
        x = game.piecePos.x;
    }
    EXPECT_EQ(x, 1 + int(stepFrames.size()));
    EXPECT_EQ(stepFrames, (std::vector<int>{9, 12, 15, 18}));
    game.leaveHeld();  // sliding off the button
    for (int f = 0; f < 20; ++f) game.update();
    EXPECT_EQ(game.piecePos.x, x);
}

TEST_F(TetrisTest, FastDropFallsEveryFrameAndShakesAtRest) {
    game.newGame();
    game.pressDown();
    int frames = 0;
    while (game.piecePos.y > 0 && frames < 40) {
        game.update();
        ++frames;
    }
    EXPECT_EQ(frames, 19);
    EXPECT_GE(ev.shakes, 1);
    game.update();  // lands; the next piece falls normally
    EXPECT_EQ(game.cellAt(3, 0), 3);
    EXPECT_EQ(game.dropCounter, 0);
    game.update();
    EXPECT_EQ(game.piecePos.y, 19);
    game.pressDown();
    game.update();
    game.releaseDown();
    EXPECT_EQ(game.dropCounter, 0);
}

TEST_F(TetrisTest, ShadowAndDropToShadow) {
    game.newGame();
    for (int c = 0; c < 10; ++c) game.board[size_t(4 * 10 + c)] = 1;
    game.board[size_t(4 * 10 + 3)] = 0;
    EXPECT_EQ(game.forecast().y, 5);
    game.dropToShadow();
    EXPECT_EQ(game.cellAt(3, 5), 3);
    EXPECT_EQ(game.piecePos.y, 19);  // the next piece is falling
    EXPECT_GE(ev.shakes, 1);
}

TEST_F(TetrisTest, SaveAndReloadRoundTrip) {
    game.newGame();
    game.board[17] = 4;
    game.score = 350;
    game.lines = 41;
    game.setGameLevel(3);
    game.MoveLeft(2);
    TetrisGameLogic::Record rec;
    ASSERT_TRUE(game.saveCurGame(rec));
    EXPECT_EQ(rec[17], 4);
    EXPECT_EQ(rec[200], 1);  // x
    EXPECT_EQ(rec[204], 19);
    EXPECT_EQ(rec[244] | rec[245] << 8, 350);

    TetrisGameLogic back(kTetrisList, always(0));
    const char* why = nullptr;
    ASSERT_TRUE(back.reloadGame(rec, why));
    EXPECT_EQ(back.runState, TetrisGameLogic::kPaused);
    EXPECT_EQ(back.board, game.board);
    EXPECT_EQ(back.pieceCells, game.pieceCells);
    EXPECT_EQ(back.nextCells, game.nextCells);
    EXPECT_EQ(back.piecePos.x, 1);
    EXPECT_EQ(back.score, 350);
    EXPECT_EQ(back.lines, 41);
    EXPECT_EQ(back.level, 3);
    EXPECT_EQ(back.pieceWidth, 4);
    back.resume();
    EXPECT_EQ(back.runState, TetrisGameLogic::kFalling);
    // Game over: nothing is saved.
    game.runState = TetrisGameLogic::kOver;
    EXPECT_FALSE(game.saveCurGame(rec));
}

TEST_F(TetrisTest, DamagedRecordsAreRefused) {
    game.newGame();
    TetrisGameLogic::Record good;
    ASSERT_TRUE(game.saveCurGame(good));
    struct Case {
        const char* what;
        int offset;
        uint8_t value;
    } cases[] = {{"negative board colour", 5, 0xF0},
                 {"x outside", 200, 9},
                 {"y outside", 204, 20},
                 {"no piece", -1, 0},
                 {"level 0", 248, 0},
                 {"negative score", 247, 0x80}};
    for (const Case& c : cases) {
        auto bad = good;
        if (c.offset >= 0) bad[size_t(c.offset)] = c.value;
        else std::fill(bad.begin() + 208, bad.begin() + 224, 0);
        TetrisGameLogic g(kTetrisList, always(0));
        const char* why = nullptr;
        EXPECT_FALSE(g.reloadGame(bad, why)) << c.what;
        EXPECT_NE(why, nullptr) << c.what;
        EXPECT_EQ(g.runState, TetrisGameLogic::kCreated) << c.what;
    }
    // An x so large that adding the piece's width wraps around to a small number.
    {
        auto bad = good;
        const uint8_t nearLimit[4] = {0xFE, 0xFF, 0xFF, 0x7F};
        std::copy(nearLimit, nearLimit + 4, bad.begin() + 200);
        TetrisGameLogic g(kTetrisList, always(0));
        const char* why = nullptr;
        EXPECT_FALSE(g.reloadGame(bad, why));
    }
    const uint8_t one[1] = {7};
    const char* why = nullptr;
    EXPECT_FALSE(game.reloadGame(one, why));
    // Colours above 5 load as colour % 5 + 1.
    auto old = good;
    old[0] = 7;
    ASSERT_TRUE(game.reloadGame(old, why));
    EXPECT_EQ(game.cellAt(0, 0), 3);
}

TEST(TetrisDrawing, WeightedDrawStaysWithinFiveDeviations) {
    // Weights 20, 12, 20, 20, 20, 20, 20 of 132: over N draws with a fixed seed each count lies
    // within 5 standard deviations of N x weight / 132.
    std::mt19937 rng(2026);
    int current = 0;
    TetrisGameLogic g(kTetrisList, [&] { return long(rng() >> 1); });
    std::map<int, int> counts;  // by the next piece's cell pattern width/height/first cells
    const int n = 66000;
    for (int i = 0; i < n; ++i) {
        g.MoveCreateGroup();
        int key = 0;
        for (int k = 0; k < 16; ++k) key = key * 2 + (g.nextCells[size_t(k)] > 0);
        ++counts[key];
        (void)current;
    }
    ASSERT_EQ(counts.size(), 7u);
    int barCount = 0;
    for (auto [key, count] : counts) {
        const bool bar = key == 0xF000;  // row 0 full: shape 11
        const double p = (bar ? 12.0 : 20.0) / 132, mean = n * p, sd = std::sqrt(n * p * (1 - p));
        EXPECT_LE(std::abs(count - mean), 5 * sd) << std::hex << key;
        if (bar) barCount = count;
    }
    EXPECT_GT(barCount, 0);
}

TEST(TetrisConfigRecordTest, SixteenBytesOrDefaults) {
    TetrisConfigRecord r;
    r.playMode = 0;
    r.soundState = 0;
    r.bestScore = 0x01020304;
    auto bytes = r.encode();
    EXPECT_EQ(bytes[12], 4);
    EXPECT_EQ(bytes[15], 1);
    TetrisConfigRecord back;
    ASSERT_TRUE(TetrisConfigRecord::decode(bytes, back));
    EXPECT_EQ(back.playMode, 0);
    EXPECT_EQ(back.bestScore, 0x01020304);
    TetrisConfigRecord d;
    EXPECT_FALSE(TetrisConfigRecord::decode(std::span(bytes).first(15), d));
    EXPECT_EQ(d.playMode, 2);
    EXPECT_EQ(d.soundState, 1);
    EXPECT_EQ(d.forecast, 1);
}
