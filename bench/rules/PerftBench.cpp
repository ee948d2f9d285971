// Perft speed of xqengine against fairy-stockfish, side by side in one run: perft 5 from the
// start position and perft 4 on a six-position middlegame suite, each engine in its own process
// answering "go perft" on the same positions. The short middlegame runs are repeated and the
// best time of each engine kept, so a busy machine disturbs the figures less. Prints nodes per
// second per position, for the middlegame suite and in total, and the ratios.
//
//   rules_perft_bench [--xqengine PATH] [--fairy PATH] [--quick] [--repeat N]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/support/PerftPeer.h"

namespace {

struct BenchPosition {
    const char* name;
    const char* fen;
    int depth;
};

const BenchPosition kSuite[] = {
    {"start", "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1", 5},
    {"middlegame 1", "2bakab2/8r/8n/nrp1p1p1p/p8/1c6P/P1PCP1P2/R2AB1CcN/9/1NB1KA2R w - - 0 1", 4},
    {"middlegame 2", "rnb2ab1r/4k3n/9/p3p1p1p/1RpC3P1/4P4/c1P3P2/4B4/2c3N2/1NBAKAR2 b - - 0 1", 4},
    {"middlegame 3", "rn2kabn1/1c2a1C2/4b4/2p3p1p/p1P1p4/P5B1c/2R1P1P2/C7N/4K4/1N1A1A1R1 b - - 0 1", 4},
    {"middlegame 4", "rnbakabnr/c8/9/p1p1p1p2/c3P3p/2P4CP/P5P2/4C4/9/RNBAKABNR b - - 0 1", 4},
    {"middlegame 5", "1nbakabn1/8r/rc7/p1p3p1p/4p4/5cP2/P1P1P3P/B2A5/2R5N/1N1CKAB1R w - - 0 1", 4},
    {"middlegame 6", "r1bakab2/6r2/n7n/p1pCp1pcp/9/1c7/P1P1P1P1P/B3K3C/1R7/RNBA1A1N1 w - - 0 1", 4},
};

struct Timing {
    uint64_t nodes = 0;
    double seconds = 0;
};

bool runPerft(qelvar_test::PerftPeer& engine, const BenchPosition& p, int depth, Timing& t) {
    if (!engine.send(std::string("position fen ") + p.fen) || !engine.send("isready") ||
        !engine.waitFor("readyok", 30000)) {
        return false;
    }
    std::map<std::string, uint64_t> divide;
    auto start = std::chrono::steady_clock::now();
    uint64_t total = 0;
    if (!engine.perft(depth, divide, total, 600000)) return false;
    t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    t.nodes = total;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string xq = XQENGINE_PATH;
    std::string fairy = qelvar_test::findFairyStockfish();
    bool quick = false;
    int repeat = 3;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--repeat") && i + 1 < argc) {
            repeat = std::atoi(argv[++i]);
            if (repeat < 1) repeat = 1;
            continue;
        }
        if (!std::strcmp(argv[i], "--xqengine") && i + 1 < argc) xq = argv[++i];
        else if (!std::strcmp(argv[i], "--fairy") && i + 1 < argc) fairy = argv[++i];
        else if (!std::strcmp(argv[i], "--quick")) quick = true;
    }
    if (fairy.empty()) {
        std::fprintf(stderr, "fairy-stockfish not found (scripts/deps.sh installs it)\n");
        return 2;
    }
    qelvar_test::PerftPeer ours, theirs;
    if (!ours.startEngine(xq, false)) {
        std::fprintf(stderr, "cannot start %s\n", xq.c_str());
        return 2;
    }
    if (!theirs.startEngine(fairy, true)) {
        std::fprintf(stderr, "cannot start %s\n", fairy.c_str());
        return 2;
    }

    std::printf("%-14s %5s %12s %12s %12s %7s\n", "position", "depth", "nodes", "xqengine nps", "fairy nps", "ratio");
    Timing sumOurs, sumTheirs, midOurs, midTheirs;
    bool agree = true;
    for (const BenchPosition& p : kSuite) {
        int depth = quick ? p.depth - 1 : p.depth;
        Timing a, b;
        int runs = &p == kSuite ? 1 : repeat;
        for (int run = 0; run < runs; ++run) {
            Timing ra, rb;
            // Alternate which engine runs first so neither always gets the quieter moment.
            bool oursFirst = run % 2 == 0;
            bool ok = oursFirst ? runPerft(ours, p, depth, ra) && runPerft(theirs, p, depth, rb)
                                : runPerft(theirs, p, depth, rb) && runPerft(ours, p, depth, ra);
            if (!ok) {
                std::fprintf(stderr, "%s: no perft answer\n", p.name);
                return 2;
            }
            if (run == 0 || ra.seconds < a.seconds) a = ra;
            if (run == 0 || rb.seconds < b.seconds) b = rb;
        }
        if (&p != kSuite) {
            midOurs.nodes += a.nodes;
            midOurs.seconds += a.seconds;
            midTheirs.nodes += b.nodes;
            midTheirs.seconds += b.seconds;
        }
        if (a.nodes != b.nodes) agree = false;
        if (!quick && &p == kSuite && a.nodes != 133312995ull) agree = false;  // the known anchor
        std::printf("%-14s %5d %12llu %12.0f %12.0f %7.2f%s\n", p.name, depth, static_cast<unsigned long long>(a.nodes),
                    a.nodes / a.seconds, b.nodes / b.seconds, (a.nodes / a.seconds) / (b.nodes / b.seconds),
                    a.nodes == b.nodes ? "" : "  COUNTS DIFFER");
        sumOurs.nodes += a.nodes;
        sumOurs.seconds += a.seconds;
        sumTheirs.nodes += b.nodes;
        sumTheirs.seconds += b.seconds;
    }
    double midOursNps = midOurs.nodes / midOurs.seconds, midTheirsNps = midTheirs.nodes / midTheirs.seconds;
    std::printf("%-14s %5s %12llu %12.0f %12.0f %7.2f\n", "middlegames", "",
                static_cast<unsigned long long>(midOurs.nodes), midOursNps, midTheirsNps, midOursNps / midTheirsNps);
    double oursNps = sumOurs.nodes / sumOurs.seconds, theirsNps = sumTheirs.nodes / sumTheirs.seconds;
    std::printf("%-14s %5s %12llu %12.0f %12.0f %7.2f\n", "total", "", static_cast<unsigned long long>(sumOurs.nodes),
                oursNps, theirsNps, oursNps / theirsNps);
    return agree ? 0 : 1;
}
