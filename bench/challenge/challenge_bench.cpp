// Figures for the challenge catalogues, headless and in process:
//  open    building a catalogue page (104 killer-law tiles, 99, 51) with its pictures already
//          cached: the logic of the touch that opens it (target: within one 16.7 ms frame);
//  scroll  the main thread's time per frame while a finger drags the killer-law list up and
//          down (target: every frame under 16.7 ms, i.e. 60 frames a second);
//  proofs  re-proving all 254 shipped puzzles with the solver (what the puzzle test does).
// Usage: bench_challenge [--opens N] [--scroll SECONDS] [--draw]
//   --draw also renders every frame with the software renderer (counted in the frame time)
//   and splits the frames into those while the page fades in and those once it is opaque.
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
#include "app/StartUITags.h"
#include "bench/support/Samples.h"
#include "challenge/ChallengeLayer.h"
#include "challenge/ChallengeModel.h"
#include "challenge/ChallengeTags.h"
#include "challenge/logic/ChallengeCatalog.h"
#include "economy/MyUserHelper.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Driver.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ListView.h"
#include "persistence/LockManager.h"
#include "persistence/SaveFileManager.h"
#include "tools/puzzlegen/Generator.h"
#include "tools/puzzlegen/Manifest.h"

using qe::testing::Driver;
using qe::testing::NodeRef;

