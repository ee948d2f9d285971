#pragma once
// The whole application in process over the headless driver, for the casual games' screens: a
// fresh writable directory, settings and gold per test, a desktop host whose toasts, shares and
// ads the test reads back, and a fake clock for the dates the rewards compare.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/AppEntry.h"
#include "app/SoundManager.h"
#include "economy/MyUserHelper.h"
#include "engine/core/Clock.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Driver.h"
#include "host/DesktopHost.h"
#include "host/HostServices.h"
#include "host/Kestrin.h"
#include "net/NetOper.h"
#include "persistence/LockManager.h"
#include "persistence/SaveFileManager.h"

class CasualAppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/qelvar-casual-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        qe::FileUtils::getInstance().setWritablePath(dir);
        clock = std::make_shared<qe::FakeClock>();
        qe::Clock::install(clock);
        resetProcessState();
        KestrinAd::resetInterstitialCounter();
        CNetOper::GetInstance()->Reset();
        useHost(host::DesktopHostConfig{});
    }

    void TearDown() override {
        driver.shutdown();
        app.reset();
        CNetOper::GetInstance()->Reset();
        resetProcessState();
        host::installServices(nullptr);
        host::setPresenter(nullptr);
        qe::Clock::install(nullptr);
        std::filesystem::remove_all(dir);
    }

    static void resetProcessState() {
        qe::SettingsStore::resetInstance();
        SaveFileManager::resetInstance();
        LockManager::resetInstance();
        ns_common::MyUserHelper::resetInstance();
        SoundManager::getInstance()->reload();
    }

    void useHost(host::DesktopHostConfig cfg) {
        desktop = std::make_shared<host::DesktopHost>(std::move(cfg), "en");
        host::installServices(desktop);
    }

    // Starts the application; it opens on the chess start menu (scene 0).
    void launch() {
        AppOptions options;
        options.headless = true;
        options.dataDir = dir;
        options.lang = "en";
        app = createAppDelegate(options);
        ASSERT_TRUE(driver.start(*app));
        ASSERT_TRUE(driver.waitUntil([&] { return sceneTag() == 0; }, 3.f));
    }

    // A relaunch: the application ends and starts again on the same data directory.
    void relaunch() {
        driver.shutdown();
        app.reset();
        CNetOper::GetInstance()->Reset();
        resetProcessState();
        launch();
    }

    int sceneTag() const {
        qe::Scene* s = driver.runningScene();
        return s ? s->getTag() : -1;
    }

    bool waitScene(int tag, float seconds = 5.f) {
        return driver.waitUntil([&] { return sceneTag() == tag; }, seconds);
    }

    // Frames with real time between them, for answers that come from other threads or servers.
    bool waitReal(const std::function<bool()>& cond, double seconds = 10.0) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (cond()) return true;
            driver.step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return cond();
    }

    std::vector<std::string> toasts() const { return desktop->snapshot().toasts; }
    bool toasted(const std::string& text) const {
        auto t = toasts();
        return std::find(t.begin(), t.end(), text) != t.end();
    }
    size_t toastCount() const { return toasts().size(); }

    static int gold() { return ns_common::MyUserHelper::getInstance()->getTotalUserGold(); }
    static void setGold(int g) { ns_common::MyUserHelper::getInstance()->setTotalUserGold(g); }
    static qe::SettingsStore& store() { return qe::SettingsStore::getInstance(); }

    qe::testing::Driver driver;
    std::unique_ptr<qe::ApplicationDelegate> app;
    std::shared_ptr<host::DesktopHost> desktop;
    std::shared_ptr<qe::FakeClock> clock;
    std::string dir;
};
