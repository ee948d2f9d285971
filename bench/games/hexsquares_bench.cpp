// Figures for the hexagon puzzle (and its screen), in process:
//  hexagon game-over test  every offered shape tried at every cell of a board that leaves no
//                          place for any of them (free cells that never touch, three four-cell
//                          shapes: the slowest case, no early success), target at most 50 us;
//  hexagon clearing frames the main thread's time per frame, drawing included, from the drop of
//                          a cell that completes three lines through the centre (25 cells sweep
//                          and shrink away) until the animations end, target under 16 ms.
// Usage: bench_hexsquares [--rounds N] [--clears N]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppEntry.h"
#include "app/SoundManager.h"
#include "bench/support/HeadlessApp.h"
#include "bench/support/Samples.h"
#include "economy/MyUserHelper.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Driver.h"
#include "games/falling/TetrisConfig.h"
#include "games/hall/logic/GameSet.h"
#include "games/hexagon/CHexagonLayer.h"
#include "games/hexagon/CHexagonScene.h"
#include "games/hexagon/logic/HexGame.h"
#include "persistence/CFileRD.h"
#include "persistence/LockManager.h"
#include "persistence/SaveFileManager.h"

using bench::Clock;
using bench::report;
using bench::usSince;

namespace {

// (row + lattice column) mod 3: no two cells of one class touch.
int latticeClass(int index) {
    const hexgame::CellRef c = hexgame::boardCell(index);
    return (c.row + c.col + std::max(0, c.row - hexgame::kBoardRadius)) % 3;
}

void benchGameOverTest(int rounds) {
    hexgame::HexGame game([](int lo, int) { return lo; });
    hexgame::HexData d;
    int n = 0;
    for (int i = 0; i < hexgame::kBoardCells; ++i) {
        if (latticeClass(i) == 0) continue;
        const hexgame::CellRef c = hexgame::boardCell(i);
        d.mapCells[size_t(n++)] = {c.row, c.col, 2};
    }
    d.offeredShapes = {{{4, 0}, {12, 1}, {24, 2}}};
    game.restore(d, 0);
    bool fits = false;
    std::vector<double> us;
    for (int i = 0; i < rounds; ++i) {
        auto t0 = Clock::now();
        fits |= game.anyOfferedFits();
        us.push_back(usSince(t0));
    }
    if (fits) std::printf("unexpected: a shape fits\n");
    report("hexagon game-over test (3 shapes x 61 cells, nothing fits)", us);
}

// A saved game in which one single cell at the centre completes the middle row and both long
// slanted lines; the rest of the board is crowded so the other cells stay.
std::vector<uint8_t> clearingRecord() {
    hexgame::HexBoard board;
    const auto& lines = hexgame::boardLines();
    for (int id : {4, 13, 22})
        for (int i = 0; i < lines[size_t(id)].length; ++i) board.place(lines[size_t(id)].cells[size_t(i)], 3);
    for (int i = 0; i < hexgame::kBoardCells; i += 3) board.place(i, 5);
    board.empty(hexgame::boardIndex(4, 4));
    hexgame::HexData d;
    d.canContinue = 1;
    int n = 0;
    for (int i = 0; i < hexgame::kBoardCells; ++i)
        if (board.occupied(i)) {
            const hexgame::CellRef c = hexgame::boardCell(i);
            d.mapCells[size_t(n++)] = {c.row, c.col, board.colourAt(i)};
        }
    d.offeredShapes = {{{0, 0}, {0, 1}, {0, 2}}};
    const auto bytes = hexgame::encodeHexData(d);
    return {bytes.begin(), bytes.end()};
}

void benchClearingFrames(int clears) {
    bench::HeadlessApp run("hex");
    bool started = run.start(QELVAR_RESOURCE_DIR, [] {
        qe::SettingsStore::getInstance().setBoolForKey(CHexagonLayer::kGuideKey, false);
        qe::SettingsStore::getInstance().flush();
    });
    if (!started) return;
    qe::testing::Driver& driver = run.driver;
    const auto record = clearingRecord();
    std::vector<double> ms;
    int cleared = 0;
    for (int round = 0; round < clears; ++round) {
        {
            CFileRD file(CHexagonLayer::kSaveFile);
            file.Write(record.data(), int(record.size()), false);
        }
        CurGameSet = GAME_SET_MODE_HEX;
        qe::Director::getInstance()->replaceScene(CHexagonScene::create());
        driver.step(3);
        qe::Scene* s = driver.runningScene();
        auto* layer = s ? dynamic_cast<CHexagonLayer*>(s->getChildByTag(CHexagonLayer::kTag)) : nullptr;
        CHexagonGroup* shape = layer ? layer->offeredShape(0) : nullptr;
        if (!shape) break;
        const qe::Vec2 from = shape->home;
        const qe::Vec2 to = layer->boardCellWorld(hexgame::boardIndex(4, 4)) - qe::Vec2{0, 67.5f};
        driver.press(from);
        for (int i = 1; i <= 10; ++i) driver.move(from.lerp(to, float(i) / 10.f));
        const int before = layer->game().board().occupiedCount();
        driver.release(to);
        // The release frame places the cell and starts the sweeps; 0.75 s covers every animation.
        for (int f = 0; f < 45; ++f) {
            auto t0 = Clock::now();
            driver.step();
            qe::Director::getInstance()->drawScene();
            ms.push_back(usSince(t0) / 1000.0);
        }
        if (layer->game().board().occupiedCount() < before) ++cleared;
    }
    std::printf("clears done: %d of %d\n", cleared, clears);
    bench::reportFrames("hexagon frames while three lines clear", ms);
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 20000, clears = 10;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--clears") == 0) clears = std::atoi(argv[i + 1]);
    }
    benchGameOverTest(rounds);
    benchClearingFrames(clears);
    return 0;
}
