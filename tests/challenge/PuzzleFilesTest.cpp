// Every shipped puzzle file, checked: the file holds exactly the committed board, the board is
// a legal position with red to move and the tile's material, the stated mate is forced and
// within the catalogue's bounds, the stored main line mates, a sample's lengths are proven again
// the shortest (with no cheap capture and, in the fuller catalogues, black's threat), no two
// puzzles are the same board (or mirrors), and the length never falls along a group.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "challenge/logic/ChallengeCatalog.h"
#include "rules/Notation.h"
#include "tools/puzzlegen/Generator.h"
#include "tools/puzzlegen/Manifest.h"
#include "tools/puzzlegen/MateSolver.h"
#include "tools/puzzlegen/PuzzleRules.h"

using namespace puzzlegen;

namespace {

std::vector<Puzzle> manifest() {
    std::vector<Puzzle> puzzles;
    std::string error;
    EXPECT_TRUE(readManifest(QELVAR_PUZZLE_MANIFEST, puzzles, &error)) << error;
    return puzzles;
}

std::string resourceDir() {
    const char* dir = std::getenv("QELVAR_RESOURCES");
    return dir ? dir : "build/resources";
}

int groupOfPuzzle(const Puzzle& p) { return p.model * 100 + challenge::groupIndex(p.model, p.flatIndex); }

}  // namespace

TEST(PuzzleFiles, EveryCatalogueSlotHasItsPuzzleInOrder) {
    const std::vector<Puzzle> puzzles = manifest();
    ASSERT_EQ(puzzles.size(), 254u);
    size_t k = 0;
    for (int m = 0; m < challenge::kCatalogueCount; ++m)
        for (int i = 0; i < challenge::catalogue(m).puzzleCount; ++i, ++k)
            EXPECT_EQ(puzzles[k].path, challenge::puzzlePath(m, i));
}

TEST(PuzzleFiles, FilesHoldTheCommittedBoards) {
    for (const Puzzle& p : manifest()) {
        std::ifstream in(resourceDir() + "/" + p.path, std::ios::binary);
        ASSERT_TRUE(in) << p.path << " is missing";
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(bytes.size(), 256u) << p.path;
        EXPECT_TRUE(std::equal(p.board.begin(), p.board.end(), reinterpret_cast<const uint8_t*>(bytes.data())))
            << p.path;
    }
}

// Every puzzle: a legal board within its catalogue's bounds whose stored main line mates in the
// stated number of moves, and the stated length is a forced mate against every defence.
TEST(PuzzleFiles, EveryStatedMateIsForced) {
    MateSolver solver(kTableBits);
    for (const Puzzle& p : manifest()) {
        SCOPED_TRACE(p.path);
        std::string why;
        ASSERT_TRUE(isLegalPuzzle(p.board, &why)) << why;
        const MateBounds bounds = mateBounds(p.model);
        EXPECT_GE(p.mateMoves, bounds.least);
        EXPECT_LE(p.mateMoves, bounds.most);
        EXPECT_EQ(p.line.size(), size_t(2 * p.mateMoves - 1));
        EXPECT_TRUE(lineMates(p.board, p.line));
        PositionStructMD pos;
        loadBoard(pos, p.board);
        solver.clear();
        EXPECT_EQ(solver.mateWithin(pos, p.mateMoves, kNodeBudget), 1) << "no forced mate in the stated length";
    }
}

// The generator proves each stated length the shortest (full width: quiet moves too) and keeps
// the proof's node count; a sample is proven again the same way, the same length from the same
// number of nodes, with the other rules of a shippable puzzle. Every third puzzle keeps the run
// short while touching every group of more than two.
TEST(PuzzleFiles, ShortestMatesOfASampleAreProvenAgain) {
    MateSolver solver(kTableBits);
    const std::vector<Puzzle> puzzles = manifest();
    for (size_t k = 0; k < puzzles.size(); k += 3) {
        const Puzzle& shipped = puzzles[k];
        SCOPED_TRACE(shipped.path);
        Puzzle p = shipped;
        std::string why;
        ASSERT_TRUE(judge(p, solver, &why, 0, kNodeBudget, false)) << why;
        EXPECT_EQ(p.mateMoves, shipped.mateMoves) << "the stated mate length is not the shortest";
        EXPECT_EQ(p.nodes, shipped.nodes) << "the proof differs from the generator's";
    }
}

TEST(PuzzleFiles, KillerLawsHoldExactlyTheirTileMaterial) {
    for (const Puzzle& p : manifest()) {
        if (p.model != challenge::kKillerLaws) continue;
        const challenge::Catalogue& c = challenge::catalogue(p.model);
        const std::string name = c.groups[size_t(challenge::groupIndex(p.model, p.flatIndex))].name;
        EXPECT_EQ(materialText(redAttackers(p.board)), materialText(materialOfName(name))) << p.path << " " << name;
    }
}

TEST(PuzzleFiles, NoTwinsAndHarderAlongEachGroup) {
    std::map<std::string, std::string> seen;
    const std::vector<Puzzle> puzzles = manifest();
    for (size_t k = 0; k < puzzles.size(); ++k) {
        const Puzzle& p = puzzles[k];
        auto [it, fresh] = seen.emplace(canonicalKey(p.board), p.path);
        EXPECT_TRUE(fresh) << p.path << " repeats " << it->second;
        if (k > 0 && groupOfPuzzle(puzzles[k - 1]) == groupOfPuzzle(p)) {
            EXPECT_LE(puzzles[k - 1].mateMoves, p.mateMoves) << p.path;
        }
    }
}

