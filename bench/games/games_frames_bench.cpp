// Frame times of the casual games while lines clear, headless and in process, every frame drawn
// with the software renderer (target: no frame over 16 ms):
//  falling  a vertical bar pushed down into four rows that it completes: the landing, the four
//           sweeps, the rows falling in, the points floating up;
//  blocks   the 3 x 3 square dropped into a corner that completes three rows and three columns:
//           the placement, six sweeps, the praise, the points counting up.
// Each run starts the application on a prepared saved game and measures from the input to 1.5 s
// after it. Wall time includes what the machine's other load takes from the thread; the thread's
// own CPU time is reported beside it. Usage: bench_games_frames [--runs N]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppEntry.h"
#include "app/SoundManager.h"
#include "economy/MyUserHelper.h"
#include "engine/event/Event.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Driver.h"
#include "games/blocks/FreeScene.h"
#include "games/blocks/FreeSceneTags.h"
#include "games/blocks/PropConfig.h"
#include "games/falling/CTetrisGame.h"
#include "games/falling/CTetrisGameScene.h"
#include "games/falling/TetrisConfig.h"
#include "games/falling/TetrisTags.h"
#include "games/hall/HallTags.h"
#include "persistence/CFileRD.h"
#include "persistence/LockManager.h"
#include "persistence/RecordCodec.h"
#include "persistence/SaveFileManager.h"
#include "tests/support/ProcessReset.h"
#include "tests/support/TempFolder.h"

using qe::testing::Driver;
using qe::testing::NodeRef;
using Clock = std::chrono::steady_clock;

namespace {

class Session {
public:
    Session() : dir(folder.path()) {
        qe::FileUtils::getInstance().setResourceRoot(QELVAR_RESOURCE_DIR);
        qe::FileUtils::getInstance().setWritablePath(dir);
        reset();
    }
    ~Session() {
        driver.shutdown();
        app.reset();
        reset();
    }
    static void reset() {
        qelvar_test::resetAppSingletons();
        TetrisConfig::resetInstance();
        PropConfig::resetInstance();
    }
    bool start() {
        AppOptions options;
        options.headless = true;
        options.dataDir = dir;
        options.lang = "en";
        app = createAppDelegate(options);
        return driver.start(*app) && driver.waitUntil([&] { return tag() == 0; }, 5.f);
    }
    int tag() const {
        qe::Scene* s = driver.runningScene();
        return s ? s->getTag() : -1;
    }
    bool open(int button, int sceneTag) {
        return driver.tapWidget(NodeRef::ofTag(588)) &&
               driver.waitUntil([&] { return tag() == hall_tags::kScene; }, 5.f) &&
               driver.tapWidget(NodeRef::ofTag(button)) && driver.waitUntil([&] { return tag() == sceneTag; }, 5.f) &&
               driver.advance(1.2f);
    }
    // One frame, drawn, timed on the wall clock; its CPU time on this thread goes to `cpu`.
    double frame() {
        timespec c0{}, c1{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c0);
        auto t0 = Clock::now();
        driver.step();
        qe::Director::getInstance()->drawScene();
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c1);
        cpu.push_back(double(c1.tv_sec - c0.tv_sec) * 1e3 + double(c1.tv_nsec - c0.tv_nsec) / 1e6);
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    std::vector<double> cpu;
    void write(const char* name, const void* data, int n) {
        CFileRD f(name);
        f.Write(data, n, false);
    }

    qelvar_test::TempFolder folder{"qelvar-bench-games"};
    std::string dir;
    Driver driver;
    std::unique_ptr<qe::ApplicationDelegate> app;
};

void report(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double m : ms) sum += m;
    const size_t over = size_t(std::count_if(ms.begin(), ms.end(), [](double m) { return m > 16.0; }));
    std::printf("%s: %zu frames, mean %.2f ms, p50 %.2f, p99 %.2f, max %.2f, over 16 ms: %zu\n", what, ms.size(),
                sum / double(ms.size()), ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.back(), over);
}

