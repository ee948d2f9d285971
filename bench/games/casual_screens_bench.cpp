// Frame times of the casual screens that had no bench, headless and in process, every frame drawn
// with the software renderer (target: no frame at or over 16 ms):
//  hall           five seconds of the hall with its twinkling stars;
//  colour squares play: groups dropped one after another for eight seconds (landings, clears,
//                 level-offs); game over: a prepared save one landing from a full store, from the
//                 drop through the game-over panel sliding in.
// Wall time includes what the machine's other load takes from the thread; the thread's own CPU
// time is reported beside it, and the cost of paying the reward gold (a durable commit the
// game-over frame waits for). Usage: bench_casual_screens [--runs N]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/support/HeadlessApp.h"
#include "bench/support/Samples.h"
#include "economy/MyUserHelper.h"
#include "engine/event/Event.h"
#include "engine/platform/Director.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Scene.h"
#include "games/colorsquares/CFallSquareLayer.h"
#include "games/colorsquares/CFallSquareScene.h"
#include "games/colorsquares/FallSquareTags.h"
#include "games/colorsquares/logic/ColorSave.h"
#include "games/common/CFreeOver.h"
#include "games/falling/TetrisTags.h"
#include "games/hall/HallTags.h"
#include "persistence/CFileRD.h"

using qe::testing::NodeRef;

namespace {

struct Frames {
    std::vector<double> wall, cpu;
    void add(qe::testing::Driver& driver) {
        const double c0 = bench::threadCpuUs();
        const auto t0 = bench::Clock::now();
        driver.step();
        qe::Director::getInstance()->drawScene();
        wall.push_back(bench::usSince(t0) / 1000.0);
        cpu.push_back((bench::threadCpuUs() - c0) / 1000.0);
    }
    void report(const char* what) {
        std::string w = std::string(what) + ", wall", c = std::string(what) + ", thread CPU";
        bench::reportFrames(w.c_str(), wall);
        bench::reportFrames(c.c_str(), cpu);
    }
};

int sceneTag(qe::testing::Driver& d) {
    qe::Scene* s = d.runningScene();
    return s ? s->getTag() : -1;
}

bool toHall(qe::testing::Driver& d) {
    return d.tapWidget(NodeRef::ofTag(588)) && d.waitUntil([&] { return sceneTag(d) == hall_tags::kScene; }, 5.f) &&
           d.advance(1.2f);
}

bool openColourSquares(qe::testing::Driver& d) {
    return toHall(d) && d.tapWidget(NodeRef::ofTag(hall_tags::kColorSquares)) &&
           d.waitUntil([&] { return sceneTag(d) == CFallSquareScene::kTag; }, 5.f) && d.advance(0.2f);
}

CFallSquareLayer* colourLayer(qe::testing::Driver& d) {
    auto* s = dynamic_cast<CFallSquareScene*>(d.runningScene());
    return s ? s->layer() : nullptr;
}

void noGuide() {
    qe::SettingsStore::getInstance().setBoolForKey(CFallSquareLayer::kGuideKey, false);
    qe::SettingsStore::getInstance().flush();
}

void hallRun(Frames& f) {
    bench::HeadlessApp run("hall");
    if (!run.start(QELVAR_RESOURCE_DIR) || !toHall(run.driver)) return;
    for (int i = 0; i < 300; ++i) f.add(run.driver);
}

void colourPlayRun(Frames& f) {
    bench::HeadlessApp run("colour-play");
    if (!run.start(QELVAR_RESOURCE_DIR, noGuide) || !openColourSquares(run.driver)) return;
    for (int i = 0; i < 480; ++i) {
        CFallSquareLayer* l = colourLayer(run.driver);
        if (!l || l->isOver()) break;
        if (i % 20 == 0) run.driver.pressKey(int(qe::EventKeyboard::KeyCode::KEY_SPACE));
        f.add(run.driver);
    }
}

// Eleven stored rows and five in the well, coloured so that nothing matches: the next landing
// makes a sixth row that cannot go down, and the game ends.
colorsquares::SavedWell lastLanding() {
    colorsquares::SavedWell s;
    for (auto& row : s.well) row.fill(colorsquares::kEmpty);
    for (int r = 0; r < colorsquares::kVisibleRows; ++r)
        for (int c = 0; c < colorsquares::kColumns; ++c) s.well[r][c] = (2 * r + c) % colorsquares::kColours;
    for (int r = 0; r < colorsquares::kStoreRows; ++r)
        for (int c = 0; c < colorsquares::kColumns; ++c) s.store[r][c] = (2 * r + c) % colorsquares::kColours;
    for (int c = 0; c < colorsquares::kColumns; ++c) {
        s.group[c] = (10 + c) % colorsquares::kColours;
        s.next[c] = c;
    }
    s.squareRow.fill(colorsquares::kGroupStartRow);
    s.groupsDealt = 200;
    s.score = 4321;
    return s;
}

bool colourOverRun(Frames& f) {
    bench::HeadlessApp run("colour-over");
    if (!run.start(QELVAR_RESOURCE_DIR, noGuide)) return false;
    {
        const auto bytes = colorsquares::encodeSavedWell(lastLanding());
        CFileRD file(CFallSquareLayer::kSaveFile);
        file.Write(bytes.data(), int(bytes.size()), false);
    }
    if (!openColourSquares(run.driver) || !run.driver.tapWidget(NodeRef::ofTag(tetris_choose_tags::kContinue)))
        return false;
    run.driver.step(2);
    run.driver.pressKey(int(qe::EventKeyboard::KeyCode::KEY_SPACE));
    // The landing, its resolution, the game over and the panel's 1-second slide.
    for (int i = 0; i < 90; ++i) f.add(run.driver);
    CFallSquareLayer* l = colourLayer(run.driver);
    return l && l->isOver();
}

// What the game-over frame cannot leave out: paying the reward gold, a durable commit of the gold
// store (a disk sync, so wall time only).
void goldRun(std::vector<double>& ms) {
    bench::HeadlessApp run("gold");
    if (!run.start(QELVAR_RESOURCE_DIR)) return;
    for (int i = 0; i < 20; ++i) {
        const auto t0 = bench::Clock::now();
        ns_common::MyUserHelper::getInstance()->changeUserGold(1);
        ms.push_back(bench::usSince(t0) / 1000.0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 3;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
    Frames hall, play, over;
    for (int i = 0; i < runs; ++i) {
        hallRun(hall);
        colourPlayRun(play);
        if (!colourOverRun(over)) std::printf("colour squares run %d: the prepared landing did not end the game\n", i);
    }
    std::vector<double> gold;
    goldRun(gold);
    hall.report("hall");
    play.report("colour squares, play");
    over.report("colour squares, game over");
    bench::reportFrames("reward gold paid (the gold store's durable commit), wall", gold);
    return 0;
}
