#pragma once
// The shared recursive lock. A record store takes it around every stream access and again inside
// Write when the background writer calls in, so it must be re-entrant. It also satisfies the
// standard Lockable requirements, so std::lock_guard / std::unique_lock work with it.
#include <mutex>

class CPUB_Lock {
public:
    CPUB_Lock() = default;
    CPUB_Lock(const CPUB_Lock&) = delete;
    CPUB_Lock& operator=(const CPUB_Lock&) = delete;

    void Lock() { mutex_.lock(); }
    void Unlock() { mutex_.unlock(); }
    bool TryLock() { return mutex_.try_lock(); }

    void lock() { mutex_.lock(); }
    void unlock() { mutex_.unlock(); }
    bool try_lock() { return mutex_.try_lock(); }

private:
    std::recursive_mutex mutex_;
};
