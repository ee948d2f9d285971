#pragma once
// A UCI engine in a child process, spoken to through two pipes: the perft oracle for the tests
// and the side-by-side partner of the bench.
#include <cstdint>
#include <map>
#include <string>
#include <sys/types.h>

namespace rulestest {

class EngineProcess {
public:
    // argv[0] is the program path. False when it cannot be started.
    bool start(const std::string& program);
    ~EngineProcess();

    bool send(const std::string& line);
    // Next output line without the newline; false at end of output or after timeoutMs.
    bool readLine(std::string& line, int timeoutMs);
    // Reads until a line starting with prefix; false on end of output or timeout.
    bool waitFor(const std::string& prefix, int timeoutMs, std::string* line = nullptr);

    // "go perft depth": per root move count (keyed by the engine's move text) and the total.
    bool perft(int depth, std::map<std::string, uint64_t>& divide, uint64_t& total, int timeoutMs);

    bool running() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string buffer_;
};

// The fairy-stockfish binary, or empty when it is not installed.
std::string findFairyStockfish();

// Fairy-stockfish writes xiangqi ranks 1..10 ("h3h10"); ICCS counts 0..9 ("h2h9").
std::string fairyToIccs(const std::string& move);

}  // namespace rulestest
