// xqmatch's referee board: repetition counting that survives the position's bounded move list
// and restarts at a capture, and refusal of illegal moves.
#include <gtest/gtest.h>

#include "../../tools/xqmatch/MatchBoard.h"
#include "rules/Notation.h"

namespace {

std::vector<int> moves(std::initializer_list<const char*> text) {
    std::vector<int> out;
    for (const char* t : text) out.push_back(rules::parseIccs(t));
    return out;
}

TEST(MatchBoard, CountsRepetitionsUntilACapture) {
    MatchBoard board;
    ASSERT_TRUE(board.load(rules::kStartFen, {}));
    EXPECT_EQ(board.repetitions(), 1);
    const std::vector<int> shuffle = moves({"h0g2", "h9g7", "g2h0", "g7h9"});
    for (int cycle = 2; cycle <= 3; ++cycle) {
        for (int mv : shuffle) ASSERT_TRUE(board.play(mv));
        EXPECT_EQ(board.repetitions(), cycle);
    }
    // A capture starts the count afresh, also for positions seen before it.
    for (int mv : moves({"b2b9", "a9b9"})) ASSERT_TRUE(board.play(mv));
    EXPECT_EQ(board.repetitions(), 1);
}

TEST(MatchBoard, LongShufflesStayCounted) {
    MatchBoard board;
    ASSERT_TRUE(board.load(rules::kStartFen, {}));
    const std::vector<int> shuffle = moves({"h0g2", "h9g7", "g2h0", "g7h9"});
    // Far more plies than the position's own move list holds.
    for (int cycle = 0; cycle < 100; ++cycle)
        for (int mv : shuffle) ASSERT_TRUE(board.play(mv));
    EXPECT_EQ(board.repetitions(), 101);
}

TEST(MatchBoard, RefusesIllegalMovesAndBadStarts) {
    MatchBoard board;
    ASSERT_TRUE(board.load(rules::kStartFen, {}));
    EXPECT_FALSE(board.play(rules::parseIccs("e3e5")));
    EXPECT_FALSE(board.load("not a fen", {}));
    EXPECT_FALSE(board.load(rules::kStartFen, moves({"h2e2", "h2e2"})));
    // Mated side: no legal move.
    ASSERT_TRUE(board.load("4k3R/R8/9/9/9/9/9/9/9/3K5 b", {}));
    EXPECT_FALSE(board.hasLegalMove());
}

}  // namespace
