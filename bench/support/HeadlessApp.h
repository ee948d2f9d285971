#pragma once
// The whole application headless in a scratch data directory, for the benches that time a
// screen's frames: fresh process singletons, the release build's resources, the driver started
// on the start menu. `prepare` runs before the start (settings a bench needs, e.g. no guide).
// Also the one-line summary of frame times in milliseconds.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppEntry.h"
#include "app/SoundManager.h"
#include "economy/MyUserHelper.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/testing/Driver.h"
#include "games/falling/TetrisConfig.h"
#include "persistence/LockManager.h"
#include "persistence/SaveFileManager.h"

namespace bench {

class HeadlessApp {
public:
    explicit HeadlessApp(const char* name) {
        std::string pattern = std::string("/tmp/qelvar-bench-") + name + "-XXXXXX";
        std::vector<char> tmpl(pattern.begin(), pattern.end());
        tmpl.push_back('\0');
        const char* made = mkdtemp(tmpl.data());
        dir_ = made ? made : "/tmp";
    }
    ~HeadlessApp() {
        driver.shutdown();
        app_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    bool start(const std::string& resources, const std::function<void()>& prepare = {}) {
        qe::FileUtils::getInstance().setResourceRoot(resources);
        qe::FileUtils::getInstance().setWritablePath(dir_);
        qe::SettingsStore::resetInstance();
        SaveFileManager::resetInstance();
        LockManager::resetInstance();
        ns_common::MyUserHelper::resetInstance();
        TetrisConfig::resetInstance();
        SoundManager::getInstance()->reload();
        if (prepare) prepare();
        AppOptions options;
        options.headless = true;
        options.dataDir = dir_;
        options.resourceDir = resources;
        app_ = createAppDelegate(options);
        if (!driver.start(*app_)) {
            std::printf("the application did not start\n");
            return false;
        }
        driver.step(5);
        return true;
    }

    qe::testing::Driver driver;

private:
    std::string dir_;
    std::unique_ptr<qe::ApplicationDelegate> app_;
};

// "<what> (drawn): mean, p99, worst over n frames; k at or over 16 ms".
inline void reportFrames(const char* what, std::vector<double>& ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    double total = 0;
    size_t over = 0;
    for (double m : ms) {
        total += m;
        over += m >= 16.0;
    }
    std::printf("%s (drawn): mean %.3f ms, p99 %.3f ms, worst %.3f ms over %zu frames; %zu at or over 16 ms\n", what,
                total / double(ms.size()), ms[ms.size() * 99 / 100], ms.back(), ms.size(), over);
}

}  // namespace bench
