#include "common/PubUtil.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/core/Clock.h"

int64_t PUB_GetCurrentTimeMS() { return qe::Clock::get().monotonicMs(); }

void PUB_Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

int PUB_GetRandWithRange(int min, int max) {
    if (max < min) std::swap(min, max);
    long span = static_cast<long>(max) - min + 1;
    return static_cast<int>(min + lrand48() % span);
}

std::string PUB_strformat(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    va_list copy;
    va_copy(copy, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    std::string out;
    if (n > 0) {
        out.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), fmt, copy);
        out.resize(static_cast<size_t>(n));
    }
    va_end(copy);
    return out;
}
