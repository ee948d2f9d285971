#include "earn/logic/ServerCall.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "net/SWL.h"
#include "net/VELClientLib.h"

namespace earn {

struct ServerCall::State {
    std::atomic<bool> done{false};
    std::atomic<int> code{0};
    // The tick after which the call's waits give up (0: the transport's own deadlines only).
    std::atomic<uint32_t> cutoff{0};
    std::function<void(int)> apply;  // touched on the interface thread only
};

namespace {

uint32_t tickIn(int ms) {
    uint32_t t = VEL_CLIENT_LIB::GetTickCount() + static_cast<uint32_t>(std::max(ms, 0));
    return t ? t : 1;  // 0 means "no cut-off"
}

// Every call under way (to cut them all at quit) and the threads whose page went away.
class Registry {
public:
    static Registry& get() {
        static Registry instance;
        return instance;
    }
    // Process end: nothing may be applied any more, only cut and joined.
    ~Registry() { stop(false); }

    void track(const std::shared_ptr<ServerCall::State>& state) {
        std::lock_guard<std::mutex> lock(mutex_);
        live_.erase(std::remove_if(live_.begin(), live_.end(),
                                   [](const std::weak_ptr<ServerCall::State>& w) {
                                       auto s = w.lock();
                                       return !s || s->done.load();
                                   }),
                    live_.end());
        live_.push_back(state);
    }
    void keep(std::shared_ptr<ServerCall::State> state, std::thread t) {
        std::lock_guard<std::mutex> lock(mutex_);
        left_.push_back(Entry{std::move(state), std::move(t)});
    }
    size_t settle(bool all, bool apply = true) {
        std::vector<Entry> ended;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (auto it = left_.begin(); it != left_.end();) {
                if (!all && !it->state->done.load()) {
                    ++it;
                    continue;
                }
                ended.push_back(std::move(*it));
                it = left_.erase(it);
            }
        }
        // Outside the lock: an answer's apply may start another call.
        for (Entry& e : ended) {
            if (e.thread.joinable()) e.thread.join();
            if (apply && e.state->apply) e.state->apply(e.state->code.load());
            e.state->apply = nullptr;
        }
        return ended.size();
    }
    void stop(bool apply) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            const uint32_t now = tickIn(0);
            for (auto& w : live_)
                if (auto s = w.lock()) s->cutoff.store(now);
            for (Entry& e : left_) e.state->cutoff.store(now);
            live_.clear();
        }
        settle(true, apply);
    }
    size_t leftCount() {
        std::lock_guard<std::mutex> lock(mutex_);
        return left_.size();
    }

private:
    struct Entry {
        std::shared_ptr<ServerCall::State> state;
        std::thread thread;
    };
    std::mutex mutex_;
    std::vector<std::weak_ptr<ServerCall::State>> live_;
    std::vector<Entry> left_;
};

}  // namespace

ServerCall::~ServerCall() { abandon(); }

bool ServerCall::start(std::function<int()> call, std::function<void(int)> apply) {
    if (busy()) return false;
    if (thread_.joinable()) thread_.join();  // finished: busy() said so
    state_ = std::make_shared<State>();
    state_->apply = std::move(apply);
    Registry::get().track(state_);
    thread_ = std::thread([state = state_, call = std::move(call)] {
        SWL_SetThreadCutoff(&state->cutoff);
        state->code.store(call ? call() : -1);
        SWL_SetThreadCutoff(nullptr);
        state->done.store(true);
    });
    return true;
}

bool ServerCall::busy() const { return state_ && !state_->done.load(); }

bool ServerCall::poll(int& code) {
    if (!state_ || !state_->done.load()) return false;
    code = state_->code.load();
    if (thread_.joinable()) thread_.join();
    std::shared_ptr<State> state = std::move(state_);
    state_.reset();
    if (state->apply) state->apply(code);
    state->apply = nullptr;
    return true;
}

void ServerCall::abandon(int graceMs) {
    if (!state_) return;
    if (!state_->done.load()) {
        const uint32_t cut = tickIn(graceMs);
        const uint32_t old = state_->cutoff.load();
        if (old == 0 || int32_t(cut - old) < 0) state_->cutoff.store(cut);
    }
    Registry::get().keep(std::move(state_), std::move(thread_));
    state_.reset();
}

size_t ServerCall::settleLeft() { return Registry::get().settle(false); }

void ServerCall::stopAll() { Registry::get().stop(true); }

size_t ServerCall::leftCount() { return Registry::get().leftCount(); }

}  // namespace earn
