// Capture and history ordering and the staged picker.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "TestBoards.h"
#include "rules/HistoryTables.h"
#include "rules/MvvLVA.h"
#include "rules/SortStruct.h"

using rulestest::load;
using rulestest::mv;

namespace {

// Tables owned by the test, bound the way the search binds its own.
struct OrderingTablesFixture : ::testing::Test {
    std::vector<int> history = std::vector<int>(rules::kHistorySize);
    int killers[rules::kKillerDepth][2] = {};
    void SetUp() override { rules::bindMoveOrderTables(history.data(), killers); }
    void TearDown() override { rules::bindMoveOrderTables(nullptr, nullptr); }
};

TEST(MvvLva, Scores) {
    PositionStructMD pos;
    pos.ClearBoard();
    pos.AddPiece(rulestest::sq("a0"), 8 + 6);   // red pawn
    pos.AddPiece(rulestest::sq("a1"), 16 + 4);  // black rook
    pos.AddPiece(rulestest::sq("b0"), 8 + 4);   // red rook
    pos.AddPiece(rulestest::sq("b1"), 16 + 6);  // black pawn
    pos.AddPiece(rulestest::sq("c0"), 8 + 3);   // red knight
    pos.AddPiece(rulestest::sq("c1"), 16 + 0);  // black king
    MvvLVA::copyUcpcSquares(pos.ucpcSquares, 256);
    EXPECT_EQ(MvvLVA::MvvLva(mv("a0a1")), 30);  // pawn takes rook
    EXPECT_EQ(MvvLVA::MvvLva(mv("b0b1")), 12);  // rook takes pawn
    EXPECT_EQ(MvvLVA::MvvLva(mv("c0c1")), 40 - 3);
    EXPECT_EQ(MvvLVA::MvvLva(mv("d0d1")), 0);

    int moves[] = {mv("b0b1"), mv("c0c1"), mv("a0a1")};
    std::qsort(moves, 3, sizeof(int), MvvLVA::CompareMvvLva);
    EXPECT_EQ(moves[0], mv("c0c1"));
    EXPECT_EQ(moves[1], mv("a0a1"));
    EXPECT_EQ(moves[2], mv("b0b1"));
    int sorted[] = {mv("b0b1"), mv("c0c1"), mv("a0a1")};
    rules::sortByMvvLva(pos.ucpcSquares, sorted, 3);
    EXPECT_EQ(0, std::memcmp(moves, sorted, sizeof(sorted)));
}

TEST_F(OrderingTablesFixture, HistorySortKeepsGenerationOrderOnTies) {
    PositionStructMD pos;
    pos.Startup(nullptr);
    int mvs[rules::kMoveBufferSize];
    int n = pos.GenerateMoves(mvs, 0);
    std::vector<int> generated(mvs, mvs + n);
    history[mv("h2e2")] = 50;
    history[mv("b0c2")] = 50;
    history[mv("c3c4")] = 7;
    rules::sortByHistory(mvs, n);
    std::vector<int> expect;
    for (int m : generated)
        if (history[m] == 50) expect.push_back(m);
    expect.push_back(mv("c3c4"));
    for (int m : generated)
        if (history[m] == 0) expect.push_back(m);
    EXPECT_EQ(std::vector<int>(mvs, mvs + n), expect);
    // The qsort comparator orders the same way (ties aside).
    int a = mv("h2e2"), b = mv("c3c4");
    EXPECT_LT(CompareHistory(&a, &b), 0);
    EXPECT_GT(CompareHistory(&b, &a), 0);
}

TEST_F(OrderingTablesFixture, PickerWithoutHashOrKillers) {
    PositionStructMD pos;
    pos.Startup(nullptr);
    history[mv("b2e2")] = 9;
    history[mv("h0g2")] = 4;
    SortStruct sort;
    sort.Init(0, 0);
    std::vector<int> picked;
    for (int m; (m = sort.Next(&pos)) != 0;) picked.push_back(m);
    ASSERT_EQ(picked.size(), 44u);
    EXPECT_EQ(picked[0], mv("b2e2"));
    EXPECT_EQ(picked[1], mv("h0g2"));
    EXPECT_EQ(sort.Next(&pos), 0);
}

TEST_F(OrderingTablesFixture, PickerHashAndKillers) {
    PositionStructMD pos;
    pos.Startup(nullptr);
    const int hash = mv("h2e2");
    struct Case {
        const char* what;
        int killer1, killer2;
        std::vector<int> first;  // the moves expected before the generated rest
    } cases[] = {
        {"two legal killers", mv("b0c2"), mv("h0g2"), {hash, mv("b0c2"), mv("h0g2")}},
        {"killer equal to the hash move", hash, mv("h0g2"), {hash, mv("h0g2")}},
        {"illegal killer skipped", mv("e3e5"), mv("h0g2"), {hash, mv("h0g2")}},
        {"empty killers", 0, 0, {hash}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        killers[5][0] = c.killer1;
        killers[5][1] = c.killer2;
        SortStruct sort;
        sort.Init(hash, 5);
        EXPECT_EQ(sort.mvKiller1, c.killer1);
        std::vector<int> picked;
        for (int m; (m = sort.Next(&pos)) != 0;) picked.push_back(m);
        ASSERT_GE(picked.size(), c.first.size());
        EXPECT_EQ(std::vector<int>(picked.begin(), picked.begin() + c.first.size()), c.first);
        // Every pseudo-legal move exactly once, and nothing else.
        std::vector<int> all(rules::kMoveBufferSize);
        all.resize(pos.GenerateMoves(all.data(), 0));
        std::sort(all.begin(), all.end());
        std::sort(picked.begin(), picked.end());
        EXPECT_EQ(picked, all);
    }
}

}  // namespace
