#include "earn/logic/ServerCall.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace earn {

struct ServerCall::State {
    std::atomic<bool> done{false};
    std::atomic<int> code{0};
};

namespace {

// Threads whose page went away before they finished. Finished ones are joined at the next call;
// the rest at process end. Never waited on in a frame.
class Lingering {
public:
    static Lingering& get() {
        static Lingering instance;
        return instance;
    }
    ~Lingering() {
        for (Entry& e : entries_)
            if (e.thread.joinable()) e.thread.join();
    }
    void keep(std::shared_ptr<ServerCall::State> state, std::thread t) {
        std::lock_guard<std::mutex> lock(mutex_);
        entries_.push_back(Entry{std::move(state), std::move(t)});
    }
    void joinFinished() {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (!it->state->done.load()) {
                ++it;
                continue;
            }
            if (it->thread.joinable()) it->thread.join();
            it = entries_.erase(it);
        }
    }

private:
    struct Entry {
        std::shared_ptr<ServerCall::State> state;
        std::thread thread;
    };
    std::mutex mutex_;
    std::vector<Entry> entries_;
};

}  // namespace

ServerCall::~ServerCall() {
    if (!thread_.joinable()) return;
    if (state_->done.load()) thread_.join();
    else Lingering::get().keep(state_, std::move(thread_));
}

bool ServerCall::start(std::function<int()> call) {
    if (busy()) return false;
    if (thread_.joinable()) thread_.join();  // finished: busy() said so
    Lingering::get().joinFinished();
    state_ = std::make_shared<State>();
    thread_ = std::thread([state = state_, call = std::move(call)] {
        state->code.store(call ? call() : -1);
        state->done.store(true);
    });
    return true;
}

bool ServerCall::busy() const { return state_ && !state_->done.load(); }

bool ServerCall::poll(int& code) {
    if (!state_ || !state_->done.load()) return false;
    code = state_->code.load();
    if (thread_.joinable()) thread_.join();
    state_.reset();
    return true;
}

}  // namespace earn
