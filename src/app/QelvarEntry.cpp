// The game's entry inside libqelvar.so: a desktop window, a headless run, or a headless
// automation script, chosen by the qelvar command line.
#include "app/QelvarEntry.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "app/AppEntry.h"
#include "app/AppOptions.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/testing/Driver.h"
#include "engine/testing/ScriptRunner.h"

namespace {

// The folder of the library itself (of the binary when linked statically): default resources
// live beside it, whichever process loaded it (the launcher, a JVM).
std::string libraryDir() {
    Dl_info info{};
    std::string path;
    if (dladdr(reinterpret_cast<const void*>(&qelvar_main), &info) && info.dli_fname) path = info.dli_fname;
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::weakly_canonical(path, ec);
    if (!ec) path = abs.string();
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

int runScript(const AppOptions& options, qe::ApplicationDelegate& delegate) {
    using qe::testing::ScriptRunner;
    qe::testing::ParseError err;
    auto script = qe::testing::Script::parseFile(options.scriptPath, &err);
    if (!script) {
        std::fprintf(stderr, "%s:%d: %s\n", options.scriptPath.c_str(), err.line, err.message.c_str());
        return ScriptRunner::kBadScript;
    }
    qe::testing::Driver driver;
    qe::testing::Driver::Options driverOptions;
    driverOptions.realtime = options.realtime;
    if (options.windowWidth > 0) {
        driverOptions.frameWidth = options.windowWidth;
        driverOptions.frameHeight = options.windowHeight;
    }
    if (!driver.start(delegate, driverOptions)) {
        std::fprintf(stderr, "qelvar: the application did not start\n");
        return ScriptRunner::kNoLaunch;
    }
    ScriptRunner runner(driver);
    int code = runner.run(*script, options.scriptPath);
    if (code != ScriptRunner::kPassed) std::fprintf(stderr, "%s\n", runner.failure().c_str());
    driver.shutdown();
    return code;
}

}  // namespace

int qelvar_main(int argc, char** argv) {
    AppOptions options;
    std::string message;
    switch (parseAppOptions(argc, argv, libraryDir(), options, message)) {
        case AppOptionsResult::Help: std::fputs(message.c_str(), stdout); return 0;
        case AppOptionsResult::Error: std::fputs(message.c_str(), stderr); return 2;
        case AppOptionsResult::Ok: break;
    }

    qe::FileUtils& files = qe::FileUtils::getInstance();
    files.setResourceRoot(options.resourceDir);
    files.setWritablePath(options.dataDir);
    if (!qe::FileUtils::exists(options.resourceDir)) {
        QE_LOGW("qelvar: resource folder %s not found; pictures will be placeholders", options.resourceDir.c_str());
    }
    if (!options.lang.empty()) {
        std::string locale = options.lang == "zh" ? "zh_CN" : "en_US";
        qe::Application::setLocaleProvider([locale] { return locale; });
    }
    QE_LOGI("qelvar: resources %s, data %s", options.resourceDir.c_str(), files.getWritablePath().c_str());

    std::unique_ptr<qe::ApplicationDelegate> delegate =
        options.showcase ? createShowcaseDelegate(options) : createAppDelegate(options);
    if (!delegate) return 1;

    if (!options.scriptPath.empty()) return runScript(options, *delegate);

    qe::Application app;
    qe::BackendConfig config;
    if (options.windowWidth > 0) {
        config.windowWidth = config.frameWidth = options.windowWidth;
        config.windowHeight = config.frameHeight = options.windowHeight;
    }
    if (options.headless) {
        // A plain headless run lasts until the application ends itself. Nobody drives it, so
        // frames follow the wall clock instead of spinning a core.
        qe::HeadlessBackend backend;
        if (!app.start(*delegate, backend, config)) return 1;
        auto next = std::chrono::steady_clock::now();
        const auto interval = std::chrono::microseconds(16667);
        while (app.step()) {
            next += interval;
            std::this_thread::sleep_until(next);
        }
        app.shutdown();
        return 0;
    }
    qe::SdlBackend backend;
    return app.run(*delegate, backend, config);
}

int qelvar_run_script(const char* dataDir, const char* scriptPath) {
    std::string data = dataDir ? dataDir : "";
    std::string script = scriptPath ? scriptPath : "";
    char name[] = "qelvar";
    char scriptFlag[] = "--script";
    char dataFlag[] = "--data-dir";
    char* argv[] = {name, scriptFlag, script.data(), dataFlag, data.data(), nullptr};
    return qelvar_main(data.empty() ? 3 : 5, argv);
}
