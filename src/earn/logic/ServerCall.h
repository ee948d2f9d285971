#pragma once
// One request to the ranking server off the interface thread, so a page never waits on the
// network in a frame: start() runs the call on a thread of its own, the page polls each frame and
// applies the answer on its own thread. A page that goes away mid-call leaves the thread to finish
// on its own (joined at the next call or at process end); its answer is dropped.
#include <functional>
#include <memory>
#include <thread>

namespace earn {

class ServerCall {
public:
    ServerCall() = default;
    ~ServerCall();
    ServerCall(const ServerCall&) = delete;
    ServerCall& operator=(const ServerCall&) = delete;

    // Runs `call` (which returns its result code) unless a call is still running; false then.
    bool start(std::function<int()> call);
    bool busy() const;
    // True once, when the answer arrived: the result code in `code`.
    bool poll(int& code);

    struct State;

private:
    std::shared_ptr<State> state_;
    std::thread thread_;
};

}  // namespace earn
