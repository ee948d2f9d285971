// xqengine's shell driven in-process: handshakes, position handling, perft output, refusals.
#include <gtest/gtest.h>

#include <sstream>

#include "EngineShell.h"
#include "rules/Notation.h"
#include "rules/Perft.h"

namespace {

std::string runShell(const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out;
    xqengine::EngineShell shell(in, out);
    shell.run();
    return out.str();
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(Shell, Handshakes) {
    EXPECT_EQ(runShell("uci\nisready\nquit\n"), "id name xqengine\nid author qelvar\nuciok\nreadyok\n");
    EXPECT_TRUE(contains(runShell("ucci\n"), "\nucciok\n"));
}

TEST(Shell, PerftDivideShape) {
    std::string out = runShell("position startpos\ngo perft 2\n");
    EXPECT_TRUE(contains(out, "h2e2: 45\n")) << out;
    EXPECT_TRUE(contains(out, "\n\nNodes searched: 1920\n")) << out;
    out = runShell("position startpos moves h2e2 h9g7\ngo perft 1\n");
    PositionStructMD pos;
    pos.Startup(nullptr);
    ASSERT_TRUE(pos.MakeMove(rules::parseIccs("h2e2")) && pos.MakeMove(rules::parseIccs("h9g7")));
    EXPECT_TRUE(contains(out, "Nodes searched: " + std::to_string(rules::perft(pos, 1)) + "\n")) << out;
    out = runShell("position fen 4k4/3r1r3/9/9/9/9/9/4p4/9/4K4 w - - 0 1\ngo perft 3\n");
    EXPECT_EQ(out, "\nNodes searched: 0\n");
}

TEST(Shell, RefusedInputKeepsThePosition) {
    const std::string moved = "position startpos moves h2e2\n";
    struct Case {
        const char* command;
        const char* message;
    } cases[] = {
        {"position fen 9/9/9/9/9/9/9/9/9/9 w", "no red king"},
        {"position fen rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9 w",
         "the board does not hold 10 ranks of 9 files"},
        {"position startpos moves h2e2 h9g7 a0a5", "illegal move a0a5"},
        {"position startpos moves e0e1 e9e8 e1e0 e8e9 e0e1 e9e8 h2h9 zz", "illegal move zz"},
        {"position fen", "expected startpos or fen"},
        {"position", "expected startpos or fen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        std::string out = runShell(moved + c.command + "\nd\n");
        EXPECT_TRUE(contains(out, std::string("info string refused position: ") + c.message)) << out;
        EXPECT_TRUE(contains(out, "Fen: rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR b - - 0 1")) << out;
    }
}

TEST(Shell, OtherCommands) {
    std::string out = runShell("go perft 0\nfoo\nucinewgame\nd\n");
    EXPECT_TRUE(contains(out, "info string perft needs a depth")) << out;
    EXPECT_TRUE(contains(out, "info string unknown command foo")) << out;
    EXPECT_TRUE(contains(out, std::string("Fen: ") + rules::kStartFen)) << out;
    EXPECT_TRUE(contains(out, "Checkers: none")) << out;

    // Without the search built in, go has no move to give.
    std::istringstream in("go depth 3\n");
    std::ostringstream o;
    xqengine::EngineShell shell(in, o);
    xqengine::registerSearchCommands(shell);
    shell.run();
    EXPECT_TRUE(contains(o.str(), "bestmove")) << o.str();

    // Added commands replace built-in ones and see the position.
    // Declared first: the shell's destructor halts once more and must still see it.
    int halts = 0;
    std::istringstream in2("position startpos moves b2b9\nprobe\nquit\nprobe\n");
    std::ostringstream o2;
    xqengine::EngineShell shell2(in2, o2);
    shell2.setHaltHook([&] { ++halts; });
    shell2.addCommand("probe", [](xqengine::EngineShell& s, const std::vector<std::string>&) {
        s.send(s.position().Captured() ? "captured" : "quiet");
        return true;
    });
    shell2.run();
    EXPECT_EQ(o2.str(), "quiet\n");  // the capture closed the repetition window; quit stops the loop
    EXPECT_GE(halts, 2);
}

}  // namespace
