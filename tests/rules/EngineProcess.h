#pragma once
// The perft oracle for the tests and the side-by-side partner of the bench: a UCI engine in a
// child process that also answers "go perft".
#include <cstdint>
#include <map>
#include <string>

#include "UciProcess.h"

namespace rulestest {

class EngineProcess : public UciProcess {
public:
    // "go perft depth": per root move count (keyed by the engine's move text) and the total.
    bool perft(int depth, std::map<std::string, uint64_t>& divide, uint64_t& total, int timeoutMs);
};

// The fairy-stockfish binary, or empty when it is not installed.
std::string findFairyStockfish();

// Fairy-stockfish writes xiangqi ranks 1..10 ("h3h10"); ICCS counts 0..9 ("h2h9").
std::string fairyToIccs(const std::string& move);

}  // namespace rulestest
