// A first xiangqi game played through the real binary by an automation script: the start menu,
// the first-start guide, the board, three human moves answered by the computer, screenshots.
#include <cstdlib>
#include <string>

#include "tests/e2e/QelvarRun.h"

using namespace e2e;

namespace {

// Pixels (sampled every 4th) that differ between two pictures inside rows y0..y1 (top down).
int changedPixels(const Picture& a, const Picture& b, int y0, int y1) {
    int changed = 0;
    for (int y = y0; y < y1; y += 4)
        for (int x = 0; x < a.w; x += 4) {
            const uint8_t* p = a.at(x, y);
            const uint8_t* q = b.at(x, y);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60) ++changed;
        }
    return changed;
}

}  // namespace

TEST(ChessScriptE2E, FirstGameAgainstTheComputer) {
    std::string data = freshDir("chess_game");
    RunResult r = runQelvar("--headless --realtime --script " +
                            quote(std::string(QELVAR_E2E_SCRIPTS) + "/chess_game.txt") + " --data-dir " + quote(data));
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("passed"), std::string::npos) << r.output;

    const char* shots[] = {"chess_start.png",    "chess_guide.png", "chess_board.png",
                           "chess_thinking.png", "chess_move1.png", "chess_moves.png"};
    for (const char* name : shots) {
        SCOPED_TRACE(name);
        Picture pic = load(data + "/" + name);
        ASSERT_EQ(pic.w, 720) << "no readable screenshot: " << IMG_GetError();
        ASSERT_EQ(pic.h, 1280);
        // Not blank: many colours, and both dark and bright areas (text and pieces on the art).
        Variety v = variety(pic);
        EXPECT_GT(v.colours, 200u);
        EXPECT_GT(v.lumRange, 120);
    }

    // The moves show on the board: between the opening shot and the last one, six pieces moved
    // (each move empties one point and fills another, about 72 px across). The board spans
    // screen rows 335..1160.
    Picture board = load(data + "/chess_board.png");
    Picture moves = load(data + "/chess_moves.png");
    ASSERT_EQ(board.w, moves.w);
    ASSERT_EQ(board.h, moves.h);
    EXPECT_GT(changedPixels(board, moves, 335, 1160), 6 * 100) << "the board looks the same after six moves";
}
