// Launch to first frame, headless. Two views of it:
//  - in process: the application delegate's launch (view, layout file, textures, fonts) and one
//    frame drawn into the off-screen surface, with warm caches as after the first run;
//  - a whole `qelvar --script` process with a one-line script: exec, start-up, first frame and
//    shutdown, with the operating system's file cache warm. Target: at most 300 ms. The same
//    through the launcher over libqelvar.so, through the game linked statically into one
//    binary, and through a JVM that loads the library.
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

std::string firstFrameScript(const std::string& dir, const char* name, const char* sceneCheck) {
    std::string script = dir + "/first_frame_" + name + ".txt";
    std::ofstream(script) << "wait 0.016\n" << sceneCheck;  // one frame
    return script;
}

void runProcess(benchmark::State& state, const std::string& cmd) {
    for (auto _ : state) {
        int status = std::system(cmd.c_str());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError(("failed: " + cmd).c_str());
            break;
        }
    }
}

void launchProcess(benchmark::State& state, const char* exe, const char* name, const char* extra,
                   const char* sceneCheck) {
    std::string dir = tempDir();
    std::string script = firstFrameScript(dir, name, sceneCheck);
    runProcess(state, std::string(exe) + extra + " --headless --script '" + script + "' --data-dir '" + dir +
                          "' --resources '" + QELVAR_RESOURCE_DIR + "' >/dev/null 2>&1");
}
// The launcher over libqelvar.so, and the game linked into one executable as it was before.
void BM_ProcessLaunchToFirstFrame_App(benchmark::State& state) {
    launchProcess(state, QELVAR_EXE, "app", "", "expect scene 0\n");
}
void BM_ProcessLaunchToFirstFrame_AppStatic(benchmark::State& state) {
    launchProcess(state, QELVAR_STATIC_EXE, "app", "", "expect scene 0\n");
}
void BM_ProcessLaunchToFirstFrame_Showcase(benchmark::State& state) {
    launchProcess(state, QELVAR_EXE, "showcase", " --showcase", "expect scene 99\n");
}
BENCHMARK(BM_ProcessLaunchToFirstFrame_App)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProcessLaunchToFirstFrame_AppStatic)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProcessLaunchToFirstFrame_Showcase)->Unit(benchmark::kMillisecond)->UseRealTime();

// A JVM starting, loading libqelvar.so (JNI_OnLoad) and running the game to its first frame.
void BM_JavaHostLaunchToFirstFrame_App(benchmark::State& state) {
    if (!*QELVAR_JAVA_HOST) {
        state.SkipWithError("no JDK in this build");
        return;
    }
    std::string dir = tempDir();
    std::string script = firstFrameScript(dir, "java", "expect scene 0\n");
    runProcess(state, std::string(QELVAR_JAVA_HOST) + " '" + dir + "' '" + script + "' >/dev/null 2>&1");
}
BENCHMARK(BM_JavaHostLaunchToFirstFrame_App)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
