// Perft against fairy-stockfish, root move by root move: any difference in move generation,
// legality (checks, pins, facing kings) or notation shows up as a named move with two counts.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "rules/Notation.h"
#include "rules/Perft.h"
#include "tests/support/PerftPeer.h"

namespace {

struct PeerCase {
    const char* what;
    const char* fen;
    int depth;
};

const PeerCase kPeerCases[] = {
    {"start position", "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1", 4},
    {"start, black after central cannon", "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR b - - 0 1", 3},
    {"advisor pinned by facing kings", "4k4/9/9/9/9/9/9/9/4A4/4K4 w - - 0 1", 3},
    {"cannon pinned between kings", "4k4/9/9/9/4c4/9/9/9/9/4K4 b - - 0 1", 3},
    {"king may not step onto the open file", "3k5/9/9/9/9/9/9/9/9/4K4 w - - 0 1", 3},
    {"cannon screens on a rank", "4k4/9/9/9/9/9/9/C1p1p1p2/9/3K5 w - - 0 1", 3},
    {"cannon behind two screens", "4k4/9/9/9/4p4/4P4/9/9/4C4/3K5 w - - 0 1", 3},
    {"check by cannon through a screen", "4k4/9/9/9/9/4P4/9/9/4C4/3K5 b - - 0 1", 3},
    {"double check rook and knight", "r3k4/9/5N3/9/4R4/9/9/9/9/3K5 b - - 0 1", 3},
    {"double check cannon and knight", "3k5/9/4N4/9/3P5/9/9/3C5/9/4K4 b - - 0 1", 3},
    {"knight pinned against king", "4k4/4n4/9/9/9/4R4/9/9/9/3K5 b - - 0 1", 3},
    {"knight leg blocked next to king", "4k4/3r5/3N5/9/9/9/9/9/9/3K5 b - - 0 1", 3},
    {"knight check with open leg", "4k4/9/3N5/9/9/9/9/9/9/3K5 b - - 0 1", 3},
    {"rook pinned on the file may slide", "4k4/4r4/9/9/9/9/9/4R4/9/3K5 b - - 0 1", 3},
    {"pawn check from the side", "9/2Pk5/9/9/9/9/9/9/9/4K4 b - - 0 1", 3},
    {"pawn diagonal to the king", "9/3k5/2P6/9/9/9/9/9/9/4K4 b - - 0 1", 3},
    {"pawn check from the front", "9/4k4/4P4/9/9/9/9/9/9/3K5 b - - 0 1", 3},
    {"palace corners and centre", "5k3/4a4/3a5/9/9/9/9/9/4A4/3K1A3 w - - 0 1", 3},
    {"bishops, eyes blocked and at the river", "4k4/9/9/9/9/2B6/3R5/9/9/3K5 w - - 0 1", 3},
    {"all bishops and advisors", "2bakab2/9/9/9/9/9/9/9/3K5/2BA1AB2 w - - 0 1", 3},
    {"crossed red pawns", "3k5/9/2P1P4/9/P7P/9/9/9/9/4K4 w - - 0 1", 3},
    {"crossed black pawns", "4k4/9/9/9/9/p7p/9/2p1p4/9/3K5 b - - 0 1", 3},
    {"pawns facing at the river", "4k4/9/9/9/p1p1p1p1p/P1P1P1P1P/9/9/9/4K4 w - - 0 1", 3},
    {"no legal move, not in check", "4k4/3r1r3/9/9/9/9/9/4p4/9/4K4 w - - 0 1", 3},
    {"mated by cannon, rooks cover the palace", "4k4/3rcr3/9/9/9/9/9/4p4/9/4K4 w - - 0 1", 3},
    {"rooks and cannons only", "r1c1k1c1r/9/9/9/9/9/9/9/9/R1C2KC1R w - - 0 1", 3},
    {"knights around the palace", "3k5/9/3n1n3/9/9/9/9/3N1N3/9/4K4 w - - 0 1", 3},
    {"random game, ply 17", "rnbakab2/8r/7cn/2p1p1p1p/p8/3c4P/P1P1P1P2/R6CN/4A4/1NBCKAB1R b - - 0 1", 3},
    {"random game, ply 34", "2bakab2/8r/8n/nrp1p1p1p/p8/1c6P/P1PCP1P2/R2AB1CcN/9/1NB1KA2R w - - 0 1", 3},
    {"random game, ply 51", "2bakab2/1n1Cr4/5c2n/1rp1pCp1p/8P/p5B2/P1P1P1P2/R2A4N/4K2c1/1NB2A2R b - - 0 1", 3},
    {"random game, ply 68", "2bak1b2/1n7/8n/2p1p3p/5CpP1/prP2cB2/P3P1PN1/R2r5/3K4R/1NB2A3 w - - 0 1", 3},
    {"random game 2, ply 34", "1rba1ab1r/3ckC2n/n8/p1p1p1p1p/8P/4P4/c1P3P2/4B3N/R6C1/1NBAKA2R w - - 0 1", 3},
    {"random game 2, ply 51", "rnb2ab1r/4k3n/9/p3p1p1p/1RpC3P1/4P4/c1P3P2/4B4/2c3N2/1NBAKAR2 b - - 0 1", 3},
    {"random game 2, ply 68", "r1bC1a2r/9/2n1k3b/4p1pnp/p1p4P1/4P4/c1P3P2/4B1R1N/4K3c/1NBA1A3 w - - 0 1", 3},
    {"random game 3, ply 51", "1n1aka2r/6r1c/4b4/p1pRn3p/2b6/2P1p1p1P/P3P4/1CR1BAC1B/9/1N2KA1N1 b - - 0 1", 3},
    {"random game 3, ply 68", "5a1r1/3nk1r1c/3Rb2n1/p1p5p/2b6/2P5P/P3p1p2/1C2BA2B/3RKC3/1N3A1N1 w - - 0 1", 3},
    {"random game 4, ply 51", "rn2kabn1/1c2a1C2/4b4/2p3p1p/p1P1p4/P5B1c/2R1P1P2/C7N/4K4/1N1A1A1R1 b - - 0 1", 3},
    {"random game 4, ply 68", "r3ka1n1/4a1CR1/2nR4b/2p3p1p/1cP1p1b2/9/C3P1P1c/4B3N/4K4/1N1A1A3 w - - 0 1", 3},
    {"random game 5, ply 17", "rnbakabnr/c8/9/p1p1p1p2/c3P3p/2P4CP/P5P2/4C4/9/RNBAKABNR b - - 0 1", 3},
    {"random game 5, ply 51", "rn1k2bn1/4a4/8r/p1p3p2/3CP1b2/2P3P1p/P8/6N1B/4A4/1NcK4R b - - 0 1", 3},
    {"random game 6, ply 51", "4ka2r/3na4/b1r1b4/5Cp1p/p8/c1p1P3P/P4cP2/5C2N/3NK4/R1BA1ABR1 b - - 0 1", 3},
    {"random game 7, ply 68", "r2a1ab2/5k1n1/4Cn3/2p1pc3/p1b5p/6p1P/P1Pr5/3AN4/6R2/2B2KB1N w - - 0 1", 3},
    {"random game 8, ply 68", "rnbakab2/1r7/8n/p1c2cp2/6P1p/P1p1Cp3/2P1P2RP/B2A4B/9/1N2KAN2 w - - 0 1", 3},
    {"random game 9, ply 51", "1Rbakab2/r3r4/n7n/p1p1p4/3C2C1c/8c/P1P1P1P1P/B4K3/9/RNBA1A1N1 b - - 0 1", 3},
    {"random game 10, in check, two replies", "2baka3/c8/4bnr1n/p5C2/2p5p/2B3P1P/P1P1P4/B4A3/9/RN1AK4 w - - 0 1", 3},
    {"random game 11, ply 68", "1rb3bnr/5k3/2na1a3/4p1pcp/5R1P1/1Np4C1/P3P3P/6N1B/3cA3C/2BAK3R w - - 0 1", 3},
    {"random game 12, ply 68", "2b1ka3/2r6/n1r6/2p4n1/2b4Cp/2P1p2NP/P3P1Pc1/3A5/4R4/1NBA1KBR1 w - - 0 1", 3},
};

class PeerPerft : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string path = qelvar_test::findFairyStockfish();
        if (path.empty()) return;
        peer_ = new qelvar_test::PerftPeer;
        if (!peer_->startEngine(path, true)) {
            delete peer_;
            peer_ = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete peer_;
        peer_ = nullptr;
    }
    static qelvar_test::PerftPeer* peer_;
};

