#include "engine/core/Clock.h"

#include <atomic>
#include <chrono>

namespace qe {
namespace {
std::shared_ptr<Clock>& installed() {
    static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}
}  // namespace

LocalDate toLocalDate(int64_t wallSeconds) {
    std::time_t t = static_cast<std::time_t>(wallSeconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    LocalDate d;
    d.year = tm.tm_year + 1900;
    d.month = tm.tm_mon + 1;
    d.day = tm.tm_mday;
    d.yday = tm.tm_yday;
    d.hour = tm.tm_hour;
    d.minute = tm.tm_min;
    d.second = tm.tm_sec;
    d.wday = tm.tm_wday;
    return d;
}

LocalDate Clock::localDate() const { return toLocalDate(wallSeconds()); }

Clock& Clock::get() { return *installed(); }

void Clock::install(std::shared_ptr<Clock> clock) {
    installed() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

int64_t SystemClock::monotonicMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t SystemClock::wallSeconds() const {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace qe
