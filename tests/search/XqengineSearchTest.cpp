// tools/xqengine driven over its standard input and output, the way a GUI or xqmatch talks to it:
// the search commands, their "info" and "bestmove" lines, and lines it must shrug off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UciProcess.h"
#include "rules/Notation.h"
#include "rules/PositionStructMD.h"
#include "search/LevelTable.h"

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

// The bench signature: node counts of each engine at a fixed depth over the bench positions.
// Any unintended change to move ordering, pruning, evaluation or the tables moves them; a
// deliberate change updates them here in the same commit.
TEST_F(Xqengine, BenchSignatureOfEachEngine) {
    struct Signature {
        int level;
        int64_t nodes;
    };
    const Signature pinned[] = {{1, 251194}, {3, 545614}, {4, 384754}, {6, 460050}, {MASTER_LEVEL, 33109}};
    for (const Signature& s : pinned) {
        engine.send("setoption name Level value " + std::to_string(s.level));
        engine.send("bench 4");
        std::string line;
        ASSERT_TRUE(engine.waitFor("bench level", line, 60000));
        EXPECT_NE(line.find(" positions 20 nodes " + std::to_string(s.nodes) + " "), std::string::npos)
            << "level " << s.level << ": " << line;
    }
}

// A GUI's conversation, line by line, and what it must see. Each case starts a fresh engine.
struct ProtocolCase {
    const char* name;
    std::vector<std::string> commands;
    std::vector<std::string> expected;  // prefixes that must appear, in this order
    const char* absent = nullptr;       // a prefix that must not appear
};

class XqengineProtocol : public ::testing::Test {
protected:
    // Sends the commands and reads until every expected prefix has been seen in order, then
    // through the answer to one more "isready" (searches still running answer after it, so a case
    // that must not see a line ends with a command that finishes its search).
    std::vector<std::string> converse(const ProtocolCase& c) {
        UciProcess engine;
        EXPECT_TRUE(engine.start(XQENGINE_PATH));
        std::vector<std::string> lines;
        std::string line;
        for (const std::string& command : c.commands) {
            // "@prefix": wait for a line starting with prefix before the next command.
            if (command[0] != '@') {
                engine.send(command);
                continue;
            }
            while (engine.readLine(line, 20000)) {
                lines.push_back(line);
                if (line.rfind(command.substr(1), 0) == 0) break;
            }
        }
        size_t matched = 0;
        while (matched < c.expected.size() && engine.readLine(line, 20000)) {
            lines.push_back(line);
            if (line.rfind(c.expected[matched], 0) == 0) ++matched;
        }
        if (line == "bye") return lines;
        engine.send("isready");
        while (engine.readLine(line, 20000)) {
            lines.push_back(line);
            if (line == "readyok") break;
        }
        return lines;
    }
};

