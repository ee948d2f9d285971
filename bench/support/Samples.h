#pragma once
// Timing samples of the hand-run benches: microseconds since a start point, and the one-line
// summary (mean, 99th percentile, worst). The worst on a shared machine is mostly the scheduler;
// the percentile is the figure to hold against a target.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double usSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

// The calling thread's own CPU time, microseconds: what the machine's other load leaves alone.
inline double threadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

inline void report(const char* what, std::vector<double>& us) {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    double total = 0;
    for (double u : us) total += u;
    std::printf("%s: mean %.3f us, p99 %.3f us, worst %.3f us over %zu samples\n", what, total / double(us.size()),
                us[us.size() * 99 / 100], us.back(), us.size());
}

}  // namespace bench
