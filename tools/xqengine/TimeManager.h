#pragma once
// How long one move may take, from the clock a GUI reports. Pure arithmetic so the table of cases
// in the tests can pin it down.
#include <cstdint>

namespace xqengine {

struct ClockLimits {
    int64_t timeMs = -1;  // time left on the mover's clock; negative: no clock given
    int64_t incMs = 0;    // added after each move
    int movesToGo = 0;    // moves until the next time control; 0: the rest of the game
};

struct MoveBudget {
    int64_t softMs;  // no new iteration is started after this
    int64_t hardMs;  // the search is stopped here, mid-iteration if need be
};

// The GUI measures from the moment it sends "go"; this much is kept back for the pipe, the
// process being scheduled and the answer being read.
constexpr int64_t kDefaultMoveOverheadMs = 30;

MoveBudget planMove(const ClockLimits& clock, int64_t overheadMs = kDefaultMoveOverheadMs);

}  // namespace xqengine
