#pragma once
// A bound on how many lines one source writes to the log: a store that fails on every request
// (Redis away for a while) or a flood of broken peers must not fill the disk. Up to a few lines a
// second are written as they come; the rest are counted, and the count goes out as its own line
// before the next line that is written.
#include <cstdint>
#include <mutex>

namespace rankd {

class LogLimit {
public:
    explicit LogLimit(int linesPerSecond) : m_perSecond(linesPerSecond) {}
    // Whether a line may be written at `nowMs` (a monotonic clock); `leftOut` gets the number of
    // lines refused since the last one written (0 mostly). Thread-safe.
    bool allow(int64_t nowMs, uint64_t& leftOut);

private:
    std::mutex m_mutex;
    const int m_perSecond;
    int64_t m_windowStart = INT64_MIN;
    int m_lines = 0;
    uint64_t m_refused = 0;
};

// The stores' error lines ("rankd ...: what"), printf-style, through one LogLimit of 20 lines
// a second.
void logStoreError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace rankd
