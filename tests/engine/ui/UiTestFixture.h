#pragma once
// A running scene and a fixed step for widget tests: widgets only hear touches while they are
// part of the running scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/Director.h"
#include "engine/platform/View.h"
#include "engine/scene/Scene.h"

namespace qe::uitest {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director* d = Director::getInstance();
        d->reset();
        d->getView()->setFrameSize(720, 1280);
        d->getView()->setDesignResolutionSize(720, 1280, ResolutionPolicy::SHOW_ALL);
        scene = Scene::create();
        d->runWithScene(scene);
        frame();
        setLogSink([this](LogLevel, std::string_view line) { logs.emplace_back(line); });
    }
    void TearDown() override {
        setLogSink(nullptr);
        Director::getInstance()->reset();
    }

    static void frame(int n = 1) {
        for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(1.f / 60.f);
    }
    static void touch(TouchPhase phase, const Vec2& p, int id = 0) {
        Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, id, p);
    }
    static void tap(const Vec2& p) {
        touch(TouchPhase::Began, p);
        frame();
        touch(TouchPhase::Ended, p);
        frame();
    }
    // Press, move in `steps` frames, release.
    static void drag(const Vec2& from, const Vec2& to, int steps = 10) {
        touch(TouchPhase::Began, from);
        frame();
        for (int i = 1; i <= steps; ++i) {
            touch(TouchPhase::Moved, from.lerp(to, float(i) / float(steps)));
            frame();
        }
        touch(TouchPhase::Ended, to);
        frame();
    }
    bool logged(const std::string& fragment) const {
        for (const auto& l : logs)
            if (l.find(fragment) != std::string::npos) return true;
        return false;
    }

    Scene* scene = nullptr;
    std::vector<std::string> logs;
};

}  // namespace qe::uitest
