// Searches on a worker thread, stopped at random moments: the worker returns, reports no move,
// and leaves the position exactly as it found it. Run under TSan as well.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <memory>
#include <random>
#include <thread>

#include "SearchTestUtil.h"
#include "search/HeadlessPlayLayer.h"
#include "search/LevelTable.h"
#include "search/SearchEngineWsMD.h"

namespace {

TEST(SearchThreads, StopAtRandomMoments) {
    std::mt19937 rng(12345);
    for (int round = 0; round < 21; ++round) {
        int level = 1 + round % 7;
        PositionStructMD pos;
        pos.Startup(nullptr);
        searchtest::playIccs(pos, {"h2e2", "h9g7", "h0g2", "i9h9"});
        PositionStructMD before;
        before.savePrePosStruct(&pos);
        HeadlessPlayLayer layer;
        std::unique_ptr<SearchEngineWsMD> engine = createSearchEngine(level);
        engine->setPositionStruct(&pos);
        engine->setPlayWSLayer(&layer);
        engine->setBookEnabled(false);
        // Only the stop request can end this search.
        engine->setMaxDepth(LIMIT_DEPTH - 1);
        g_iTime_out = INT_MAX;

        std::thread worker([&] { engine->ResponseMove(); });
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 20000));
        layer.stop = true;
        worker.join();

        EXPECT_FALSE(layer.cmputerMove) << level;
        EXPECT_EQ(0, std::memcmp(before.ucpcSquares, pos.ucpcSquares, sizeof(pos.ucpcSquares))) << level;
        EXPECT_EQ(before.zobrist, pos.zobrist) << level;
        EXPECT_EQ(before.moveNum, pos.moveNum) << level;
        EXPECT_EQ(before.side, pos.side) << level;
        EXPECT_EQ(0, pos.distance) << level;
    }
}

TEST(SearchThreads, FinishedSearchIsHandedOver) {
    PositionStructMD pos;
    pos.Startup(nullptr);
    HeadlessPlayLayer layer;
    std::unique_ptr<SearchEngineWsMD> engine = createSearchEngine(5);
    engine->setPositionStruct(&pos);
    engine->setPlayWSLayer(&layer);
    engine->setBookEnabled(false);
    engine->setMaxDepth(3);
    std::thread worker([&] { engine->ResponseMove(); });
    // The interface thread polls the ready flag the way the play layer does each frame.
    while (!layer.cmputerMove.load(std::memory_order_acquire))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    int mv = engine->getLastMove();
    EXPECT_TRUE(layer.roles[0].finishSearch);
    EXPECT_TRUE(layer.roles[0].moving);
    worker.join();
    EXPECT_TRUE(pos.LegalMove(mv));
}

}  // namespace