namespace {

int argInt(int argc, char** argv, const char* name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return std::atoi(argv[i + 1]);
    return fallback;
}

ChallengeLayer* openChooser(Driver& driver) {
    driver.tapWidget(NodeRef::ofTag(startui_tags::kChallenge));
    driver.step(2);
    qe::Node* start = driver.runningScene()->getChildByTag(startui_tags::kStartLayer);
    return start ? dynamic_cast<ChallengeLayer*>(start->getChildByTag(startui_tags::kChallengePage)) : nullptr;
}

void benchOpen(ChallengeLayer* chooser, Driver& driver, int opens) {
    for (int model = 0; model < challenge::kCatalogueCount; ++model) {
        // The first opening loads the pictures; the figure is for the ones after it.
        if (qe::Node* page = chooser->openPage(model)) page->removeFromParent();
        driver.step(1);
        std::vector<double> us, build;
        for (int i = 0; i < opens; ++i) {
            auto t0 = bench::Clock::now();
            qe::Node* page = chooser->openPage(model);
            build.push_back(bench::usSince(t0));
            driver.step(1);  // the page's entry: status marks, lock icons, first update
            us.push_back(bench::usSince(t0));
            if (page) page->removeFromParent();
            driver.step(1);
        }
        const std::string what = std::string("open ") + challenge::catalogue(model).pageName + " (" +
                                 std::to_string(challenge::catalogue(model).puzzleCount) + " tiles) + first frame";
        bench::report(what.c_str(), us);
        bench::report("  of which building the page", build);
    }
}

void benchScroll(ChallengeLayer* chooser, Driver& driver, float seconds, bool draw) {
    auto* page = dynamic_cast<ChallengeModel*>(chooser->openPage(challenge::kKillerLaws));
    if (!page) return;
    driver.step(2);
    auto* list =
        dynamic_cast<qe::ui::ListView*>(qe::ui::Helper::seekWidgetByTag(page->getRoot(), killerlaw_tags::kListView));
    if (!list) return;
    const qe::Vec2 centre = list->convertToWorldSpace(qe::Vec2{287.f, 555.f});
    std::vector<double> us, fading, settled, cpuFading, cpuSettled, quads;
    const int frames = int(seconds * 60.f);
    float y = centre.y;
    float dy = 25.f;
    float furthest = 0.f;
    driver.press(centre);
    for (int i = 0; i < frames; ++i) {
        y += dy;
        if (y > centre.y + 450.f || y < centre.y - 450.f) {
            driver.release(qe::Vec2{centre.x, y});
            y = centre.y;
            dy = -dy;
            driver.press(qe::Vec2{centre.x, y});
        }
        // The page fades in over its first seconds: everything under it shows through until then.
        const bool fadingIn = page->getRoot()->getDisplayedOpacity() < 255;
        auto t0 = bench::Clock::now();
        const double cpu0 = bench::threadCpuUs();
        driver.move(qe::Vec2{centre.x, y});
        driver.step(1);
        if (draw) qe::Director::getInstance()->drawScene();
        us.push_back(bench::usSince(t0));
        (fadingIn ? fading : settled).push_back(us.back());
        (fadingIn ? cpuFading : cpuSettled).push_back(bench::threadCpuUs() - cpu0);
        if (draw) quads.push_back(double(qe::Director::getInstance()->getRenderer().getDrawCalls()));
        furthest = std::max(furthest, page->getPercent());
    }
    driver.release(qe::Vec2{centre.x, y});
    std::vector<double> sorted = us;
    size_t over = 0;
    for (double u : us) over += u >= 16667.0;
    bench::report(draw ? "scroll frame (logic + software draw)" : "scroll frame (logic)", us);
    bench::report("  of which while the page fades in", fading);
    bench::report("  of which once it is opaque", settled);
    // The machine's other load stretches wall time; the thread's own CPU time is steadier.
    bench::report("  thread CPU while the page fades in", cpuFading);
    bench::report("  thread CPU once it is opaque", cpuSettled);
    if (!quads.empty()) {
        double total = 0;
        for (double q : quads) total += q;
        std::printf("  quads drawn per frame: mean %.1f\n", total / double(quads.size()));
    }
    std::printf("  frames at or over 16.7 ms: %zu of %zu; the slider followed the list down to %.1f%%\n", over,
                sorted.size(), double(furthest));
}

void benchProofs() {
    std::vector<puzzlegen::Puzzle> puzzles;
    std::string error;
    if (!puzzlegen::readManifest(QELVAR_PUZZLE_MANIFEST, puzzles, &error)) {
        std::printf("proofs: %s\n", error.c_str());
        return;
    }
    puzzlegen::MateSolver solver(puzzlegen::kTableBits);
    std::vector<double> us;
    auto all = bench::Clock::now();
    for (puzzlegen::Puzzle p : puzzles) {
        auto t0 = bench::Clock::now();
        puzzlegen::judge(p, solver, nullptr);
        us.push_back(bench::usSince(t0));
    }
    std::printf("proofs: all %zu puzzles re-proven in %.1f ms\n", puzzles.size(), bench::usSince(all) / 1000.0);
    bench::report("proof of one puzzle", us);
}

}  // namespace

int main(int argc, char** argv) {
    bool draw = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--draw") == 0) draw = true;
    const int opens = argInt(argc, argv, "--opens", 30);
    const int scrollSeconds = argInt(argc, argv, "--scroll", 10);

    char tmpl[] = "/tmp/qelvar-bench-challenge-XXXXXX";
    const char* made = mkdtemp(tmpl);
    const std::string dir = made ? made : "/tmp";
    qe::FileUtils::getInstance().setResourceRoot(QELVAR_RESOURCE_DIR);
    qe::FileUtils::getInstance().setWritablePath(dir);
    qe::SettingsStore::getInstance().setBoolForKey("firststart", true);
    qe::SettingsStore::getInstance().flush();
    {
        AppOptions options;
        options.headless = true;
        options.dataDir = dir;
        auto app = createAppDelegate(options);
        Driver driver;
        if (!driver.start(*app)) return 1;
        driver.step(10);
        ChallengeLayer* chooser = openChooser(driver);
        if (!chooser) {
            std::fprintf(stderr, "the chooser did not open\n");
            return 1;
        }
        benchOpen(chooser, driver, opens);
        benchScroll(chooser, driver, float(scrollSeconds), draw);
        driver.shutdown();
    }
    benchProofs();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
