// FEN and ICCS text: round trips, and refusals that name the fault.
#include <gtest/gtest.h>

#include "TestBoards.h"
#include "rules/PositionTables.h"

namespace {

TEST(Fen, RoundTrips) {
    const char* fens[] = {
        rules::kStartFen,
        "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR b - - 0 1",
        "4k4/9/9/9/9/9/9/9/4A4/4K4 w - - 0 1",
        "2bak1b2/1n7/8n/2p1p3p/5CpP1/prP2cB2/P3P1PN1/R2r5/3K4R/1NB2A3 w - - 0 1",
        "3k5/9/2P1P4/9/P7P/9/9/9/9/4K4 w - - 0 1",
    };
    for (const char* fen : fens) {
        PositionStructMD pos;
        rulestest::load(pos, fen);
        EXPECT_EQ(rules::toFen(pos), fen);
    }
}

TEST(Fen, AcceptedSpellings) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"rheakaehr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RHEAKAEHR w - - 0 1", rules::kStartFen},
        {"  rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR   w", rules::kStartFen},
        {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR", rules::kStartFen},
        {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR r - - 0 1", rules::kStartFen},
    };
    for (const auto& c : cases) {
        PositionStructMD pos;
        std::string error;
        ASSERT_TRUE(rules::loadFen(pos, c.in, &error)) << c.in << ": " << error;
        EXPECT_EQ(rules::toFen(pos), c.out);
        EXPECT_EQ(pos.moveNum, 1);
    }
}

TEST(Fen, Refusals) {
    struct Case {
        const char* fen;
        const char* reason;
    } cases[] = {
        {"", "empty"},
        {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9 w", "10 ranks"},
        {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR/9 w", "more than 10 ranks"},
        {"rnbakabnr/8/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w", "9 files"},
        {"rnbakabnrr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w", "more than 9 files"},
        {"rnbakabnr/91/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w", "more than 9 files"},
        {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNX w", "unknown piece letter 'X'"},
        {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR x", "side to move"},
        {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBA1ABNR w", "no red king"},
        {"rnba1abnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w", "no black king"},
        {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RNBAKABNR w", "too many pieces 'K'"},
        {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/R8/RNBAKABNR w", "too many pieces 'R'"},
        {"rnbakabnr/9/1c5c1/p1p1p1p1p/4P4/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w", "too many pieces 'P'"},
        {"3k5/9/9/9/9/9/9/9/9/2A1K4 w", "can never reach"},  // advisor outside the palace
        {"3k5/9/9/9/9/9/9/3B5/9/4K4 w", "can never reach"},  // bishop off its seven points
        {"3k5/9/9/9/9/9/1P7/9/9/4K4 w", "can never reach"},  // unmoved pawn on an even file
        {"3k5/9/9/9/9/9/9/4P4/9/4K4 w", "can never reach"},  // pawn behind its start
        {"3k5/9/9/9/9/9/9/9/9/4K4 w", nullptr},              // control: accepted
        {"3k5/9/9/9/9/9/9/9/9/2K6 w", "outside its palace"},
        {"9/9/9/9/3k5/9/9/9/9/4K4 w", "outside its palace"},
        {"4k4/9/9/9/9/9/9/9/9/4K4 w", "not to move is in check"},   // facing kings
        {"4k4/9/9/9/9/9/9/9/9/3K1R3 w", nullptr},                   // control: accepted
        {"4k4/9/9/9/9/9/9/9/9/3KR4 w", "not to move is in check"},  // black king attacked, red to move
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        PositionStructMD pos;
        pos.Startup(nullptr);
        ZobristStruct before = pos.zobrist;
        std::string error;
        bool ok = rules::loadFen(pos, c.fen, &error);
        if (c.reason == nullptr) {
            EXPECT_TRUE(ok) << error;
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_NE(error.find(c.reason), std::string::npos) << "message: " << error;
        EXPECT_EQ(pos.zobrist, before);  // a refused FEN leaves the position alone
        EXPECT_EQ(rules::toFen(pos), rules::kStartFen);
    }
}

TEST(Iccs, EveryOnBoardPairRoundTrips) {
    int count = 0;
    for (int src = 0; src < 256; ++src) {
        for (int dst = 0; dst < 256; ++dst) {
            int m = src + dst * 256;
            std::string text = rules::toIccs(m);
            if (!rules::kInBoard[src] || !rules::kInBoard[dst]) {
                EXPECT_TRUE(text.empty());
                continue;
            }
            ASSERT_EQ(rules::parseIccs(text), m) << text;
            ++count;
        }
    }
    EXPECT_EQ(count, 90 * 90);
    EXPECT_EQ(rules::parseIccs("h2e2"), rules::squareOf(10, 10) + rules::squareOf(10, 7) * 256);
    EXPECT_EQ(rules::parseIccs("H2E2"), rules::parseIccs("h2e2"));
    EXPECT_EQ(rules::toIccs(rules::squareOf(12, 3) + rules::squareOf(3, 11) * 256), "a0i9");
}

TEST(Iccs, Refusals) {
    for (const char* text : {"", "h2e", "h2e2x", "j2e2", "h2e:", "h10e2", "  h2", "2h2e"}) {
        EXPECT_EQ(rules::parseIccs(text), 0) << text;
    }
}

TEST(BoardText, StartPosition) {
    PositionStructMD pos;
    pos.Startup(nullptr);
    std::string text = rules::boardText(pos);
    EXPECT_EQ(text.substr(0, 20), "9  r n b a k a b n r");
    EXPECT_NE(text.find("0  R N B A K A B N R\n   a b c d e f g h i\nred to move\n"), std::string::npos);
}

}  // namespace
