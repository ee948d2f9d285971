// Figures for the dark-chess logic, in process:
//  deal          one deal of the 32 pieces;
//  computer turn one choice of action (DarkAI::think) over whole self-played games from fixed
//                seeds, both sides choosing with the computer's strategies; the screen gives it a
//                frame, so it should stay far below a millisecond (mean, p99 and worst reported).
// Usage: bench_darkchess [--games N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/support/Samples.h"
#include "darkchess/logic/DarkAI.h"
#include "darkchess/logic/DarkGame.h"
#include "darkchess/logic/DarkRandom.h"

using bench::Clock;
using bench::report;
using bench::usSince;
using namespace darkchess;

namespace {}  // namespace

int main(int argc, char** argv) {
    int games = 200;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--games") == 0) games = std::max(1, std::atoi(argv[i + 1]));

    std::vector<double> deal;
    DarkRandom rng(1);
    for (int i = 0; i < 100000; ++i) {
        auto t0 = Clock::now();
        DarkBoard b = DarkBoard::deal(rng);
        deal.push_back(usSince(t0));
        if (b.code(0) == 0) return 1;  // keeps the deal from being optimised away
    }
    report("deal", deal);

    std::vector<double> think;
    int finished = 0;
    long actions = 0;
    for (int g = 0; g < games; ++g) {
        DarkRandom r(uint32_t(g + 1));
        DarkGame game;
        game.deal(r);
        game.apply(DarkAction::flip(0));
        for (int turn = 0; turn < 1000 && !game.getBGameOver(); ++turn) {
            const int color = game.isPlayerTurn() ? game.getPlayerColor() : game.getAIColor();
            auto t0 = Clock::now();
            DarkAction a = DarkAI(game.getBoard(), color).think(r);
            think.push_back(usSince(t0));
            if (a.kind == DarkAction::kNoStep) break;
            game.apply(a);
            ++actions;
        }
        finished += game.getBGameOver();
    }
    report("computer turn", think);
    std::printf("self-play: %d of %d games finished within 1000 actions, %ld actions\n", finished, games, actions);
    return 0;
}
