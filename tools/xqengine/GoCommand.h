#pragma once
// The words of a "go" command, UCI or UCCI, turned into one request. Parsing never refuses a
// whole command: a word it does not know, or a number that is not one, is named in problems and
// left out, so the GUI still gets a move.
#include <cstdint>
#include <string>
#include <vector>

#include "TimeManager.h"

namespace xqengine {

struct GoRequest {
    bool infinite = false;         // until "stop" (UCI infinite, UCCI "depth infinite")
    bool ponder = false;           // until "ponderhit" or "stop"
    bool draw = false;             // UCCI: the opponent offers a draw
    int depth = 0;                 // 0: none given
    int64_t nodes = 0;             // 0: none given
    int64_t moveTimeMs = 0;        // 0: none given
    bool hasClock = false;         // a clock for the side to move was given
    ClockLimits clock;             // the side to move's clock
    std::vector<int> searchMoves;  // only these at the root; empty: all
};

struct GoParse {
    GoRequest request;
    std::vector<std::string> problems;  // one text per word that was not understood
};

// sideToMove: 0 red, 1 black (UCI's "w" clock belongs to red). ucciSeconds: UCCI times are in
// seconds unless the GUI switched on "usemillisec".
GoParse parseGo(const std::vector<std::string>& args, int sideToMove, bool ucciSeconds);

}  // namespace xqengine
