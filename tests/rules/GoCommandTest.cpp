// xqengine's go parser and time manager: what a GUI's words become, and how much of a clock one
// move may take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GoCommand.h"
#include "TimeManager.h"
#include "rules/Notation.h"

namespace {

using xqengine::ClockLimits;
using xqengine::GoRequest;
using xqengine::parseGo;
using xqengine::planMove;

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        size_t j = text.find(' ', i);
        if (j == std::string::npos) j = text.size();
        if (j > i) out.push_back(text.substr(i, j - i));
        i = j + 1;
    }
    return out;
}

TEST(GoCommand, ParsesUciAndUcciForms) {
    struct Case {
        const char* args;
        int side;
        bool ucciSeconds;
        int64_t timeMs, incMs;
        int movesToGo, depth;
        int64_t nodes, moveTimeMs;
        bool infinite, ponder;
    } cases[] = {
        {"wtime 60000 btime 30000 winc 1000 binc 500", 0, true, 60000, 1000, 0, 0, 0, 0, false, false},
        {"wtime 60000 btime 30000 winc 1000 binc 500", 1, true, 30000, 500, 0, 0, 0, 0, false, false},
        {"btime -20 wtime 5 movestogo 3", 1, true, 0, 0, 3, 0, 0, 0, false, false},
        {"time 12.5 increment 2 opptime 9 oppincrement 1", 0, true, 12500, 2000, 0, 0, 0, 0, false, false},
        {"time 300 movestogo 10", 1, false, 300, 0, 10, 0, 0, 0, false, false},
        {"depth 7 nodes 5000", 0, true, -1, 0, 0, 7, 5000, 0, false, false},
        {"depth infinite", 0, true, -1, 0, 0, 0, 0, 0, true, false},
        {"ponder wtime 1000 btime 1000", 0, true, 1000, 0, 0, 0, 0, 0, false, true},
        {"movetime 250", 0, true, -1, 0, 0, 0, 0, 250, false, false},
        {"mate 3", 0, true, -1, 0, 0, 5, 0, 0, false, false},
        {"infinite", 1, true, -1, 0, 0, 0, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        xqengine::GoParse p = parseGo(words(c.args), c.side, c.ucciSeconds);
        const GoRequest& r = p.request;
        EXPECT_TRUE(p.problems.empty()) << p.problems.front();
        EXPECT_EQ(r.hasClock ? r.clock.timeMs : -1, c.timeMs);
        EXPECT_EQ(r.clock.incMs, c.incMs);
        EXPECT_EQ(r.clock.movesToGo, c.movesToGo);
        EXPECT_EQ(r.depth, c.depth);
        EXPECT_EQ(r.nodes, c.nodes);
        EXPECT_EQ(r.moveTimeMs, c.moveTimeMs);
        EXPECT_EQ(r.infinite, c.infinite);
        EXPECT_EQ(r.ponder, c.ponder);
    }
}

TEST(GoCommand, NamesWhatItCannotUseAndKeepsTheRest) {
    struct Case {
        const char* args;
        const char* problem;
        int depth;
    } cases[] = {
        {"depth", "depth needs a value", 0},
        {"depth x", "depth value x", 0},
        {"depth -3 nodes 10", "depth value -3", 0},
        {"sideways depth 4", "unknown token sideways", 4},
        {"movetime depth 6", "movetime needs a value", 6},
        {"depth 99999999999999999999", "depth value 99999999999999999999", 0},
        {"searchmoves z9z9 depth 2", "searchmoves move z9z9", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        xqengine::GoParse p = parseGo(words(c.args), 0, true);
        ASSERT_EQ(p.problems.size(), 1u);
        EXPECT_EQ(p.problems[0], c.problem);
        EXPECT_EQ(p.request.depth, c.depth);
    }
    xqengine::GoParse p = parseGo(words("searchmoves h2e2 b0c2 depth 3"), 0, true);
    EXPECT_EQ(p.request.searchMoves, (std::vector<int>{rules::parseIccs("h2e2"), rules::parseIccs("b0c2")}));
    EXPECT_EQ(p.request.depth, 3);
}

TEST(TimeManager, BudgetsStayInsideTheClock) {
    struct Case {
        int64_t timeMs, incMs;
        int movesToGo;
    } cases[] = {
        {1000, 100, 0}, {300, 0, 0},  {30, 100, 0},   {1, 0, 0},          {0, 0, 0},      {60000, 0, 40},
        {5000, 0, 1},   {5000, 0, 2}, {100, 5000, 0}, {600000, 10000, 0}, {2000, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.timeMs << "+" << c.incMs << " mtg " << c.movesToGo);
        xqengine::MoveBudget b = planMove(ClockLimits{c.timeMs, c.incMs, c.movesToGo});
        EXPECT_GE(b.softMs, 1);
        EXPECT_LE(b.softMs, b.hardMs);
        // Never more than the clock holds (a tiny clock still gets one millisecond).
        EXPECT_LE(b.hardMs, std::max<int64_t>(c.timeMs, 1));
        // Away from the last move before a control, one move never takes half the clock.
        if (c.movesToGo != 1 && c.timeMs >= 10) {
            EXPECT_LE(b.hardMs * 2, c.timeMs);
        }
    }
    // The increment is spent: with the same clock, more increment gives more time.
    EXPECT_GT(planMove(ClockLimits{10000, 1000, 0}).softMs, planMove(ClockLimits{10000, 0, 0}).softMs);
    // Fewer moves to the control give each more time.
    EXPECT_GT(planMove(ClockLimits{10000, 0, 5}).softMs, planMove(ClockLimits{10000, 0, 40}).softMs);
    // At 1 s + 0.1 s the engine thinks about a tenth of a second, not the level's seconds.
    xqengine::MoveBudget blitz = planMove(ClockLimits{1000, 100, 0});
    EXPECT_GE(blitz.softMs, 50);
    EXPECT_LE(blitz.hardMs, 400);
}

}  // namespace
