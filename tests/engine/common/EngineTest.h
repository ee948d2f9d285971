#pragma once
// Shared fixture for engine tests: every test starts with an empty director and a fixed step.
#include <gtest/gtest.h>

#include "engine/core/Ref.h"
#include "engine/platform/Director.h"
#include "engine/platform/View.h"

namespace qe::test {

constexpr float kStep = 1.f / 60.f;

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director* d = Director::getInstance();
        d->reset();
        d->getView()->setFrameSize(720, 1280);
        d->getView()->setDesignResolutionSize(720, 1280, ResolutionPolicy::SHOW_ALL);
    }
    void TearDown() override { Director::getInstance()->reset(); }

    // Runs n frames of dt seconds.
    static void frames(int n, float dt = kStep) {
        for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(dt);
    }
};

}  // namespace qe::test
