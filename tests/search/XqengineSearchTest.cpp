// tools/xqengine driven over its standard input and output, the way a GUI or xqmatch talks to it:
// the search commands, their "info" and "bestmove" lines, and lines it must shrug off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UciProcess.h"
#include "rules/Notation.h"
#include "rules/PositionStructMD.h"

namespace {

class Xqengine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine.start(XQENGINE_PATH));
        engine.send("uci");
        std::string line;
        bool levelOption = false;
        while (engine.readLine(line, 10000) && line != "uciok") levelOption |= line.find("option name Level") == 0;
        ASSERT_EQ(line, "uciok");
        EXPECT_TRUE(levelOption);
    }

    // Every line up to and including the bestmove line.
    std::vector<std::string> untilBestmove(int timeoutMs = 30000) {
        std::vector<std::string> lines;
        std::string line;
        while (engine.readLine(line, timeoutMs)) {
            lines.push_back(line);
            if (line.rfind("bestmove", 0) == 0) break;
        }
        return lines;
    }

    bool ready() {
        std::string line;
        engine.send("isready");
        return engine.waitFor("readyok", line, 10000);
    }

    static int bestmoveOf(const std::vector<std::string>& lines) {
        if (lines.empty() || lines.back().rfind("bestmove ", 0) != 0) return 0;
        return rules::parseIccs(lines.back().substr(9, 4));
    }

    static bool legalAtStart(int mv) {
        PositionStructMD pos;
        pos.Startup(nullptr);
        return mv != 0 && pos.LegalMove(mv) && pos.MakeMove(mv);
    }

    UciProcess engine;
};

TEST_F(Xqengine, GoDepthReportsEveryIteration) {
    engine.send("setoption name OwnBook value false");
    engine.send("setoption name Level value 5");
    engine.send("position startpos");
    engine.send("go depth 4");
    std::vector<std::string> lines = untilBestmove();
    int depths = 0;
    for (const std::string& l : lines) {
        if (l.rfind("info depth ", 0) != 0) continue;
        ++depths;
        EXPECT_NE(l.find(" score cp "), std::string::npos) << l;
        EXPECT_NE(l.find(" nodes "), std::string::npos) << l;
        EXPECT_NE(l.find(" nps "), std::string::npos) << l;
        EXPECT_NE(l.find(" pv "), std::string::npos) << l;
    }
    EXPECT_EQ(depths, 4);
    EXPECT_TRUE(legalAtStart(bestmoveOf(lines)));
}

TEST_F(Xqengine, MovetimeInfiniteAndStop) {
    engine.send("setoption name OwnBook value false");
    engine.send("setoption name Level value 7");
    engine.send("position startpos");
    engine.send("go movetime 150");
    EXPECT_TRUE(legalAtStart(bestmoveOf(untilBestmove())));
    engine.send("go infinite");
    std::string line;
    // Nothing but info lines until stop.
    EXPECT_FALSE(engine.waitFor("bestmove", line, 300));
    engine.send("stop");
    EXPECT_TRUE(legalAtStart(bestmoveOf(untilBestmove())));
}

TEST_F(Xqengine, PlainGoPlaysFromTheBook) {
    engine.send("position startpos");
    engine.send("go");
    std::vector<std::string> lines = untilBestmove();
    // A book move: answered without a single search iteration.
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_TRUE(legalAtStart(bestmoveOf(lines)));
}

TEST_F(Xqengine, BadLinesAreRefusedWithoutHarm) {
    const char* bad[] = {
        "frobnicate the board",
        "go depth",
        "go depth x",
        "go depth -3",
        "go movetime",
        "go sideways",
        "setoption name Level value 9",
        "setoption name Level value",
        "setoption name OwnBook value maybe",
        "setoption",
        "position fen not-a-fen w",
        "position startpos moves z9z9",
        "bench -1",
    };
    for (const char* line : bad) engine.send(line);
    ASSERT_TRUE(ready());
    engine.send("setoption name OwnBook value false");
    engine.send("position startpos");
    engine.send("go depth 2");
    EXPECT_TRUE(legalAtStart(bestmoveOf(untilBestmove())));
}

TEST_F(Xqengine, BenchNodeCountIsReproducible) {
    engine.send("setoption name Level value 4");
    std::string first, second, line;
    engine.send("bench 3");
    ASSERT_TRUE(engine.waitFor("bench level", first, 60000));
    engine.send("bench 3");
    ASSERT_TRUE(engine.waitFor("bench level", second, 60000));
    auto nodes = [](const std::string& l) { return l.substr(l.find(" nodes "), l.find(" time ") - l.find(" nodes ")); };
    EXPECT_EQ(nodes(first), nodes(second));
    EXPECT_NE(first.find("positions 20"), std::string::npos) << first;
}

}  // namespace
