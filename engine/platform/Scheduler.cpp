#include "engine/platform/Scheduler.h"

#include <algorithm>

namespace qe {
namespace {
constexpr double kEps = 1e-6;
}

Scheduler* Scheduler::create() { return createAutoreleased<Scheduler>(); }

Scheduler::~Scheduler() = default;

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, Callback cb) {
    for (auto& u : updates_) {
        if (u.target == target && !u.removed) {
            u.removed = true;
            dirty_ = true;
        }
    }
    UpdateEntry e{target, priority, nextSerial_++, std::move(cb)};
    // Keep sorted by (priority, serial) so update() can walk in order.
    auto pos = std::upper_bound(updates_.begin(), updates_.end(), e, [](const UpdateEntry& a, const UpdateEntry& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.serial < b.serial;
    });
    if (updating_) {
        // Inserting while walking would shift indices: append and re-sort after the walk.
        updates_.push_back(std::move(e));
        dirty_ = true;
    } else {
        updates_.insert(pos, std::move(e));
    }
    if (paused) paused_.insert(target);
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto& u : updates_)
        if (u.target == target && !u.removed) {
            u.removed = true;
            dirty_ = true;
        }
    if (!updating_) compact();
}

void Scheduler::schedule(Callback cb, void* target, float interval, unsigned repeat, float delay, bool paused,
                         const std::string& key) {
    for (auto& t : timers_) {
        if (!t.removed && t.target == target && t.key == key) {
            // Rescheduling keeps the position but restarts the timing.
            t.cb = std::move(cb);
            t.interval = interval < 0 ? 0 : interval;
            t.delay = delay < 0 ? 0 : delay;
            t.repeat = repeat;
            t.elapsed = 0;
            t.fired = 0;
            t.delayDone = t.delay <= 0;
            if (paused) paused_.insert(target);
            return;
        }
    }
    Timer t{target, key, std::move(cb), interval < 0 ? 0.0 : double(interval), delay < 0 ? 0.0 : double(delay), repeat};
    t.delayDone = t.delay <= 0;
    timers_.push_back(std::move(t));
    if (paused) paused_.insert(target);
}

void Scheduler::schedule(Callback cb, void* target, float interval, bool paused, const std::string& key) {
    schedule(std::move(cb), target, interval, REPEAT_FOREVER, 0.f, paused, key);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    for (auto& t : timers_)
        if (!t.removed && t.target == target && t.key == key) {
            t.removed = true;
            dirty_ = true;
        }
    if (!updating_) compact();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    for (const auto& t : timers_)
        if (!t.removed && t.target == target && t.key == key) return true;
    return false;
}

void Scheduler::unscheduleAllForTarget(void* target) {
    for (auto& t : timers_)
        if (t.target == target && !t.removed) {
            t.removed = true;
            dirty_ = true;
        }
    for (auto& u : updates_)
        if (u.target == target && !u.removed) {
            u.removed = true;
            dirty_ = true;
        }
    paused_.erase(target);
    if (!updating_) compact();
}

void Scheduler::unscheduleAll() {
    for (auto& t : timers_) t.removed = true;
    for (auto& u : updates_) u.removed = true;
    dirty_ = true;
    paused_.clear();
    if (!updating_) compact();
}

void Scheduler::pauseTarget(void* target) { paused_.insert(target); }
void Scheduler::resumeTarget(void* target) { paused_.erase(target); }
bool Scheduler::isTargetPaused(const void* target) const { return paused_.count(target) != 0; }

void Scheduler::compact() {
    if (!dirty_) return;
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const UpdateEntry& u) { return u.removed; }),
                   updates_.end());
    std::stable_sort(updates_.begin(), updates_.end(), [](const UpdateEntry& a, const UpdateEntry& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.serial < b.serial;
    });
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.removed; }),
                  timers_.end());
    dirty_ = false;
}

void Scheduler::performFunctionInMainThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(fn));
}

size_t Scheduler::pendingMainThreadFunctions() const {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return queue_.size();
}

void Scheduler::runFunctionsFromMainThread() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        batch.swap(queue_);
    }
    for (auto& fn : batch)
        if (fn) fn();
}

void Scheduler::update(float rawDt) {
    const float dt = rawDt * timeScale_;
    updating_ = true;
    // Entries added during the walk (appended past `n`) start next frame.
    const size_t nUpdates = updates_.size();
    for (size_t i = 0; i < nUpdates; ++i) {
        if (updates_[i].removed || paused_.count(updates_[i].target)) continue;
        Callback cb = updates_[i].cb;  // the callback may unschedule itself
        cb(dt);
    }
    const size_t nTimers = timers_.size();
    for (size_t i = 0; i < nTimers; ++i) {
        if (timers_[i].removed || paused_.count(timers_[i].target)) continue;
        Timer* t = &timers_[i];
        t->elapsed += dt;
        if (!t->delayDone) {
            if (t->elapsed + kEps < t->delay) continue;
            t->elapsed -= t->delay;
            t->delayDone = true;
            Callback cb = t->cb;
            ++t->fired;
            bool last = t->repeat != REPEAT_FOREVER && t->fired > t->repeat;
            if (last) {
                t->removed = true;
                dirty_ = true;
            }
            cb(float(t->delay > 0 ? t->delay : dt));
            t = &timers_[i];
            if (t->removed) continue;
            if (t->interval <= 0) {
                t->elapsed = 0;
                continue;
            }
        }
        if (t->interval <= 0) {
            // Every frame.
            Callback cb = t->cb;
            ++t->fired;
            if (t->repeat != REPEAT_FOREVER && t->fired > t->repeat) {
                t->removed = true;
                dirty_ = true;
            }
            t->elapsed = 0;
            cb(dt);
            continue;
        }
        // Fire once per elapsed interval, keeping the remainder.
        while (!timers_[i].removed && timers_[i].elapsed + kEps >= timers_[i].interval) {
            t = &timers_[i];
            t->elapsed -= t->interval;
            if (t->elapsed < 0) t->elapsed = 0;
            ++t->fired;
            if (t->repeat != REPEAT_FOREVER && t->fired > t->repeat) {
                t->removed = true;
                dirty_ = true;
            }
            Callback cb = t->cb;
            float interval = float(t->interval);
            cb(interval);
            if (paused_.count(timers_[i].target)) break;
        }
    }
    updating_ = false;
    compact();
}

}  // namespace qe
