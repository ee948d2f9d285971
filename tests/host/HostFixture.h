#pragma once
// A fresh writable directory, settings store and desktop host per test; analytics lines read back.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "host/DesktopHost.h"
#include "host/HostServices.h"
#include "host/Kestrin.h"
#include "tests/support/TempFolder.h"

class HostFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.made());
        dir_ = folder_.path();
        savedPaths_ = qe::FileUtils::getInstance().getSearchPaths();
        qe::FileUtils::getInstance().setWritablePath(dir_);
        qe::SettingsStore::resetInstance();
        clock_ = std::make_shared<qe::FakeClock>();
        qe::Clock::install(clock_);
        KestrinAd::resetInterstitialCounter();
        useHost(host::DesktopHostConfig{});
    }
    void TearDown() override {
        host::installServices(nullptr);
        host::setPresenter(nullptr);
        host::setNativeHandlers({});
        host::setAppTerminator(nullptr);
        host::setMainThreadPoster(nullptr);
        qe::SettingsStore::resetInstance();
        qe::Clock::install(nullptr);
        qe::FileUtils::getInstance().setSearchPaths(savedPaths_);
    }

    void useHost(host::DesktopHostConfig cfg, const std::string& lang = "") {
        desktop_ = std::make_shared<host::DesktopHost>(std::move(cfg), lang);
        host::installServices(desktop_);
    }

    struct Line {
        std::string call, id, label;
        bool hasLabel = false;
        long long n = -1, ms = -1;
    };
    // The analytics lines written so far; a line that is not a JSON object fails the test.
    std::vector<Line> analytics() const {
        std::vector<Line> out;
        std::ifstream in(dir_ + "/analytics.log");
        std::string text;
        while (std::getline(in, text)) {
            rapidjson::Document d;
            d.Parse(text.c_str());
            EXPECT_FALSE(d.HasParseError()) << text;
            if (d.HasParseError() || !d.IsObject()) continue;
            Line l;
            l.call = d["call"].GetString();
            l.id = d["id"].GetString();
            if (d.HasMember("label")) {
                l.hasLabel = true;
                l.label = d["label"].GetString();
            }
            if (d.HasMember("n")) l.n = d["n"].GetInt64();
            if (d.HasMember("ms")) l.ms = d["ms"].GetInt64();
            out.push_back(l);
        }
        return out;
    }

    qelvar_test::TempFolder folder_{"qelvar-host"};
    std::string dir_;
    std::vector<std::string> savedPaths_;
    std::shared_ptr<qe::FakeClock> clock_;
    std::shared_ptr<host::DesktopHost> desktop_;
};
