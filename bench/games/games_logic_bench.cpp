// Figures for the casual games' rules, in process:
//  blocks game-over test  every offered shape tried at every cell of a crowded board that leaves
//                         no place for any of them (the slowest case: no early success), target
//                         at most 50 us;
//  falling frame          one frame of falling-blocks logic over whole games played by a fixed
//                         script (moves, turns, fast drops, landings, clears), target at most
//                         20 us per frame (mean and worst reported).
// Usage: bench_games_logic [--rounds N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "bench/support/Samples.h"
#include "games/blocks/logic/FreeGame.h"
#include "games/falling/logic/TetrisGameLogic.h"

using bench::Clock;
using bench::report;
using bench::usSince;

namespace {

void benchBlocks(int rounds) {
    std::vector<ShapeWeight> list;
    for (int id = 1; id <= 12; ++id) list.push_back({id, 10});
    for (int id = 29; id <= 35; ++id) list.push_back({id, 10});
    FreeGame game(list, [](int n) { return n - 1; });
    // A checkerboard of holes: 50 empty cells, none with an empty neighbour, so only shapes of
    // more than one cell are offered and none fits.
    SAVE_DATA_VALUE v;
    v.saved = true;
    for (int i = 0; i < 100; ++i) v.cells[size_t(i)] = ((i / 10 + i % 10) % 2) ? 2 : 0;
    v.shapes = {35, 29, 30};
    game.start(v, false);
    bool fits = false;
    std::vector<double> us;
    for (int i = 0; i < rounds; ++i) {
        auto t0 = Clock::now();
        fits |= game.anyFits();
        us.push_back(usSince(t0));
    }
    if (fits) std::printf("unexpected: a shape fits\n");
    report("blocks game-over test (crowded board, nothing fits)", us);
}

void benchFalling(int rounds) {
    static const ShapeWeight kList[] = {{10, 20}, {11, 12}, {13, 20}, {15, 20}, {18, 20}, {22, 20}, {27, 20}};
    std::mt19937 rng(7);
    TetrisGameLogic g(kList, [&] { return long(rng() >> 1); });
    std::vector<double> us;
    for (int game = 0; game < rounds; ++game) {
        g.newGame();
        for (int f = 0; f < 20000 && g.runState != TetrisGameLogic::kOver; ++f) {
            auto t0 = Clock::now();
            switch (rng() % 16) {
                case 0: g.pressLeft(); break;
                case 1: g.pressRight(); break;
                case 2: g.pressTurn(); break;
                case 3: g.pressDown(); break;
                case 4: g.releaseMove(); break;
                case 5: g.releaseDown(); break;
                default: break;
            }
            g.update();
            (void)g.forecast();  // the shadow is recomputed every frame the piece moves
            us.push_back(usSince(t0));
        }
    }
    report("falling frame logic (scripted games)", us);
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 2000;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
    benchBlocks(rounds * 10);
    benchFalling(std::max(1, rounds / 100));
    return 0;
}
