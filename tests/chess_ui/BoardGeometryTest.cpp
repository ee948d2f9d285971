#include <gtest/gtest.h>

#include "challenge/HeroRank.h"
#include "chess_ui/PlayUIWs.h"

namespace {

constexpr float kTop = 534.f + 823.f / 2;   // board top edge in layer space
constexpr float kLeft = 360.f - 720.f / 2;  // board left edge

struct TouchCase {
    float x, y;
    int square;  // 0: ignored
};

TEST(BoardGeometry, TouchesMapToSquares) {
    const qe::Vec2 pos{360.f, 534.f};
    const qe::Size size{720.f, 823.f};
    const TouchCase cases[] = {
        {kLeft + 40, kTop - 40, 0x33},          // top-left intersection: black's rook corner
        {kLeft + 79, kTop - 82, 0x33},          // still inside the first cell
        {kLeft + 81, kTop - 84, 0x44},          // next row and column
        {kLeft + 8 * 80 + 40, kTop - 9 * 80 - 40, 0xCB},  // bottom-right: red's rook corner
        {kLeft + 9 * 80 + 5, kTop - 40, 0},     // right of the board
        {kLeft + 40, kTop - 10 * 80 - 10, 0},   // below row 12
        {kLeft - 5, kTop - 40, 0},              // left of the board
    };
    for (const TouchCase& c : cases)
        EXPECT_EQ(chessboard::squareAt(pos, size, qe::Vec2{c.x, c.y}), c.square) << c.x << "," << c.y;
}

TEST(BoardGeometry, SquarePointsFollowTheGrid) {
    EXPECT_EQ(chessboard::indexToPos(0x33).x, 40.f);
    EXPECT_EQ(chessboard::indexToPos(0x33).y, 775.f);
    EXPECT_EQ(chessboard::indexToPos(0xCB).x, 40.f + 8 * 80);
    EXPECT_EQ(chessboard::indexToPos(0xCB).y, 775.f - 9 * 80);
}

TEST(PlayTexts, ClockText) {
    const std::pair<int, const char*> cases[] = {{0, "00:00"}, {9, "00:09"}, {61, "01:01"}, {1200, "20:00"}, {6000, "100:00"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(getStringTime(seconds), text) << seconds;
}

TEST(HeroRankRate, TruncatedPercentAndNoDivisionWithoutGames) {
    EXPECT_EQ(HeroRank::winRate(3, 1, 0), 75);
    EXPECT_EQ(HeroRank::winRate(1, 1, 1), 33);
    EXPECT_EQ(HeroRank::winRate(0, 0, 0), 0);
    EXPECT_EQ(HeroRank::winRate(0, 4, 2), 0);
}

}  // namespace
