// Every shipped puzzle file, re-proven: the file holds exactly the committed board, the board is
// a legal position with red to move and the tile's material, our solver proves the stated mate
// length (and no shorter one) within the catalogue's bounds, the stored main line mates, no
// capture on the first move finishes it cheaply, the fuller catalogues keep black's threat, no
// two puzzles are the same board (or mirrors), and difficulty grows along each group.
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

TEST(PuzzleFiles, EveryPuzzleIsProven) {
    MateSolver solver(kTableBits);
    for (const Puzzle& shipped : manifest()) {
        SCOPED_TRACE(shipped.path);
        std::string why;
        ASSERT_TRUE(isLegalPuzzle(shipped.board, &why)) << why;
        Puzzle p = shipped;
        ASSERT_TRUE(judge(p, solver, &why)) << why;
        EXPECT_EQ(p.mateMoves, shipped.mateMoves) << "the stated mate length is not the proven one";
        const MateBounds bounds = mateBounds(shipped.model);
        EXPECT_GE(p.mateMoves, bounds.least);
        EXPECT_LE(p.mateMoves, bounds.most);
        EXPECT_EQ(shipped.line.size(), size_t(2 * shipped.mateMoves - 1));
        EXPECT_TRUE(lineMates(shipped.board, shipped.line, provenByChecks(shipped.board)));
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

TEST(MateSolver, ProvesAndRefutesSmallMates) {
    struct Case {
        const char* fen;
        int moves;  // 0: no mate by checks within 3
    } cases[] = {
        {"3k5/9/9/9/9/9/9/9/9/R3K4 w", 1},                     // the rook's check on the d-file
        {"4k4/9/9/9/9/9/9/9/9/R2K5 w", 0},                     // the king walks out
        {"9/4ak2n/b2a2P1b/2p5n/8p/2B6/7p1/9/4AC3/4KA3 w", 2},  // pawn check, then the cannon
    };
    MateSolver solver(16);
    for (const Case& c : cases) {
        PositionStructMD pos;
        std::string error;
        ASSERT_TRUE(rules::loadFen(pos, c.fen, &error)) << error;
        EXPECT_EQ(solver.solve(pos, 3), c.moves) << c.fen;
        if (c.moves > 0) {
            EXPECT_EQ(solver.principalVariation(pos, c.moves).size(), size_t(2 * c.moves - 1));
        }
    }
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
