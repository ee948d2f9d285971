// Launch to first frame, headless. Two views of it:
//  - in process: the application delegate's launch (view, layout file, textures, fonts) and one
//    frame drawn into the off-screen surface, with warm caches as after the first run;
//  - a whole `qelvar --script` process with a one-line script: exec, start-up, first frame and
//    shutdown, with the operating system's file cache warm. Target: at most 300 ms.
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "app/AppEntry.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/testing/Driver.h"

namespace {

std::string tempDir() {
    const char* t = std::getenv("TMPDIR");
    std::string dir = std::string(t && *t ? t : "/tmp") + "/qelvar_bench_launch";
    qe::FileUtils::makeDirectories(dir);
    return dir;
}

using Factory = std::unique_ptr<qe::ApplicationDelegate> (*)(const AppOptions&);

void launchInProcess(benchmark::State& state, Factory factory) {
    qe::setLogSink([](qe::LogLevel, std::string_view) {});
    qe::FileUtils::getInstance().setResourceRoot(QELVAR_RESOURCE_DIR);
    qe::FileUtils::getInstance().setWritablePath(tempDir());
    AppOptions options;
    options.headless = true;
    options.resourceDir = QELVAR_RESOURCE_DIR;
    for (auto _ : state) {
        auto delegate = factory(options);
        qe::testing::Driver driver;
        if (!driver.start(*delegate)) {
            state.SkipWithError("the application did not start");
            break;
        }
        driver.step();
        qe::Director::getInstance()->drawScene();
        driver.shutdown();
    }
    qe::setLogSink(nullptr);
}
void BM_LaunchToFirstFrameInProcess_App(benchmark::State& state) { launchInProcess(state, createAppDelegate); }
void BM_LaunchToFirstFrameInProcess_Showcase(benchmark::State& state) {
    launchInProcess(state, createShowcaseDelegate);
}
BENCHMARK(BM_LaunchToFirstFrameInProcess_App)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LaunchToFirstFrameInProcess_Showcase)->Unit(benchmark::kMillisecond)->UseRealTime();

void launchProcess(benchmark::State& state, const char* name, const char* extra, const char* sceneCheck) {
    std::string dir = tempDir();
    std::string script = dir + "/first_frame_" + name + ".txt";
    std::ofstream(script) << "wait 0.016\n" << sceneCheck;  // one frame
    std::string cmd = std::string(QELVAR_EXE) + extra + " --headless --script '" + script + "' --data-dir '" + dir +
                      "' --resources '" + QELVAR_RESOURCE_DIR + "' >/dev/null 2>&1";
    for (auto _ : state) {
        int status = std::system(cmd.c_str());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("qelvar --script failed");
            break;
        }
    }
}
void BM_ProcessLaunchToFirstFrame_App(benchmark::State& state) { launchProcess(state, "app", "", "expect scene 0\n"); }
void BM_ProcessLaunchToFirstFrame_Showcase(benchmark::State& state) {
    launchProcess(state, "showcase", " --showcase", "expect scene 99\n");
}
BENCHMARK(BM_ProcessLaunchToFirstFrame_App)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProcessLaunchToFirstFrame_Showcase)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
