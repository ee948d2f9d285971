// Figures for star popping, in process:
//  one removal          the logic of a tap on a full 10 x 10 board that removes a 19-star L
//                       (the first column and the bottom row): the group, the removal, every
//                       other column falling by one and the empty first column closing; once on
//                       the bare board and once through StarGame (save record included), target
//                       at most 20 us;
//  level-end frames     the main thread's time per frame, drawing included, from the last pair
//                       of a crowded board (98 stars left: the diagonal sweep with a particle
//                       burst per star) until the next level's banner, target under 16 ms;
//  removal frames       the same while a 40-star group goes star by star with its particles.
// Usage: bench_stars [--rounds N] [--levels N]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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
#include "games/stars/PlayScene.h"
#include "games/stars/logic/StarGame.h"
#include "games/stars/logic/StarMode.h"
#include "games/stars/logic/StarSave.h"
#include "persistence/CFileRD.h"
#include "persistence/LockManager.h"
#include "persistence/SaveFileManager.h"

using bench::Clock;
using bench::report;
using bench::usSince;

namespace {

// Colour 0 fills the first column and the bottom row; the rest cycles 1..4 without pairs of 0.
StarBoard lBoard() {
    StarBoard b;
    for (int c = 0; c < 10; ++c)
        for (int r = 0; r < 10; ++r) b.set(StarBoard::cellOf(c, r), int8_t(c == 0 || r == 0 ? 0 : 1 + (c + r) % 4));
    return b;
}

class NullStorage : public StarStorage {
public:
    int getInt(const char*, int fallback) override { return fallback; }
    void setInt(const char*, int) override {}
    void flush() override {}
    bool readData(std::string&) override { return false; }
    void writeData(const std::string& text) override { bytes += text.size(); }
    size_t bytes = 0;
};

class RichWallet : public StarWallet {
public:
    int gold() override { return 1 << 20; }
    int change(int) override { return 1; }
};

void benchRemoval(int rounds) {
    const StarBoard full = lBoard();
    std::vector<double> bare, game;
    int removed = 0;
    StarBoard::Cells group;
    StarBoard::Moves fall, close;
    for (int i = 0; i < rounds; ++i) {
        StarBoard b = full;
        auto t0 = Clock::now();
        b.group(0, group);
        b.remove(group);
        b.fall(fall);
        b.closeColumns(close);
        bare.push_back(usSince(t0));
        removed += group.size;
    }
    NullStorage storage;
    RichWallet wallet;
    StarGame g(storage, wallet, [](int lo, int) { return lo; });
    const std::string text = full.toText();
    for (int i = 0; i < rounds; ++i) {
        Cur_Level = 1;
        Is_Continue = false;
        g.initGame();
        const_cast<StarBoard&>(g.board()).fromText(text);
        g.startPlaying(false);
        auto t0 = Clock::now();
        StarGame::TapResult r = g.tap(0);
        game.push_back(usSince(t0));
        if (!r.removed) std::printf("unexpected: nothing removed\n");
    }
    std::printf("stars removed per bare round: %d\n", removed / std::max(1, rounds));
    report("one removal, bare board (19-star group, fall, closing)", bare);
    report("one removal through StarGame (save record included)", game);
}

// A board with one pair (cells 0 and 1, colour 0) and 98 stars that never touch their colour.
std::string lastPairBoard() {
    StarBoard b;
    for (int c = 0; c < 10; ++c)
        for (int r = 0; r < 10; ++r) b.set(StarBoard::cellOf(c, r), int8_t(1 + (c + 2 * r) % 4));
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) {
            int cell = StarBoard::cellOf(c, r);
            // Break any pair left by the pattern.
            for (int colour = 1; colour <= 4; ++colour) {
                bool clash = (r > 0 && b.at(c, r - 1) == colour) || (c > 0 && b.at(c - 1, r) == colour) ||
                             (r < 9 && b.at(c, r + 1) == colour) || (c < 9 && b.at(c + 1, r) == colour);
                if (!clash) {
                    b.set(cell, int8_t(colour));
                    break;
                }
            }
        }
    b.set(StarBoard::cellOf(0, 0), 0);
    b.set(StarBoard::cellOf(0, 1), 0);
    return b.toText();
}

// 40 stars of colour 0 in the left four columns; the rest as above.
std::string bigGroupBoard() {
    StarBoard b;
    b.fromText(lastPairBoard());
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 10; ++r) b.set(StarBoard::cellOf(c, r), 0);
    return b.toText();
}

void benchFrames(int levels) {
    bench::HeadlessApp run("stars");
    if (!run.start(QELVAR_RESOURCE_DIR)) return;
    qe::testing::Driver& driver = run.driver;
    std::vector<double> sweep, removal;
    auto& store = qe::SettingsStore::getInstance();
    for (int round = 0; round < levels; ++round) {
        for (int kind = 0; kind < 2; ++kind) {
            store.setIntegerForKey("starBestScore", 5);
            store.setIntegerForKey("SaveLevel", 1);
            store.setIntegerForKey("SaveLevelScore", 0);
            store.flush();
            std::string record = encodeStarSave({"", kind == 0 ? lastPairBoard() : bigGroupBoard(), 0, 0, 0, 0});
            {
                CFileRD file("standard.data");
                file.Write(record.data(), int(record.size()), false);
            }
            CurGameSet = GAME_SET_MODE_CLEAN;
            Is_Continue = true;
            qe::Director::getInstance()->replaceScene(PlayScene::createScene());
            driver.step(3);
            PlayScene* play = nullptr;
            for (int f = 0; f < 120 && !(play = PlayScene::getInstance(), play && !play->isBusy()); ++f) driver.step();
            if (!play || play->isBusy()) {
                std::printf("the game did not start\n");
                break;
            }
            driver.tap(play->cellWorldPoint(0));
            // kind 0: 2 pairs' removal, the sweep (up to 2.9 s) and the judging; kind 1: 40 stars in 4 s.
            int frames = kind == 0 ? 240 : 260;
            for (int f = 0; f < frames; ++f) {
                auto t0 = Clock::now();
                driver.step();
                qe::Director::getInstance()->drawScene();
                (kind == 0 ? sweep : removal).push_back(usSince(t0) / 1000.0);
            }
            // Leave the game for the next round.
            qe::Director::getInstance()->replaceScene(qe::Scene::create());
            driver.step(3);
        }
    }
    bench::reportFrames("star popping frames from the last pair through the diagonal sweep", sweep);
    bench::reportFrames("star popping frames while a 40-star group pops", removal);
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 20000, levels = 5;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--levels") == 0) levels = std::atoi(argv[i + 1]);
    }
    benchRemoval(rounds);
    benchFrames(levels);
    return 0;
}
