#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "../common/EngineTest.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/Scene.h"

namespace qe {
namespace {

class SchedulerTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    Scheduler* sched() { return Director::getInstance()->getScheduler(); }
    Scene* scene = nullptr;
};

class Recorder : public Node {
public:
    static Recorder* create(std::vector<std::string>* log, std::string name) {
        auto* r = new Recorder();
        r->log_ = log;
        r->name_ = std::move(name);
        r->autorelease();
        return r;
    }
    void update(float) override { log_->push_back(name_); }

private:
    std::vector<std::string>* log_ = nullptr;
    std::string name_;
};

TEST_F(SchedulerTest, UpdatesRunByPriorityThenScheduleOrder) {
    std::vector<std::string> log;
    const struct {
        const char* name;
        int priority;
    } entries[] = {{"b0", 0}, {"c5", 5}, {"a-3", -3}, {"d0", 0}, {"e-3", -3}};
    for (const auto& e : entries) {
        auto* r = Recorder::create(&log, e.name);
        scene->addChild(r);
        r->scheduleUpdateWithPriority(e.priority);
    }
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a-3", "e-3", "b0", "d0", "c5"}));
}

TEST_F(SchedulerTest, TimersFireOnExactFrames) {
    struct Case {
        const char* name;
        float interval;
        unsigned repeat;
        float delay;
        std::vector<int> expectFrames;  // frames (1-based) on which the callback fires, first 120
    };
    const Case cases[] = {
        {"every 0.5 s", 0.5f, Scheduler::REPEAT_FOREVER, 0.f, {30, 60, 90, 120}},
        {"every 0.5 s, 2 repeats", 0.5f, 2, 0.f, {30, 60, 90}},
        {"once after 1 s", 0.f, 0, 1.f, {60}},
        {"every 0.25 s after 1 s, 1 repeat", 0.25f, 1, 1.f, {60, 75}},
        {"every frame, 2 repeats", 0.f, 2, 0.f, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        std::vector<int> fired;
        int frame = 0;
        Node* n = Node::create();
        scene->addChild(n);
        n->schedule([&](float) { fired.push_back(frame); }, c.interval, c.repeat, c.delay, "t");
        for (frame = 1; frame <= 120; ++frame) Director::getInstance()->mainLoop(test::kStep);
        EXPECT_EQ(fired, c.expectFrames) << c.name;
        n->removeFromParent();
    }
}

TEST_F(SchedulerTest, UnscheduleFromInsideACallbackAndPauseTarget) {
    Node* n = Node::create();
    scene->addChild(n);
    int a = 0, b = 0;
    n->schedule(
        [&](float) {
            if (++a == 3) n->unschedule("a");
        },
        "a");
    n->schedule([&](float) { ++b; }, 0.1f, "b");
    frames(6);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 1);
    EXPECT_FALSE(n->isScheduled("a"));
    n->pause();
    frames(60);
    EXPECT_EQ(b, 1);
    n->resume();
    frames(6);
    EXPECT_EQ(b, 2);
    // Rescheduling the same key replaces the timer instead of adding one.
    n->schedule([&](float) { b += 100; }, 0.1f, "b");
    frames(6);
    EXPECT_EQ(b, 102);
}

TEST_F(SchedulerTest, NodeOutsideTheRunningSceneIsNotUpdated) {
    std::vector<std::string> log;
    auto* r = Recorder::create(&log, "r");
    r->retain();
    r->scheduleUpdate();
    frames(2);
    EXPECT_TRUE(log.empty());
    scene->addChild(r);
    frames(2);
    EXPECT_EQ(log.size(), 2u);
    r->removeFromParentAndCleanup(true);
    frames(2);
    EXPECT_EQ(log.size(), 2u);
    r->release();
}

TEST_F(SchedulerTest, MainThreadQueueRunsAtTheNextFrameInOrder) {
    std::vector<int> seen;
    constexpr int kThreads = 4, kEach = 200;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([this, t, &seen] {
            for (int i = 0; i < kEach; ++i)
                sched()->performFunctionInMainThread([t, i, &seen] { seen.push_back(t * 1000 + i); });
        });
    for (auto& w : workers) w.join();
    EXPECT_TRUE(seen.empty());
    frames(1);
    ASSERT_EQ(seen.size(), size_t(kThreads * kEach));
    // Each thread's functions keep their order.
    std::vector<int> last(kThreads, -1);
    for (int v : seen) {
        EXPECT_GT(v % 1000, last[v / 1000]);
        last[v / 1000] = v % 1000;
    }
    // A function queued by a queued function waits for the following frame.
    int nested = 0;
    sched()->performFunctionInMainThread([&] { sched()->performFunctionInMainThread([&] { ++nested; }); });
    frames(1);
    EXPECT_EQ(nested, 0);
    frames(1);
    EXPECT_EQ(nested, 1);
}

}  // namespace
}  // namespace qe
