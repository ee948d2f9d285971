#pragma once
// The perft oracle for the tests and the side-by-side partner of the bench: a UCI engine in a
// child process that also answers "go perft".
#include <cstdint>
#include <map>
#include <string>

#include "UciProcess.h"

namespace qelvar_test {

class PerftPeer : public UciProcess {
public:
    // Starts the engine at `path` and waits until it is ready; `xiangqi` also picks the variant
    // and one thread, as fairy-stockfish needs.
    bool startEngine(const std::string& path, bool xiangqi);
    // "go perft depth": per root move count (keyed by the engine's move text) and the total.
    bool perft(int depth, std::map<std::string, uint64_t>& divide, uint64_t& total, int timeoutMs);
};

// The fairy-stockfish binary, or empty when it is not installed.
std::string findFairyStockfish();

// Fairy-stockfish writes xiangqi ranks 1..10 ("h3h10"); ICCS counts 0..9 ("h2h9").
std::string fairyToIccs(const std::string& move);

}  // namespace qelvar_test
