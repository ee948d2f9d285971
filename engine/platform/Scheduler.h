#pragma once
// Per-frame work: update callbacks ordered by priority (lower first, then in the order they
// were scheduled), then timers in the order they were scheduled. Timers keep the remainder of
// their interval, so a 0.5 s timer at a fixed 1/60 s step fires exactly every 30 frames.
// Everything here is main-thread only except performFunctionInMainThread.
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace qe {

class Scheduler : public Ref {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned REPEAT_FOREVER = 0xffffffffu;
    // Priority used for the engine's own per-frame work (actions), before any game update.
    static constexpr int PRIORITY_SYSTEM = INT32_MIN;

    static Scheduler* create();
    bool init() { return true; }
    ~Scheduler() override;

    // Calls cb(dt) every frame. A target has at most one update; scheduling again replaces it.
    void scheduleUpdate(void* target, int priority, bool paused, Callback cb);
    void unscheduleUpdate(void* target);

    // Calls cb(elapsed) every `interval` seconds (0: every frame) after `delay`, then `repeat`
    // more times (REPEAT_FOREVER: until unscheduled). Same (target, key) replaces the timer.
    void schedule(Callback cb, void* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);
    void schedule(Callback cb, void* target, float interval, bool paused, const std::string& key);
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;

    // Scales dt for everything the scheduler runs (1 = normal).
    void setTimeScale(float s) { timeScale_ = s; }
    float getTimeScale() const { return timeScale_; }

    // Thread-safe. Runs fn on the main thread at the start of the next frame, in call order.
    void performFunctionInMainThread(std::function<void()> fn);
    // Runs the functions queued so far (called by the director at the start of each frame).
    void runFunctionsFromMainThread();
    size_t pendingMainThreadFunctions() const;

    void update(float dt);

private:
    struct UpdateEntry {
        void* target;
        int priority;
        uint64_t serial;
        Callback cb;
        bool removed = false;
    };
    struct Timer {
        void* target;
        std::string key;
        Callback cb;
        double interval;
        double delay;
        unsigned repeat;
        double elapsed = 0.0;
        unsigned fired = 0;
        bool delayDone = false;
        bool removed = false;
    };
    void compact();

    std::vector<UpdateEntry> updates_;
    std::vector<Timer> timers_;
    std::set<const void*> paused_;
    uint64_t nextSerial_ = 1;
    float timeScale_ = 1.f;
    bool updating_ = false;
    bool dirty_ = false;

    mutable std::mutex queueMutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace qe
