#pragma once
// Time as the game sees it: a monotonic millisecond counter for durations and the local
// calendar for daily limits. Tests install a FakeClock to move through days without waiting.
#include <cstdint>
#include <ctime>
#include <memory>

namespace qe {

struct LocalDate {
    int year = 1970;  // e.g. 2026
    int month = 1;    // 1..12
    int day = 1;      // day of the month 1..31
    int yday = 0;     // day of the year 0..365
    int hour = 0, minute = 0, second = 0;
    int wday = 0;  // 0 = Sunday
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t monotonicMs() const = 0;  // never goes back
    virtual int64_t wallSeconds() const = 0;  // seconds since the Unix epoch
    virtual LocalDate localDate() const;      // wallSeconds() in the local time zone

    // The process-wide clock (a real one unless a test installed another).
    static Clock& get();
    // Installs a clock for the whole process; null restores the real clock. Not thread-safe
    // against concurrent get(): install before starting workers.
    static void install(std::shared_ptr<Clock> clock);
};

class SystemClock : public Clock {
public:
    int64_t monotonicMs() const override;
    int64_t wallSeconds() const override;
};

// A clock that only moves when told to.
class FakeClock : public Clock {
public:
    explicit FakeClock(int64_t wallSeconds = 1798000000, int64_t monotonicMs = 1000)
        : wall_(wallSeconds), mono_(monotonicMs) {}
    int64_t monotonicMs() const override { return mono_; }
    int64_t wallSeconds() const override { return wall_; }
    void advanceMs(int64_t ms) {
        mono_ += ms;
        wallFraction_ += ms;
        wall_ += wallFraction_ / 1000;
        wallFraction_ %= 1000;
    }
    void advanceDays(int days) { wall_ += int64_t(days) * 86400; }
    void setWallSeconds(int64_t s) { wall_ = s; }

private:
    int64_t wall_;
    int64_t mono_;
    int64_t wallFraction_ = 0;
};

LocalDate toLocalDate(int64_t wallSeconds);

}  // namespace qe
