#include "server/rankd/LogLimit.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>

#include "engine/core/Log.h"

namespace rankd {

bool LogLimit::allow(int64_t nowMs, uint64_t& leftOut) {
    std::lock_guard<std::mutex> lock(m_mutex);
    leftOut = 0;
    if (m_windowStart == INT64_MIN || nowMs - m_windowStart >= 1000) {
        m_windowStart = nowMs;
        m_lines = 0;
    }
    if (m_lines >= m_perSecond) {
        ++m_refused;
        return false;
    }
    ++m_lines;
    leftOut = m_refused;
    m_refused = 0;
    return true;
}

void logStoreError(const char* fmt, ...) {
    static LogLimit limit(20);
    const int64_t now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    uint64_t leftOut = 0;
    if (!limit.allow(now, leftOut)) return;
    if (leftOut) QE_LOGE("rankd: %llu store error lines left out", static_cast<unsigned long long>(leftOut));
    char line[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    QE_LOGE("%s", line);
}

}  // namespace rankd
