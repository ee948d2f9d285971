// A first xiangqi game played through the real binary by an automation script: the start menu,
// the first-start guide, the board, three human moves answered by the computer, screenshots.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"

namespace {

struct RunResult {
    int code = -1;
    std::string output;
};

std::string quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

RunResult runQelvar(const std::string& args) {
    RunResult r;
    std::string cmd = "SDL_AUDIODRIVER=dummy " + quote(QELVAR_EXE) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string freshDir(const std::string& name) {
    std::string dir = ::testing::TempDir() + "qelvar_e2e_" + name;
    std::string cmd = "rm -rf " + quote(dir);
    if (std::system(cmd.c_str()) != 0) return dir;
    qe::FileUtils::makeDirectories(dir);
    return dir;
}

// An RGBA copy of a screenshot, or empty when it cannot be read.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * w + x) * 4]; }
};

Picture load(const std::string& path) {
    Picture pic;
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return pic;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return pic;
    pic.w = s->w;
    pic.h = s->h;
    pic.rgba.resize(size_t(s->w) * s->h * 4);
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        std::copy(row, row + s->w * 4, pic.rgba.begin() + size_t(y) * s->w * 4);
    }
    SDL_FreeSurface(s);
    return pic;
}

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

    const char* shots[] = {"chess_start.png", "chess_guide.png", "chess_board.png", "chess_thinking.png", "chess_move1.png",
                           "chess_moves.png"};
    for (const char* name : shots) {
        SCOPED_TRACE(name);
        Picture pic = load(data + "/" + name);
        ASSERT_EQ(pic.w, 720) << "no readable screenshot: " << IMG_GetError();
        ASSERT_EQ(pic.h, 1280);
        // Not blank: many colours, and both dark and bright areas (text and pieces on the art).
        std::set<uint32_t> colours;
        int minLum = 255, maxLum = 0;
        for (int y = 0; y < pic.h; y += 4)
            for (int x = 0; x < pic.w; x += 4) {
                const uint8_t* p = pic.at(x, y);
                colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
                int lum = (p[0] * 3 + p[1] * 6 + p[2]) / 10;
                minLum = std::min(minLum, lum);
                maxLum = std::max(maxLum, lum);
            }
        EXPECT_GT(colours.size(), 200u);
        EXPECT_GT(maxLum - minLum, 120);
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
