#include "chess_ui/logic/PlayClock.h"

#include "common/PubUtil.h"

namespace {
std::string twoDigits(int v) { return v < 10 ? PUB_strformat("0%d", v) : PUB_strformat("%d", v); }
}  // namespace

bool PlayClock::advance(float dt) {
    time += dt;
    int total = static_cast<int>(time);
    if (total == shown) return false;
    shown = total;
    if (total / 60 >= kLongGameMinutes) longGame = true;
    return true;
}

void PlayClock::setSeconds(float s) {
    time = s;
    shown = -1;
}

std::string PlayClock::minutesText() const { return twoDigits(static_cast<int>(time) / 60); }
std::string PlayClock::secondsText() const { return twoDigits(static_cast<int>(time) % 60); }

std::string PlayClock::format(int seconds) {
    return PUB_strformat("%s:%s", twoDigits(seconds / 60).c_str(), twoDigits(seconds % 60).c_str());
}