std::vector<double> g_fallingCpu, g_blocksCpu;

bool fallingRun(std::vector<double>& out) {
    Session s;
    // Rows 0 to 3 full but for column 4; an upright bar above that gap.
    TetrisGameLogic::Record rec{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 10; ++c)
            if (c != 4) rec[size_t(r * 10 + c)] = uint8_t(1 + (r + c) % 5);
    persistence::putI32(rec.data() + 200, 4);
    persistence::putI32(rec.data() + 204, 12);
    for (int r = 0; r < 4; ++r) rec[size_t(208 + r * 4)] = 3;
    rec[224] = rec[225] = rec[228] = rec[229] = 4;
    persistence::putI32(rec.data() + 248, 1);
    if (!s.start()) return false;
    s.write("CTetrisGame.dat", rec.data(), int(rec.size()));
    if (!s.open(hall_tags::kFallingBlocks, tetris_tags::kScene)) return false;
    if (!s.driver.tapWidget(NodeRef::ofTag(tetris_choose_tags::kContinue))) return false;
    auto* scene = dynamic_cast<CTetrisGameScene*>(s.driver.runningScene());
    if (!scene) return false;
    scene->game()->keyPressed(int(qe::EventKeyboard::KeyCode::KEY_DOWN_ARROW));
    for (int f = 0; f < 90; ++f) {
        out.push_back(s.frame());
    }
    g_fallingCpu.insert(g_fallingCpu.end(), s.cpu.begin(), s.cpu.end());
    return scene->game()->logic().lines == 4;
}

bool blocksRun(std::vector<double>& out) {
    Session s;
    if (!s.start()) return false;
    qe::SettingsStore::getInstance().setBoolForKey("stf_isGuide", false);
    qe::SettingsStore::getInstance().flush();
    // Rows 0 to 2 and columns 0 to 2 full but for the 3 x 3 corner.
    SAVE_DATA_VALUE v;
    v.saved = true;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            if ((r < 3) != (c < 3)) v.cells[size_t(r * 10 + c)] = int8_t(1 + (r + c) % 5);
    v.shapes = {35, 1, 1};
    const std::string text = encodeFreeSave(v);
    s.write("data.json", text.data(), int(text.size()));
    if (!s.open(hall_tags::kBlockPlacing, free_scene_tags::kLayerTag)) return false;
    auto* layer = dynamic_cast<FreeScene*>(s.driver.runningScene()->getChildByTag(free_scene_tags::kLayerTag));
    if (!layer) return false;
    const qe::Vec2 home = layer->slotHome(1);
    const qe::Vec2 press{std::max(home.x + 10, 1.f), home.y + 5};
    const float lift = std::trunc(189 * 0.56f * 0.5f);
    const qe::Vec2 to = layer->boardOrigin() + qe::Vec2{2, 2} + qe::Vec2{press.x - home.x, -lift};
    s.driver.press(press);
    out.push_back(s.frame());
    for (int i = 1; i <= 8; ++i) {
        s.driver.move(press + (to - press) * (float(i) / 8));
        out.push_back(s.frame());
    }
    s.driver.release(to);
    for (int f = 0; f < 90; ++f) out.push_back(s.frame());
    g_blocksCpu.insert(g_blocksCpu.end(), s.cpu.begin(), s.cpu.end());
    return layer->game().score == 9 + 5 * 6 * 7;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
    std::vector<double> falling, blocks;
    for (int i = 0; i < runs; ++i) {
        if (!fallingRun(falling)) std::printf("falling run %d: the rows did not clear as prepared\n", i);
        if (!blocksRun(blocks)) std::printf("blocks run %d: the lines did not clear as prepared\n", i);
    }
    report("falling blocks, four rows clearing (drawn), wall", falling);
    report("falling blocks, four rows clearing (drawn), thread CPU", g_fallingCpu);
    report("block placing, six lines clearing (drawn), wall", blocks);
    report("block placing, six lines clearing (drawn), thread CPU", g_blocksCpu);
    return 0;
}
