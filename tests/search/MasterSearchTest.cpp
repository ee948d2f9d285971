// The master strength where the answer is known: the shortest mates (lengths confirmed with
// fairy-stockfish), legal answers from many positions under tight limits, and the table kept
// from one search to the next.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "SearchTestUtil.h"
#include "rules/PositionStructMD.h"
#include "rules/PositionTables.h"
#include "search/HeadlessPlayLayer.h"
#include "search/LevelTable.h"
#include "search/MasterEval.h"
#include "search/SearchEngineMaster.h"
#include "search/SearchState.h"

using searchtest::loadFen;

namespace {

struct Master {
    explicit Master(const char* fen) {
        loadFen(pos, fen);
        engine = createSearchEngine(MASTER_LEVEL);
        engine->setPositionStruct(&pos);
        engine->setPlayWSLayer(&layer);
        engine->setBookEnabled(false);
        engine->setRandomSeed(1);
        layer.sideToMove = pos.side;
    }
    PositionStructMD pos;
    HeadlessPlayLayer layer;
    std::unique_ptr<SearchEngineWsMD> engine;
};

TEST(MasterSearch, FindsTheShortestMate) {
    struct Case {
        const char* fen;
        int plies;  // to mate, with best defence
    } cases[] = {
        {"4k4/R8/9/9/9/9/9/9/9/3K4R w", 1},
        // A quick check with one rook mates only in three; confining with the other mates in two.
        {"4k4/9/9/9/9/9/9/9/9/R2K4R w", 3},
    };
    for (const Case& c : cases) {
        SearchEngineMaster::clearTable();
        Master m(c.fen);
        m.engine->setMaxDepth(8);
        m.engine->ResponseMove();
        EXPECT_EQ(m.engine->getRootScore(), MATE_SCORE - c.plies) << c.fen;
        int mv = m.engine->getLastMove();
        ASSERT_TRUE(m.pos.LegalMove(mv) && m.pos.MakeMove(mv)) << c.fen;
        if (c.plies == 1) {
            EXPECT_TRUE(m.pos.IsMate()) << c.fen;
        }
    }
}

// Positions reached by random legal walks from the start, searched to a small depth and with a
// node-sized time budget: every answer is a legal move of the position, which is left as found.
TEST(MasterSearch, AnswersWithALegalMoveEverywhere) {
    uint64_t state = 12345;
    auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33);
    };
    for (int game = 0; game < 40; ++game) {
        Master m("rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w");
        int plies = static_cast<int>(next() % 60);
        for (int p = 0; p < plies; ++p) {
            int mvs[rules::kMoveBufferSize];
            int n = m.pos.GenerateMoves(mvs, 0);
            int legal[rules::kMoveBufferSize];
            int count = 0;
            for (int i = 0; i < n; ++i) {
                if (m.pos.MakeMove(mvs[i])) {
                    m.pos.UndoMakeMove();
                    legal[count++] = mvs[i];
                }
            }
            if (count == 0) break;
            m.pos.MakeMove(legal[next() % count]);
        }
        m.layer.sideToMove = m.pos.side;
        PositionStructMD before;
        before.savePrePosStruct(&m.pos);
        m.engine->setMaxDepth(1 + static_cast<int>(next() % 6));
        m.engine->ResponseMove();
        EXPECT_EQ(before.zobrist.lock1, m.pos.zobrist.lock1) << game;
        EXPECT_EQ(before.moveNum, m.pos.moveNum) << game;
        int mv = m.engine->getLastMove();
        if (m.pos.IsMate()) {
            EXPECT_EQ(mv, 0) << game;
            continue;
        }
        ASSERT_TRUE(m.pos.LegalMove(mv)) << game;
        EXPECT_TRUE(m.pos.MakeMove(mv)) << game;
    }
}

// What one search learns, the next one starts from: the same search again needs far fewer
// nodes, and a cleared table brings the first count back.
TEST(MasterSearch, TheTableOutlivesTheSearch) {
    const char* middlegame = "r1bakab1r/9/1cn3nc1/p1p1p1p1p/9/9/P1P1P1P1P/1CN3NC1/9/R1BAKAB1R w";
    auto nodesOfSearch = [&] {
        Master m(middlegame);
        m.engine->setMaxDepth(7);
        m.engine->ResponseMove();
        return m.engine->getNodes();
    };
    SearchEngineMaster::clearTable();
    int64_t first = nodesOfSearch();
    int64_t again = nodesOfSearch();
    EXPECT_LT(again * 2, first);
    SearchEngineMaster::clearTable();
    EXPECT_EQ(nodesOfSearch(), first);
}

// The evaluation knows no colour: a position and its colour-swapped, half-turned twin score the
// same for the side to move, with every term switched on.
TEST(MasterEval, ScoresBothColoursAlike) {
    const master::EvalWeights saved = master::g_evalWeights;
    for (const master::EvalWeightName& w : master::kEvalWeightNames) master::setEvalWeight(w.name, 7);
    const char* fens[] = {
        "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w",
        "r1bakab1r/9/1cn3nc1/p1p1p1p1p/9/9/P1P1P1P1P/1CN3NC1/9/R1BAKAB1R b",
        "2b1kabC1/4C4/5n3/p8/c1N5p/c5P2/2p5P/8B/9/2BAKA3 b",
        "3k5/4P4/9/9/2C6/9/9/9/4A4/3AK4 w",
    };
    for (const char* fen : fens) {
        PositionStructMD pos, twin;
        loadFen(pos, fen);
        twin.ClearBoard();
        for (int sq = 0; sq < 256; ++sq) {
            int pc = pos.ucpcSquares[sq];
            if (pc != 0) twin.AddPiece(rules::flipSquare(sq), pc ^ 24);
        }
        if (pos.side == 0) twin.ChangeSide();
        twin.SetIrrev();
        EXPECT_EQ(master::evaluate(pos), master::evaluate(twin)) << fen;
    }
    master::g_evalWeights = saved;
}

}  // namespace