TEST_F(XqengineProtocol, CommandTable) {
    const ProtocolCase cases[] = {
        {"ucci handshake lists options in its own syntax",
         {"ucci"},
         {"id name xqengine", "option hashsize type spin", "option usemillisec type check", "ucciok"},
         "option name"},
        {"uci handshake",
         {"uci"},
         {"option name Level", "option name Hash", "option name MultiPV", "uciok"},
         "option usemillisec"},
        {"ucci timed search in seconds",
         {"ucci", "setoption usebook false", "position startpos", "go time 2 increment 1"},
         {"info depth 1", "bestmove "}},
        {"ucci timed search in milliseconds",
         {"ucci", "setoption usemillisec true", "position startpos", "go time 300 movestogo 10"},
         {"bestmove "}},
        {"ucci depth, nodes and infinite",
         {"ucci", "position startpos moves h2e2", "go depth 2", "go nodes 2000", "go depth infinite", "stop"},
         {"bestmove ", "bestmove ", "bestmove "}},
        {"uci searchmoves", {"uci", "position startpos", "go depth 3 searchmoves a3a4"}, {"bestmove a3a4"}},
        {"ucci banmoves hold for one position",
         {"ucci", "setoption usebook false", "position startpos", "banmoves b0c2 h0g2 b2e2 h2e2 b0a2 h0i2",
          "go depth 3 searchmoves b0c2 a3a4"},
         {"bestmove a3a4"}},
        {"probe answers from the table",
         {"ucci", "setoption level 5", "setoption usebook false", "position startpos", "go depth 4", "@bestmove",
          "probe startpos"},
         {"pophash bestmove "}},
        {"probe of an unknown position", {"ucci", "probe fen 4k4/9/9/9/9/9/9/9/9/4K4 w"}, {"pophash"}},
        {"bye", {"ucci", "bye"}, {"bye"}},
        {"ucci quit says bye", {"ucci", "quit"}, {"bye"}},
        {"refused position gives no move (uci)",
         {"uci", "position startpos", "position fen not-a-fen w", "go depth 2"},
         {"info string refused position", "bestmove (none)"}},
        {"refused position gives no move (ucci)",
         {"ucci", "position startpos moves z0z0", "go depth 2"},
         {"info string refused position: illegal move z0z0", "nobestmove"}},
        {"a valid position ends the refusal",
         {"uci", "position fen bad w", "position startpos", "go depth 2"},
         {"info string refused position", "bestmove "},
         "bestmove (none)"},
        {"unknown go tokens are named and a move still comes",
         {"uci", "position startpos", "go sideways depth 2 wibble"},
         {"info string go: unknown token sideways", "info string go: unknown token wibble", "bestmove "},
         "bestmove (none)"},
        {"unknown option is named",
         {"uci", "setoption name Frobnicate value 3"},
         {"info string unknown option Frobnicate"}},
        {"hash size is fixed and says so",
         {"uci", "setoption name Hash value 256"},
         {"info string the hash table is fixed"}},
        {"multipv gives several lines",
         {"uci", "setoption name MultiPV value 3", "setoption name OwnBook value false", "position startpos",
          "go depth 3"},
         {"info depth 3 multipv 1 ", "info depth 3 multipv 2 ", "info depth 3 multipv 3 ", "bestmove "}},
        {"no legal move: uci",
         {"uci", "position fen 3k5/9/9/9/9/9/9/9/3r1r3/4K4 w", "go depth 3"},
         {"bestmove (none)"}},
        {"no legal move: ucci", {"ucci", "position fen 3k5/9/9/9/9/9/9/9/3r1r3/4K4 w", "go depth 3"}, {"nobestmove"}},
        {"ponder answers only after ponderhit",
         {"uci", "setoption name OwnBook value false", "position startpos", "go ponder wtime 1000 btime 1000",
          "isready", "ponderhit"},
         {"readyok", "bestmove "}},
    };
    for (const ProtocolCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = converse(c);
        size_t at = 0;
        for (const std::string& want : c.expected) {
            while (at < lines.size() && lines[at].rfind(want, 0) != 0) ++at;
            EXPECT_LT(at, lines.size()) << "missing \"" << want << "\"";
            if (at < lines.size()) ++at;
        }
        if (c.absent) {
            for (const std::string& l : lines) EXPECT_NE(l.rfind(c.absent, 0), 0u) << l;
        }
    }
}

// "stop" right after "go" at the levels without a clock: a legal move, never "(none)".
TEST_F(XqengineProtocol, StopBeforeTheFirstIterationStillGivesAMove) {
    UciProcess engine;
    ASSERT_TRUE(engine.start(XQENGINE_PATH));
    engine.send("uci");
    engine.send("setoption name OwnBook value false");
    for (int level = 1; level <= 7; ++level) {
        SCOPED_TRACE(level);
        engine.send("setoption name Level value " + std::to_string(level));
        engine.send("position startpos moves h2e2 h7e7");
        engine.send("go depth 30");
        engine.send("stop");
        std::string line;
        ASSERT_TRUE(engine.waitFor("bestmove", line, 20000));
        EXPECT_NE(line, "bestmove (none)");
    }
}

