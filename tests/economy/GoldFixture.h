#pragma once
// A fresh writable directory, settings store and gold store per test on a fake clock;
// relaunch() drops the singletons as a restart of the application does.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "economy/MyUserHelper.h"
#include "engine/core/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "tests/support/TempFolder.h"

class GoldFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.made());
        dir_ = folder_.path();
        qe::FileUtils::getInstance().setWritablePath(dir_);
        clock_ = std::make_shared<qe::FakeClock>(1798000000);
        qe::Clock::install(clock_);
        relaunch();
    }
    void TearDown() override {
        dropSingletons();
        qe::Clock::install(nullptr);
    }
    void relaunch() {
        dropSingletons();
        helper = ns_common::MyUserHelper::getInstance();
    }
    // What else a restart drops (databases kept open by the code under test).
    virtual void dropMore() {}

    qe::SettingsStore& store() { return qe::SettingsStore::getInstance(); }
    int gold() const { return helper->getTotalUserGold(); }
    void setGold(int gold) { helper->setTotalUserGold(gold); }

    qelvar_test::TempFolder folder_{"qelvar-gold"};
    std::string dir_;
    std::shared_ptr<qe::FakeClock> clock_;
    ns_common::MyUserHelper* helper = nullptr;

private:
    void dropSingletons() {
        dropMore();
        ns_common::MyUserHelper::resetInstance();
        qe::SettingsStore::resetInstance();
    }
};
