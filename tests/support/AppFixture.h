#pragma once
// The whole application in process over the headless driver, the base of the end-to-end
// fixtures of the screens: a data folder of the test's own, the process reset before and after
// each test, and the application started on that folder. A relaunch is stopApp() then the
// fixture's own launch.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/AppEntry.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Driver.h"
#include "tests/support/ProcessReset.h"
#include "tests/support/TempFolder.h"

namespace qelvar_test {

class AppFixture : public ::testing::Test {
protected:
    // The data folder is /tmp/<prefix>-XXXXXX.
    explicit AppFixture(const std::string& prefix) : folder_(prefix), dir(folder_.path()) {}

    void SetUp() override {
        ASSERT_TRUE(folder_.made());
        qe::FileUtils::getInstance().setWritablePath(dir);
        resetProcessState();
    }
    void TearDown() override { stopApp(); }

    // The process reset; a fixture whose screens keep more process state adds to it.
    virtual void resetProcessState() { resetAppSingletons(); }
    // What else goes when the application has ended, before the process reset.
    virtual void afterAppEnds() {}

    // Headless, on the test's data folder.
    AppOptions appOptions() const {
        AppOptions options;
        options.headless = true;
        options.dataDir = dir;
        return options;
    }
    bool startApp(const AppOptions& options, const qe::testing::Driver::Options& driverOptions = {}) {
        app = createAppDelegate(options);
        return driver.start(*app, driverOptions);
    }
    // The application ends as a quit ends it.
    void stopApp() {
        driver.shutdown();
        app.reset();
        afterAppEnds();
        resetProcessState();
    }

    int sceneTag() const {
        qe::Scene* s = driver.runningScene();
        return s ? s->getTag() : -1;
    }

private:
    TempFolder folder_;

protected:
    std::string dir;
    std::unique_ptr<qe::ApplicationDelegate> app;
    qe::testing::Driver driver;
};

}  // namespace qelvar_test