qelvar_test::PerftPeer* PeerPerft::peer_ = nullptr;

TEST_F(PeerPerft, RootMovesMatchFairyStockfish) {
    if (peer_ == nullptr) GTEST_SKIP() << "fairy-stockfish is not installed (scripts/deps.sh installs it)";
    for (const PeerCase& c : kPeerCases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.fen);
        PositionStructMD pos;
        std::string error;
        ASSERT_TRUE(rules::loadFen(pos, c.fen, &error)) << error;

        std::map<std::string, uint64_t> ours;
        uint64_t ourTotal = 0;
        int mvs[rules::kMoveBufferSize];
        int n = pos.GenerateMoves(mvs, 0);
        for (int i = 0; i < n; ++i) {
            if (!pos.MakeMove(mvs[i])) continue;
            uint64_t count = rules::perft(pos, c.depth - 1);
            pos.UndoMakeMove();
            ours[rules::toIccs(mvs[i])] = count;
            ourTotal += count;
        }

        ASSERT_TRUE(peer_->send(std::string("position fen ") + c.fen));
        std::map<std::string, uint64_t> fairyRaw, theirs;
        uint64_t theirTotal = 0;
        ASSERT_TRUE(peer_->perft(c.depth, fairyRaw, theirTotal, 60000)) << "no perft answer";
        for (const auto& [move, count] : fairyRaw) theirs[qelvar_test::fairyToIccs(move)] = count;

        for (const auto& [move, count] : theirs) {
            auto it = ours.find(move);
            if (it == ours.end()) {
                ADD_FAILURE() << "missing move " << move << " (fairy-stockfish: " << count << ")";
            } else {
                EXPECT_EQ(it->second, count) << "under " << move;
            }
        }
        for (const auto& [move, count] : ours) {
            if (!theirs.count(move)) ADD_FAILURE() << "extra move " << move << " (ours: " << count << ")";
        }
        EXPECT_EQ(ourTotal, theirTotal);
    }
}

TEST(PerftAnchor, StartPositionCounts) {
    PositionStructMD pos;
    pos.Startup(nullptr);
    const uint64_t expected[] = {1, 44, 1920, 79666, 3290240};
    for (int depth = 0; depth <= 4; ++depth) EXPECT_EQ(rules::perft(pos, depth), expected[depth]) << "depth " << depth;
    EXPECT_EQ(rules::toFen(pos), rules::kStartFen);  // perft leaves the position as it was
}

}  // namespace
