// The shipped mate lengths against an outside engine: fairy-stockfish, searching a sample of
// the puzzles to a depth well past the stated mate (its pruning needs the room: at two or
// three plies past it, it reports longer mates or none), must score each as mate in exactly
// the stated number of red moves (a shorter mate would mean a wrong length, a longer one a
// proof fault). Skipped when fairy-stockfish is not installed (scripts/deps.sh installs it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "challenge/logic/ChallengeCatalog.h"
#include "rules/Notation.h"
#include "tests/support/PerftPeer.h"
#include "tools/puzzlegen/Manifest.h"
#include "tools/puzzlegen/PuzzleRules.h"

using namespace puzzlegen;

namespace {

// The mate score of the deepest "info" line before "bestmove": +n is a mate in n for the side
// to move; 0 when the engine gave no mate score.
int mateScore(qelvar_test::PerftPeer& peer, const std::string& fen, int depth) {
    // A fresh hash for every puzzle: what the engine kept from another board changes its
    // pruning, and shallow searches then report longer mates than there are.
    if (!peer.send("ucinewgame") || !peer.send("isready") || !peer.waitFor("readyok", 10000)) return 0;
    if (!peer.send("position fen " + fen) || !peer.send("go depth " + std::to_string(depth))) return 0;
    int mate = 0;
    std::string line;
    while (peer.readLine(line, 60000)) {
        if (line.rfind("bestmove", 0) == 0) return mate;
        const size_t at = line.find(" score ");
        if (line.rfind("info", 0) != 0 || at == std::string::npos) continue;
        mate = line.compare(at + 7, 5, "mate ") == 0 ? std::atoi(line.c_str() + at + 12) : 0;
    }
    return 0;
}

}  // namespace

TEST(PuzzlePeer, SampleMateLengthsMatchFairyStockfish) {
    const std::string path = qelvar_test::findFairyStockfish();
    if (path.empty()) GTEST_SKIP() << "fairy-stockfish is not installed (scripts/deps.sh installs it)";
    qelvar_test::PerftPeer peer;
    ASSERT_TRUE(peer.startEngine(path, true));
    std::vector<Puzzle> puzzles;
    std::string error;
    ASSERT_TRUE(readManifest(QELVAR_PUZZLE_MANIFEST, puzzles, &error)) << error;
    // Every fourth puzzle: all three catalogues, short and long mates, quiet first moves and
    // checks; the engine's search time grows steeply with the length, so the longest stay out.
    int checked = 0;
    for (size_t k = 0; k < puzzles.size(); k += 4) {
        const Puzzle& p = puzzles[k];
        if (p.mateMoves > 8) continue;
        PositionStructMD pos;
        loadBoard(pos, p.board);
        const std::string fen = rules::toFen(pos);
        SCOPED_TRACE(p.path + " " + fen);
        EXPECT_EQ(mateScore(peer, fen, 2 * p.mateMoves + 16), p.mateMoves);
        ++checked;
    }
    EXPECT_GE(checked, 40);
}
