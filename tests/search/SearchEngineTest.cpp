// The engines' answers in positions where the right one is known, the level wiring, the table's
// mate-distance bookkeeping and the board-touch handling.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <typeinfo>

#include "SearchTestUtil.h"
#include "search/HeadlessPlayLayer.h"
#include "search/LevelTable.h"
#include "search/SearchEngineMaster.h"
#include "search/SearchEngineWs.h"
#include "search/SearchEngineWsAD.h"
#include "search/SearchEngineWsMD.h"
#include "search/SearchEngineWsSP.h"

using searchtest::iccs;
using searchtest::loadFen;

namespace {

// Red mates at once with the rook to i9; black has no other defence.
constexpr const char* kMateInOne = "4k4/R8/9/9/9/9/9/9/9/3K4R w";
// The same position after the mate: black to move has nothing.
constexpr const char* kMated = "4k3R/R8/9/9/9/9/9/9/9/3K5 b";
// Black is in check and only the rook capture on e5 saves the king.
constexpr const char* kSingleReply = "4k4/9/9/9/r3R4/9/9/9/5R3/3K5 b";

struct Wired {
    explicit Wired(int level, const char* fen = nullptr) {
        if (fen) loadFen(pos, fen);
        else pos.Startup(nullptr);
        engine = createSearchEngine(level);
        engine->setPositionStruct(&pos);
        engine->setPlayWSLayer(&layer);
        engine->setBookEnabled(false);
        layer.sideToMove = pos.side;
    }
    PositionStructMD pos;
    HeadlessPlayLayer layer;
    std::unique_ptr<SearchEngineWsMD> engine;
};

class SearchLevels : public ::testing::TestWithParam<int> {};

TEST_P(SearchLevels, NoLegalMoveLeavesNoAnswer) {
    Wired w(GetParam(), kMated);
    w.engine->ResponseMove();
    EXPECT_EQ(Search.mvResult, 0);
    EXPECT_EQ(w.engine->getLastMove(), 0);
    EXPECT_TRUE(w.layer.cmputerMove);
}

TEST_P(SearchLevels, SearchLeavesPositionUntouched) {
    Wired w(GetParam());
    PositionStructMD before;
    before.savePrePosStruct(&w.pos);
    w.engine->setMaxDepth(3);
    w.engine->ResponseMove();
    EXPECT_EQ(0, std::memcmp(before.ucpcSquares, w.pos.ucpcSquares, sizeof(w.pos.ucpcSquares)));
    EXPECT_EQ(before.zobrist.lock1, w.pos.zobrist.lock1);
    EXPECT_EQ(before.moveNum, w.pos.moveNum);
    EXPECT_EQ(0, w.pos.distance);
    EXPECT_TRUE(w.pos.LegalMove(w.engine->getLastMove()));
}

INSTANTIATE_TEST_SUITE_P(AllLevels, SearchLevels, ::testing::Range(MIN_LEVEL, MASTER_LEVEL + 1));

class SearchLevelsWithQuiescence : public ::testing::TestWithParam<int> {};

TEST_P(SearchLevelsWithQuiescence, MateInOneFoundAtDepthOne) {
    Wired w(GetParam(), kMateInOne);
    w.engine->ResponseMove();
    EXPECT_EQ(w.engine->getCompletedDepth(), 1);
    EXPECT_EQ(w.engine->getRootScore(), MATE_SCORE - 1);
    int mv = w.engine->getLastMove();
    ASSERT_TRUE(w.pos.MakeMove(mv));
    EXPECT_TRUE(w.pos.IsMate());
}

INSTANTIATE_TEST_SUITE_P(Levels3To7, SearchLevelsWithQuiescence, ::testing::Range(3, 8));

TEST(SearchLevelTable, EachLevelBuildsItsEngineDepthAndBudget) {
    // The strength levels as the player knows them: engine, depth and thinking time.
    struct Expected {
        int level;
        SearchKind kind;
        int depth;
        int budgetMs;
    };
    const Expected levels[] = {
        {1, SearchKind::Plain, 3, 7000},    {2, SearchKind::Plain, 4, 7000},
        {3, SearchKind::NullMove, 5, 7000}, {4, SearchKind::Hash, 6, 7000},
        {5, SearchKind::Hash, 7, 10000},    {6, SearchKind::Pvs, 8, 15000},
        {7, SearchKind::Pvs, 8, 20000},     {MASTER_LEVEL, SearchKind::Master, 60, 10000},
    };
    for (const Expected& x : levels) {
        g_iTime_out = -1;
        std::unique_ptr<SearchEngineWsMD> e = createSearchEngine(x.level);
        ASSERT_TRUE(e) << x.level;
        EXPECT_EQ(e->getMaxDepth(), x.depth) << x.level;
        EXPECT_EQ(g_iTime_out.load(), x.budgetMs) << x.level;
        bool kindMatches = false;
        const SearchEngineWsMD& engine = *e;
        switch (x.kind) {
            case SearchKind::Plain: kindMatches = dynamic_cast<SearchEngineWs*>(e.get()) != nullptr; break;
            case SearchKind::NullMove: kindMatches = typeid(engine) == typeid(SearchEngineWsMD); break;
            case SearchKind::Hash: kindMatches = typeid(engine) == typeid(SearchEngineWsAD); break;
            case SearchKind::Pvs: kindMatches = dynamic_cast<SearchEngineWsSP*>(e.get()) != nullptr; break;
            case SearchKind::Master: kindMatches = dynamic_cast<SearchEngineMaster*>(e.get()) != nullptr; break;
        }
        EXPECT_TRUE(kindMatches) << x.level;
    }
    EXPECT_EQ(createSearchEngine(0), nullptr);
    EXPECT_EQ(createSearchEngine(MASTER_LEVEL + 1), nullptr);
    // A class built with a level it does not play leaves depth and budget alone.
    g_iTime_out = 1234;
    SearchEngineWsAD other(6);
    EXPECT_EQ(other.getMaxDepth(), 0);
    EXPECT_EQ(g_iTime_out.load(), 1234);
}

TEST(SearchStrongLevels, SingleLegalReplyIsPlayedWithoutSearching) {
    for (int level : {6, 7}) {
        Wired w(level, kSingleReply);
        w.engine->ResponseMove();
        EXPECT_EQ(w.engine->getLastMove(), iccs("a5e5")) << level;
        EXPECT_EQ(w.engine->getNodes(), 0) << level;
    }
}

TEST(SearchWeakLevels, DropToDepthTwoAfterTheTenthMove) {
    struct Case {
        int level, curStep, expectedDepth;
    } cases[] = {{1, 9, 3}, {1, 10, 2}, {2, 9, 4}, {2, 10, 2}};
    for (const Case& c : cases) {
        Wired w(c.level);
        w.layer.roles[0].curStep = c.curStep;
        w.engine->ResponseMove();
        EXPECT_EQ(w.engine->getMaxDepth(), c.expectedDepth) << c.level << " step " << c.curStep;
        EXPECT_EQ(w.engine->getCompletedDepth(), c.expectedDepth);
    }
}

TEST(SearchStop, StopRequestLeavesNoMove) {
    for (int level = MIN_LEVEL; level <= MASTER_LEVEL; ++level) {
        Wired w(level);
        w.layer.stop = true;
        w.engine->ResponseMove();
        EXPECT_FALSE(w.layer.cmputerMove) << level;
        EXPECT_FALSE(w.layer.roles[0].finishSearch) << level;
    }
}

// Mate scores are stored relative to the storing node, so a hit at another ply distance still
// reports the mate at the right distance from the root.
template <typename Engine>
void checkMateDistance(int level) {
    Wired w(level);
    auto* e = static_cast<Engine*>(w.engine.get());
    std::memset(Search.hashTable, 0, sizeof(Search.hashTable));
    struct Case {
        int storeDistance, value, probeDistance, expected;
    } cases[] = {
        {3, MATE_SCORE - 5, 7, MATE_SCORE - 9},        // mating in 2 plies from the node
        {3, -(MATE_SCORE - 5), 7, -(MATE_SCORE - 9)},  // mated in 2 plies from the node
        {6, MATE_SCORE - 8, 2, MATE_SCORE - 4},
    };
    for (const Case& c : cases) {
        w.pos.distance = c.storeDistance;
        e->RecordHash(HASH_PV, c.value, 2, iccs("h2e2"));
        w.pos.distance = c.probeDistance;
        int mv = 0;
        // Deeper than the stored depth: a mate score is used anyway.
        EXPECT_EQ(e->ProbeHash(-MATE_SCORE, MATE_SCORE, 9, mv), c.expected) << level;
        EXPECT_EQ(mv, iccs("h2e2"));
    }
    // An ordinary score from a shallower search is not used, but its move is.
    w.pos.distance = 1;
    e->RecordHash(HASH_PV, 35, 2, iccs("b2e2"));
    int mv = 0;
    EXPECT_EQ(e->ProbeHash(-MATE_SCORE, MATE_SCORE, 3, mv), -MATE_SCORE);
    EXPECT_EQ(mv, iccs("b2e2"));
    EXPECT_EQ(e->ProbeHash(-MATE_SCORE, MATE_SCORE, 2, mv), 35);
    // Bounds only answer outside the window.
    e->RecordHash(HASH_BETA, 50, 4, iccs("b2e2"));
    EXPECT_EQ(e->ProbeHash(0, 40, 4, mv), 50);
    EXPECT_EQ(e->ProbeHash(0, 60, 4, mv), -MATE_SCORE);
    w.pos.distance = 0;
}

TEST(SearchHash, MateScoresKeepTheirDistance) {
    checkMateDistance<SearchEngineWsAD>(5);
    checkMateDistance<SearchEngineWsSP>(7);
}

TEST(SearchHash, StrongLevelsIgnoreScoresJustBelowMate) {
    Wired w(7);
    auto* e = static_cast<SearchEngineWsSP*>(w.engine.get());
    w.pos.distance = 0;
    e->RecordHash(HASH_PV, 9850, 5, iccs("h2e2"));
    int mv = 0;
    EXPECT_EQ(e->ProbeHash(-MATE_SCORE, MATE_SCORE, 1, mv), -MATE_SCORE);
    EXPECT_EQ(mv, iccs("h2e2"));
}

// ---------------------------------------------------------------------------------------------
// Board touches

TEST(ClickSquare, SelectsMovesAndWarns) {
    Wired w(3);
    HeadlessPlayLayer& l = w.layer;
    auto sq = [](const char* name) { return iccs(std::string(name) + "a0") & 255; };
    // Own piece: selected and raised; another own piece re-selects.
    w.engine->ClickSquare(sq("h2"));
    EXPECT_EQ(w.engine->getSelectedSquare(), sq("h2"));
    EXPECT_EQ(l.raisedSquare, sq("h2"));
    w.engine->ClickSquare(sq("b0"));
    EXPECT_EQ(w.engine->getSelectedSquare(), sq("b0"));
    // Unreachable square and a square outside the board: ignored.
    w.engine->ClickSquare(sq("b5"));
    w.engine->ClickSquare(0x3C);
    EXPECT_EQ(l.animatedMove, 0);
    EXPECT_EQ(w.engine->getLastMove(), 0);
    // A legal destination: the move is animated, the position itself is not changed yet.
    w.engine->ClickSquare(sq("c2"));
    EXPECT_EQ(l.animatedMove, iccs("b0c2"));
    EXPECT_EQ(w.engine->getLastMove(), iccs("b0c2"));
    EXPECT_FALSE(l.touched);
    EXPECT_FALSE(l.roles[0].moveDone);
    EXPECT_TRUE(l.roles[0].moving);
    EXPECT_EQ(w.pos.ucpcSquares[sq("b0")], 11);
    EXPECT_EQ(w.pos.moveNum, 1);
    EXPECT_EQ(l.checkWarnings, 0);
}

TEST(ClickSquare, MoveIntoCheckIsRefusedWithoutTheCheckWarning) {
    // The red rook on e1 shields its king from the black rook; moving it sideways is refused: the
    // play layer gets a refusal for the selected rook, never the check burst of a real check.
    Wired w(3, "3k5/9/9/9/9/9/9/4r4/4R4/4K4 w");
    auto sq = [](const char* name) { return iccs(std::string(name) + "a0") & 255; };
    w.engine->ClickSquare(sq("e1"));
    w.engine->ClickSquare(sq("a1"));
    EXPECT_EQ(w.layer.checkWarnings, 0);
    EXPECT_EQ(w.layer.refusals, 1);
    EXPECT_TRUE(w.layer.refusedIntoCheck);
    EXPECT_EQ(w.layer.refusedSquare, sq("e1"));
    EXPECT_EQ(w.layer.animatedMove, 0);
}

TEST(ClickSquare, GameOverBlocksMoves) {
    Wired w(3);
    w.engine->setGameOver(true);
    auto sq = [](const char* name) { return iccs(std::string(name) + "a0") & 255; };
    w.engine->ClickSquare(sq("b0"));
    w.engine->ClickSquare(sq("c2"));
    EXPECT_EQ(w.layer.animatedMove, 0);
}

}  // namespace
