#pragma once
// Timing samples of the hand-run benches: microseconds since a start point, and the one-line
// summary (mean, 99th percentile, worst). The worst on a shared machine is mostly the scheduler;
// the percentile is the figure to hold against a target.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double usSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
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
