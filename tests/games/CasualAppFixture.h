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
#include "tests/support/AppFixture.h"

class CasualAppFixture : public qelvar_test::AppFixture {
protected:
    CasualAppFixture() : AppFixture("qelvar-casual") {}

    void SetUp() override {
        AppFixture::SetUp();
        clock = std::make_shared<qe::FakeClock>();
        qe::Clock::install(clock);
        KestrinAd::resetInterstitialCounter();
        CNetOper::GetInstance()->Reset();
        useHost(host::DesktopHostConfig{});
    }

    void TearDown() override {
        AppFixture::TearDown();
        host::installServices(nullptr);
        host::setPresenter(nullptr);
        qe::Clock::install(nullptr);
    }

    void afterAppEnds() override { CNetOper::GetInstance()->Reset(); }

    void useHost(host::DesktopHostConfig cfg) {
        desktop = std::make_shared<host::DesktopHost>(std::move(cfg), lang);
        host::installServices(desktop);
    }

    // Starts the application; it opens on the chess start menu (scene 0).
    void launch() {
        AppOptions options = appOptions();
        options.lang = lang;
        ASSERT_TRUE(startApp(options));
        ASSERT_TRUE(driver.waitUntil([&] { return sceneTag() == 0; }, 3.f));
    }

    // A relaunch: the application ends and starts again on the same data directory.
    void relaunch() {
        stopApp();
        launch();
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

    std::shared_ptr<host::DesktopHost> desktop;
    std::shared_ptr<qe::FakeClock> clock;
    std::string lang = "en";  // set in a derived constructor for the other language
};
