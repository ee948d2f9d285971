#include "tests/support/PerftPeer.h"

#include <unistd.h>

#include <cstdlib>

namespace qelvar_test {

bool PerftPeer::startEngine(const std::string& path, bool xiangqi) {
    if (!start(path) || !send("uci") || !waitFor("uciok", 10000)) return false;
    if (xiangqi) {
        send("setoption name UCI_Variant value xiangqi");
        send("setoption name Threads value 1");
    }
    return send("isready") && waitFor("readyok", 10000);
}

bool PerftPeer::perft(int depth, std::map<std::string, uint64_t>& divide, uint64_t& total, int timeoutMs) {
    divide.clear();
    total = 0;
    if (!send("go perft " + std::to_string(depth))) return false;
    std::string line;
    while (readLine(line, timeoutMs)) {
        if (line.rfind("Nodes searched:", 0) == 0) {
            total = std::strtoull(line.c_str() + 15, nullptr, 10);
            return true;
        }
        size_t colon = line.find(": ");
        if (colon == std::string::npos || colon < 4 || colon > 6) continue;
        divide[line.substr(0, colon)] = std::strtoull(line.c_str() + colon + 2, nullptr, 10);
    }
    return false;
}

std::string findFairyStockfish() {
    if (const char* env = std::getenv("FAIRY_STOCKFISH")) {
        if (access(env, X_OK) == 0) return env;
    }
    for (const char* path :
         {"/usr/games/fairy-stockfish", "/usr/bin/fairy-stockfish", "/usr/local/bin/fairy-stockfish"}) {
        if (access(path, X_OK) == 0) return path;
    }
    return {};
}

std::string fairyToIccs(const std::string& move) {
    std::string out;
    size_t i = 0;
    while (i < move.size()) {
        char file = move[i++];
        size_t start = i;
        while (i < move.size() && move[i] >= '0' && move[i] <= '9') ++i;
        int rank = std::atoi(move.substr(start, i - start).c_str()) - 1;
        if (rank < 0 || rank > 9) return {};
        out += file;
        out += static_cast<char>('0' + rank);
    }
    return out;
}

}  // namespace qelvar_test
