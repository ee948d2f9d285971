#include "TimeManager.h"

#include <algorithm>

namespace xqengine {

namespace {

// Without "movestogo" the game is assumed to last this many more moves; short enough that the
// engine uses its time, long enough that a sudden-death clock never runs dry.
constexpr int kAssumedMovesLeft = 28;

}  // namespace

MoveBudget planMove(const ClockLimits& clock, int64_t overheadMs) {
    int64_t left = std::max<int64_t>(clock.timeMs, 0);
    // Never plan to use the reserve: on a tiny clock the reserve itself shrinks.
    int64_t reserve = std::min(overheadMs, left / 4);
    int64_t usable = std::max<int64_t>(left - reserve, 1);
    int moves = clock.movesToGo > 0 ? std::min(clock.movesToGo, kAssumedMovesLeft) : kAssumedMovesLeft;
    // The increment arrives after this move, so it is only spent when the clock can carry it.
    int64_t inc = std::min(std::max<int64_t>(clock.incMs, 0), usable / 2);
    int64_t target = usable / moves + inc * 3 / 4;
    // The last move before a time control may use almost all of it; otherwise no single move takes
    // more than a third of what is left, whatever the iteration it is in.
    int64_t cap = clock.movesToGo == 1 ? usable * 9 / 10 : usable / 3;
    int64_t hard = std::clamp<int64_t>(target * 4, 1, std::max<int64_t>(cap, 1));
    int64_t soft = std::clamp<int64_t>(target, 1, hard);
    return MoveBudget{soft, hard};
}

}  // namespace xqengine