TEST_F(XqengineProtocol, ClockAndNodeLimitsAreHonoured) {
    UciProcess engine;
    ASSERT_TRUE(engine.start(XQENGINE_PATH));
    engine.send("uci");
    engine.send("setoption name OwnBook value false");
    engine.send("setoption name Level value 7");
    engine.send("position startpos moves h2e2");
    // 300 ms left: the level's own 20 s budget must not apply (it once thought 1.4 s here). The
    // bound is loose on purpose: the machine may be busy; the budget itself is about 40 ms.
    engine.send("go wtime 300 btime 300");
    std::string line;
    std::vector<std::string> lines;
    while (engine.readLine(line, 20000)) {
        lines.push_back(line);
        if (line.rfind("bestmove", 0) == 0) break;
    }
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back(), "bestmove (none)");
    for (const std::string& l : lines) {
        size_t t = l.find(" time ");
        if (l.rfind("info depth", 0) == 0 && t != std::string::npos) {
            EXPECT_LT(std::stol(l.substr(t + 6)), 1000) << l;
        }
    }
    // A node limit: the last report stays within the limit plus one node's children.
    engine.send("go nodes 20000");
    int64_t lastNodes = 0;
    while (engine.readLine(line, 20000)) {
        size_t n = line.find(" nodes ");
        if (line.rfind("info depth", 0) == 0 && n != std::string::npos) lastNodes = std::stoll(line.substr(n + 7));
        if (line.rfind("bestmove", 0) == 0) break;
    }
    EXPECT_GT(lastNodes, 0);
    EXPECT_LE(lastNodes, 20000);
    EXPECT_NE(line, "bestmove (none)");
}

TEST_F(XqengineProtocol, BenchCanBeStopped) {
    UciProcess engine;
    ASSERT_TRUE(engine.start(XQENGINE_PATH));
    engine.send("setoption name Level value 5");
    engine.send("bench 12");
    engine.send("stop");
    std::string line;
    ASSERT_TRUE(engine.waitFor("bench level", line, 20000));
    EXPECT_NE(line.find(" stopped"), std::string::npos) << line;
    ASSERT_TRUE(engine.waitFor("Nodes searched: ", line, 5000));
}

// Tens of thousands of commands with stop, isready and new positions at random moments: every
// go is answered exactly once.
TEST_F(XqengineProtocol, ExactlyOneBestmovePerGoUnderStress) {
    UciProcess engine;
    ASSERT_TRUE(engine.start(XQENGINE_PATH));
    engine.send("uci");
    engine.send("setoption name OwnBook value false");
    uint64_t rng = 12345;
    auto next = [&rng](int n) {
        rng = rng * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int>((rng >> 33) % static_cast<uint64_t>(n));
    };
    const char* gos[] = {"go depth 1",
                         "go movetime 1",
                         "go nodes 300",
                         "go infinite",
                         "go depth 2",
                         "go wtime 50 btime 50",
                         "go ponder wtime 100 btime 100"};
    const char* others[] = {"stop",
                            "isready",
                            "position startpos",
                            "position startpos moves h2e2 h9g7",
                            "ponderhit",
                            "setoption name Level value 1",
                            "setoption name Level value 4",
                            "position fen bad w",
                            "ucinewgame"};
    int goes = 0, bestmoves = 0, readies = 0, readyoks = 0;
    std::string line;
    auto take = [&] {
        if (line.rfind("bestmove", 0) == 0) ++bestmoves;
        if (line == "readyok") ++readyoks;
    };
    for (int i = 0; i < 20000; ++i) {
        if (next(3) == 0) {
            engine.send(gos[next(7)]);
            ++goes;
        } else {
            const char* c = others[next(9)];
            readies += std::string(c) == "isready";
            engine.send(c);
        }
        // Keep the engine's output pipe from filling while we write.
        if (i % 16 == 0) {
            while (engine.readLine(line, 0)) take();
        }
    }
    engine.send("stop");
    engine.send("isready");
    ++readies;
    // The last readyok follows the final stop, and with it every answer.
    while (readyoks < readies && engine.readLine(line, 30000)) take();
    EXPECT_GT(goes, 5000);
    EXPECT_EQ(bestmoves, goes);
}

}  // namespace
