#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "challenge/HeroRank.h"
#include "chess_ui/BoardGeometry.h"
#include "chess_ui/PlayUIWs.h"
#include "rules/PositionTables.h"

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
        {kLeft + 40, kTop - 40, 0x33},                    // top-left intersection: black's rook corner
        {kLeft + 79, kTop - 82, 0x33},                    // still inside the first cell
        {kLeft + 81, kTop - 84, 0x44},                    // next row and column
        {kLeft + 8 * 80 + 40, kTop - 9 * 80 - 40, 0xCB},  // bottom-right: red's rook corner
        {kLeft + 9 * 80 + 5, kTop - 40, 0},               // right of the board
        {kLeft + 40, kTop - 10 * 80 - 10, 0},             // below row 12
        {kLeft - 5, kTop - 40, 0},                        // left of the board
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

// The board picture assetgen draws is the piece layer's background: every point where a piece
// stands and a touch selects it must lie on the drawn grid lines.
TEST(BoardGeometry, DrawnGridIsTheTouchGrid) {
    const char* assembled = std::getenv("QELVAR_RESOURCES");
    if (!assembled || !std::filesystem::is_directory(assembled)) GTEST_SKIP() << "QELVAR_RESOURCES is not set";
    std::string path = std::string(assembled) + "/playui/board.png";
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << path << ": " << IMG_GetError();
    SDL_Surface* pic = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(pic, nullptr);
    ASSERT_EQ(pic->w, int(chessboard::kBoardWidth));
    ASSERT_EQ(pic->h, int(chessboard::kBoardHeight));
    auto luminance = [pic](float x, float y) {
        const auto* row = static_cast<const uint8_t*>(pic->pixels) + int(y) * pic->pitch;
        const uint8_t* p = row + int(x) * 4;
        return (p[0] * 3 + p[1] * 6 + p[2]) / 10;
    };
    const qe::Vec2 centre{chessboard::kBoardCentreX, chessboard::kBoardCentreY};
    const qe::Size size{chessboard::kBoardWidth, chessboard::kBoardHeight};
    for (int row = rules::kRankTop; row <= rules::kRankBottom; ++row)
        for (int col = rules::kFileLeft; col <= rules::kFileRight; ++col) {
            int sq = rules::squareOf(row, col);
            qe::Vec2 p = chessboard::indexToPos(sq);              // piece layer: y up
            float px = p.x, py = chessboard::kBoardHeight - p.y;  // picture: y down
            // Ink on the point, wood half a square away (inside the cell, off every line).
            EXPECT_LT(luminance(px, py), 110) << "no grid line at row " << row << " col " << col;
            if (col < rules::kFileRight && row < rules::kRankBottom) {
                EXPECT_GT(luminance(px + chessboard::kSquare / 2, py + chessboard::kSquare / 2 - 12), 110)
                    << "ink inside the cell of row " << row << " col " << col;
            }
            // The layer's origin is its bottom-left corner on the screen.
            qe::Vec2 onScreen{p.x + centre.x - size.width / 2, p.y + centre.y - size.height / 2};
            EXPECT_EQ(chessboard::squareAt(centre, size, onScreen), sq);
        }
    SDL_FreeSurface(pic);
}

TEST(PlayTexts, ClockText) {
    const std::pair<int, const char*> cases[] = {
        {0, "00:00"}, {9, "00:09"}, {61, "01:01"}, {1200, "20:00"}, {6000, "100:00"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(getStringTime(seconds), text) << seconds;
}

TEST(HeroRankRate, TruncatedPercentAndNoDivisionWithoutGames) {
    EXPECT_EQ(HeroRank::winRate(3, 1, 0), 75);
    EXPECT_EQ(HeroRank::winRate(1, 1, 1), 33);
    EXPECT_EQ(HeroRank::winRate(0, 0, 0), 0);
    EXPECT_EQ(HeroRank::winRate(0, 4, 2), 0);
}

}  // namespace
