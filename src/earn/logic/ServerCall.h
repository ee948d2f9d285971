#pragma once
// One request to the ranking server off the interface thread, so a page never waits on the
// network in a frame: start() runs the call on a thread of its own, the page polls each frame and
// the answer is applied on the interface thread.
//
// A page may always be left: abandon() (also the destructor) gives the request a short grace to
// end, after which every wait of its thread gives up. What the server answered within it is still
// applied, once, by settleLeft() (the process's frame loop runs it), since the server may already
// have counted it (a spent gift code, seen referrals). stopAll() is for quitting: every call gives
// up at once and its thread is joined, so quitting never waits on the network.
#include <functional>
#include <memory>
#include <thread>

namespace earn {

class ServerCall {
public:
    // How long a request may still run once its page is gone.
    static constexpr int kLeaveGraceMs = 2000;

    ServerCall() = default;
    ~ServerCall();
    ServerCall(const ServerCall&) = delete;
    ServerCall& operator=(const ServerCall&) = delete;

    // Runs `call` (which returns its result code) unless a call is still running; false then.
    // `apply` gets the code on the interface thread, from poll() or, once abandoned, settleLeft().
    bool start(std::function<int()> call, std::function<void(int)> apply = nullptr);
    bool busy() const;
    // True once, when the answer arrived: `apply` has run and the result code is in `code`.
    bool poll(int& code);
    // The owner stops waiting: the call gets `graceMs` more (counted from now), then gives up.
    void abandon(int graceMs = kLeaveGraceMs);

    // Interface thread: applies the answers of abandoned calls that have ended and joins their
    // threads; the number applied.
    static size_t settleLeft();
    // Every running call, owned or abandoned, gives up now; abandoned ones are joined and
    // settled. Calls started later run normally again.
    static void stopAll();
    // Abandoned calls not yet settled.
    static size_t leftCount();

    struct State;

private:
    std::shared_ptr<State> state_;
    std::thread thread_;
};

}  // namespace earn