TEST(MateSolver, ProvesTheShortestMateQuietMovesIncluded) {
    struct Case {
        const char* fen;
        int moves;     // the shortest mate, 0: none within 3
        int byChecks;  // the shortest by checks alone, 0: none within 3
    } cases[] = {
        {"3k5/9/9/9/9/9/9/9/9/R3K4 w", 1, 1},                     // the rook's check on the d-file
        {"4k4/9/9/9/9/9/9/9/9/R2K5 w", 2, 0},                     // Ra8 hems the king in, Re8 stalemates it
        {"9/4ak2n/b2a2P1b/2p5n/8p/2B6/7p1/9/4AC3/4KA3 w", 2, 2},  // pawn check, then the cannon
        {"3k5/9/4P4/9/9/9/9/9/9/4K4 w", 1, 0},                    // e7-e8 leaves black no move
        // Checks alone need seven moves; the quiet pawn step e5-f5 mates in two.
        {"5a3/9/3k1a3/N8/R3P4/2B3B2/9/9/9/3AKA3 w", 2, 0},
        {"4k4/9/9/9/9/9/9/9/9/3K5 w", 0, 0},  // bare kings
    };
    MateSolver solver(16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        PositionStructMD pos;
        std::string error;
        ASSERT_TRUE(rules::loadFen(pos, c.fen, &error)) << error;
        solver.setChecksOnly(false);
        solver.clear();
        EXPECT_EQ(solver.solve(pos, 3), c.moves);
        if (c.moves > 0) {
            const std::vector<int> line = solver.principalVariation(pos, c.moves);
            EXPECT_EQ(line.size(), size_t(2 * c.moves - 1));
            Board board{};
            std::copy(pos.ucpcSquares, pos.ucpcSquares + 256, board.begin());
            EXPECT_TRUE(lineMates(board, line));
        }
        solver.setChecksOnly(true);
        EXPECT_EQ(solver.solve(pos, 3), c.byChecks);
    }
}

TEST(MateSolver, WhatIsKnownForOneAttackerDoesNotAnswerForTheOther) {
    // Black to move after Ra8: black has no mate of its own, and its one reply, Kf9, lets Re8
    // stalemate it. Asking about black's attack first must not spoil the answer about red's.
    PositionStructMD pos;
    std::string error;
    ASSERT_TRUE(rules::loadFen(pos, "4k4/R8/9/9/9/9/9/9/9/3K5 b", &error)) << error;
    MateSolver solver(16);
    EXPECT_FALSE(solver.mateIn(pos, 1));
    EXPECT_TRUE(solver.defenceLoses(pos, 1));
}

TEST(MateSolver, APerpetualCheckIsNoDefence) {
    // After Rb9 Kd8 Re9 black's knight could check for ever from c2 and b0; the rules core counts
    // a perpetual check as the checker's loss, so that defence fails and the mate is in five.
    PositionStructMD pos;
    std::string error;
    ASSERT_TRUE(rules::loadFen(pos, "N2k1ab2/9/5a3/1R1P5/9/8p/n8/4p1p2/9/3K5 w", &error)) << error;
    MateSolver solver(16);
    ASSERT_EQ(solver.solve(pos, 7), 5);
    const std::vector<int> line = solver.principalVariation(pos, 5);
    ASSERT_EQ(line.size(), 9u);
    Board board{};
    std::copy(pos.ucpcSquares, pos.ucpcSquares + 256, board.begin());
    EXPECT_TRUE(lineMates(board, line)) << "the main line ends in a mate, not in the repetition";
}

TEST(PuzzleRules, RejectsBoardsThatCannotShip) {
    struct Case {
        const char* fen;
        const char* why;
    } cases[] = {
        {"4k4/9/9/9/9/9/9/9/9/4K4 w", "kings facing"},
        {"3k5/9/9/9/9/9/9/9/9/3RK4 w", "black, not to move, in check"},
        {"3k5/9/9/9/9/9/9/9/4A4/3K5 w", "an advisor off its points"},
    };
    for (const Case& c : cases) {
        PositionStructMD pos;
        Board board{};
        rules::FenBoard parsed;
        if (!rules::parseFen(c.fen, parsed, nullptr)) continue;  // the FEN reader already refuses it
        std::copy(parsed.squares, parsed.squares + 256, board.begin());
        EXPECT_FALSE(isLegalPuzzle(board, nullptr)) << c.why;
    }
    EXPECT_TRUE(materialOfName("车双炮") == (Material{0, 1, 2, 0}));
    EXPECT_TRUE(materialOfName("双车马炮") == (Material{1, 2, 1, 0}));
    EXPECT_TRUE(materialOfName("单兵") == (Material{0, 0, 0, 1}));
}

TEST(PuzzleRules, JudgeStatesTheShortestMateNotTheShortestByChecks) {
    // Once shipped as 车马兵16 with a mate in seven, all checks; the quiet e5-f5 mates in two.
    Puzzle p;
    p.model = challenge::kKillerLaws;
    p.flatIndex = challenge::flatIndexOfPath(p.model, "challenge/model/killerlaw/cmb16.dat");
    rules::FenBoard parsed;
    ASSERT_TRUE(rules::parseFen("5a3/9/3k1a3/N8/R3P4/2B3B2/9/9/9/3AKA3 w - - 0 1", parsed, nullptr));
    std::copy(parsed.squares, parsed.squares + 256, p.board.begin());
    MateSolver solver(16);
    std::string why;
    ASSERT_TRUE(judge(p, solver, &why)) << why;
    EXPECT_EQ(p.mateMoves, 2);
    ASSERT_EQ(p.line.size(), 3u);
    EXPECT_EQ(rules::toIccs(p.line[0]), "e5f5");
}
