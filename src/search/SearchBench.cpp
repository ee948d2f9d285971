#include "search/SearchBench.h"

#include <climits>
#include <memory>
#include <sstream>

#include "common/PubUtil.h"
#include "engine/core/Log.h"
#include "rules/Notation.h"
#include "rules/PositionStructMD.h"
#include "search/HeadlessPlayLayer.h"
#include "search/LevelTable.h"
#include "search/SearchEngineMaster.h"
#include "search/SearchEngineWsMD.h"

namespace {
constexpr const char* kStart = rules::kStartFen;
constexpr uint64_t kBenchSeed = 0x5EA4C4B3u;
}  // namespace

const BenchPosition kBenchPositions[] = {
    {"start", kStart, ""},
    {"screen horses", kStart, "h2e2 h9g7 h0g2 i9h9 i0h0 b9c7"},
    {"advanced rook", kStart, "h2e2 h9g7 h0g2 i9h9 i0h0 b9c7 c3c4 g6g5 h0h6 h7i7 h6g6 i7i8"},
    {"five-seven cannons", kStart, "h2e2 h9g7 h0g2 i9h9 i0h0 b9c7 g3g4 c6c5 b0a2 a6a5 b2c2 c7b5 a0a1 b7b6"},
    {"palace horses", kStart, "h2e2 b9c7 h0g2 h7f7 i0h0 h9g7 c3c4 i9h9 b0c2 g9e7"},
    {"same-direction cannons", kStart, "h2e2 h7e7 h0g2 h9g7 i0h0 i9i8 b0c2 i8d8 h0h6 b9c7"},
    {"pawn opening", kStart, "c3c4 b7c7 h2e2 c9e7 h0g2 b9a7 i0h0 a9b9"},
    {"elephant opening", kStart, "g0e2 h7d7 b0c2 h9g7 c3c4 i9h9 h0g2 b9c7"},
    {"middlegame 1", "r2ak3r/4a4/2n1b1n2/p1p1pR2p/1c4b2/2P6/P3P3P/2N2CN2/4A4/R1BAK1B2 b", ""},
    {"middlegame 2", "2rak4/9/2n1ban1r/2R1pNR2/p3P1b1p/2P2c3/P7P/2N1BC3/4A4/3AK1B2 b", ""},
    {"middlegame 3", "1r2kabnr/4a4/n1Ncb4/2p3pc1/p5P1p/2P6/P3P3P/2C1B1NC1/9/R1BAKA2R b", ""},
    {"middlegame 4", "4kab1r/4a4/4b4/2p1nN3/p4n1Cp/2P3B2/P3P3P/3c5/1rC3R2/R1BAKA3 b", ""},
    {"middlegame 5", "1nbak2nr/4a2R1/2c5b/4p3p/p5p2/2p4C1/P1P1P1P1P/4B1N2/4N4/2BAKA3 b", ""},
    {"middlegame 6", "1nbak4/4a4/4n3b/3Pp3p/p5pC1/4P4/2c3P1P/4B1N2/4N4/2BAKA3 b", ""},
    {"middlegame 7", "r1b1kab2/4a4/2n3c1n/p1p1p4/2c5p/2C3P2/P1P1P3P/4CAN2/9/RNB1KAB2 b", ""},
    {"middlegame 8", "r1bk1ab2/1R2a4/7C1/p8/c1p1n3p/6P2/c1P5P/4C1N1B/4A4/2B1KA3 b", ""},
    {"endgame 1", "4k4/9/1nr2a3/8n/pP6R/3N1cN2/P7P/4BC3/4A4/3AK1B2 b", ""},
    {"endgame 2", "4kab2/4ar3/4b4/2p1n4/8p/CC4B2/P3n3P/R8/1N2A4/2B1KA3 b", ""},
    {"endgame 3", "4kab2/4a4/b6n1/4P4/3NP1p1p/C8/1n4c1P/4B4/1N2A4/2BAK4 b", ""},
    {"endgame 4", "2b1kabC1/4C4/5n3/p8/c1N5p/c5P2/2p5P/8B/9/2BAKA3 b", ""},
};
const int kBenchPositionCount = static_cast<int>(sizeof(kBenchPositions) / sizeof(kBenchPositions[0]));

BenchResult runSearchBench(int level, int depth, const std::function<void(const std::string&)>& line,
                           const std::function<void(const BenchPositionResult&)>& each, HeadlessPlayLayer* stopLayer) {
    BenchResult result;
    if (!isEngineLevel(level)) return result;
    result.depth = depth > 0 ? depth : kLevelTable[level].maxDepth;
    PositionStructMD pos;
    HeadlessPlayLayer ownLayer;
    HeadlessPlayLayer& layer = stopLayer ? *stopLayer : ownLayer;
    for (int i = 0; i < kBenchPositionCount; ++i) {
        if (layer.stop.load()) break;
        const BenchPosition& bp = kBenchPositions[i];
        std::string error;
        if (!rules::loadFen(pos, bp.fen, &error)) {
            QE_LOGE("bench: position %d: %s", i + 1, error.c_str());
            continue;
        }
        std::istringstream moves(bp.moves);
        std::string text;
        bool ok = true;
        while (ok && moves >> text) {
            int mv = rules::parseIccs(text);
            ok = mv != 0 && pos.LegalMove(mv) && pos.MakeMove(mv);
        }
        if (!ok) {
            QE_LOGE("bench: position %d: illegal move %s", i + 1, text.c_str());
            continue;
        }
        // The master strength keeps its table from search to search: each position starts clean so
        // its count does not depend on what ran before.
        if (kLevelTable[level].kind == SearchKind::Master) SearchEngineMaster::clearTable();
        std::unique_ptr<SearchEngineWsMD> engine = createSearchEngine(level);
        engine->setPositionStruct(&pos);
        engine->setPlayWSLayer(&layer);
        engine->setBookEnabled(false);
        engine->setMaxDepth(result.depth);
        engine->setRandomSeed(kBenchSeed);
        g_iTime_out = INT_MAX;
        int64_t t0 = PUB_GetCurrentTimeMS();
        engine->setStartTime(t0);
        engine->SearchMain();
        int64_t ms = PUB_GetCurrentTimeMS() - t0;
        result.nodes += engine->getNodes();
        result.elapsedMs += ms;
        ++result.positions;
        if (line) {
            line("info string bench " + std::to_string(i + 1) + " " + bp.name + " nodes " +
                 std::to_string(engine->getNodes()) + " time " + std::to_string(ms) + " bestmove " +
                 rules::toIccs(Search.mvResult));
        }
        if (each) each(BenchPositionResult{i, engine->getNodes(), ms, Search.mvResult, engine->getRootScore()});
    }
    return result;
}
