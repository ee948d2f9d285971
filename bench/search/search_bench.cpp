// Search speed on the bench suite: for each level, the time to complete the level's depth limit
// per position (book off, no time limit), and the level-7 node rate against fairy-stockfish
// searching the same positions with "go depth" on one thread.
//
//   bench_search [--levels 1-7] [--fairy PATH] [--fairy-depth N]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "UciProcess.h"
#include "engine/core/Log.h"
#include "rules/Notation.h"
#include "rules/PositionStructMD.h"
#include "search/LevelTable.h"
#include "search/SearchBench.h"

namespace {

struct FairyFigures {
    bool ok = false;
    int64_t nodes = 0;
    int64_t ms = 0;
};

std::string fenOf(const BenchPosition& bp) {
    PositionStructMD pos;
    rules::loadFen(pos, bp.fen, nullptr);
    std::istringstream moves(bp.moves);
    std::string text;
    while (moves >> text) pos.MakeMove(rules::parseIccs(text));
    return rules::toFen(pos);
}

FairyFigures runFairy(const std::string& path, int depth) {
    FairyFigures f;
    UciProcess p;
    std::string line;
    if (!p.start(path)) return f;
    p.send("uci");
    if (!p.waitFor("uciok", line, 10000)) return f;
    p.send("setoption name UCI_Variant value xiangqi");
    p.send("setoption name Threads value 1");
    for (int i = 0; i < kBenchPositionCount; ++i) {
        p.send("ucinewgame");
        p.send("isready");
        if (!p.waitFor("readyok", line, 10000)) return f;
        p.send("position fen " + fenOf(kBenchPositions[i]));
        p.send("go depth " + std::to_string(depth));
        int64_t nodes = 0, ms = 0;
        for (;;) {
            if (!p.readLine(line, 600000)) return f;
            if (line.rfind("bestmove", 0) == 0) break;
            std::istringstream in(line);
            std::string w;
            while (in >> w) {
                if (w == "nodes") in >> nodes;
                else if (w == "time") in >> ms;
            }
        }
        f.nodes += nodes;
        f.ms += ms;
    }
    f.ok = true;
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    int firstLevel = 1, lastLevel = 7, fairyDepth = 14;
    std::string fairy = "/usr/games/fairy-stockfish";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--levels" && i + 1 < argc) {
            std::string r = argv[++i];
            size_t dash = r.find('-');
            firstLevel = std::atoi(r.c_str());
            lastLevel = dash == std::string::npos ? firstLevel : std::atoi(r.c_str() + dash + 1);
        } else if (a == "--fairy" && i + 1 < argc) {
            fairy = argv[++i];
        } else if (a == "--fairy-depth" && i + 1 < argc) {
            fairyDepth = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: bench_search [--levels A-B] [--fairy PATH|none] [--fairy-depth N]\n");
            return 2;
        }
    }
    // The bench runs with the book off; a missing book is not worth a line per position.
    qe::setLogLevel(qe::LogLevel::Error);
    firstLevel = std::max(firstLevel, MIN_LEVEL);
    lastLevel = std::min(lastLevel, MAX_LEVEL);
    std::printf("%-5s %5s %12s %10s %10s %10s %10s\n", "level", "depth", "nodes", "median ms", "max ms", "total ms",
                "nps");
    int64_t level7Nodes = 0, level7Ms = 0;
    for (int level = firstLevel; level <= lastLevel; ++level) {
        std::vector<int64_t> times;
        BenchResult r =
            runSearchBench(level, 0, {}, [&](const BenchPositionResult& p) { times.push_back(p.elapsedMs); });
        std::sort(times.begin(), times.end());
        double median = times.empty()
                            ? 0
                            : (times.size() % 2 ? times[times.size() / 2]
                                                : (times[times.size() / 2 - 1] + times[times.size() / 2]) / 2.0);
        std::printf("%-5d %5d %12lld %10.1f %10lld %10lld %10lld\n", level, r.depth, static_cast<long long>(r.nodes),
                    median, static_cast<long long>(times.empty() ? 0 : times.back()),
                    static_cast<long long>(r.elapsedMs),
                    static_cast<long long>(r.nodes * 1000 / std::max<int64_t>(r.elapsedMs, 1)));
        std::fflush(stdout);
        if (level == 7) {
            level7Nodes = r.nodes;
            level7Ms = r.elapsedMs;
        }
    }
    if (fairy != "none" && level7Ms > 0) {
        FairyFigures f = runFairy(fairy, fairyDepth);
        if (!f.ok) {
            std::printf("fairy-stockfish: could not run %s\n", fairy.c_str());
            return 1;
        }
        double ours = level7Nodes * 1000.0 / std::max<int64_t>(level7Ms, 1);
        double theirs = f.nodes * 1000.0 / std::max<int64_t>(f.ms, 1);
        std::printf("fairy-stockfish depth %d: nodes %lld time %lld ms nps %.0f\n", fairyDepth,
                    static_cast<long long>(f.nodes), static_cast<long long>(f.ms), theirs);
        std::printf("level 7 nps / fairy-stockfish nps = %.2f\n", ours / std::max(theirs, 1.0));
    }
    return 0;
}
