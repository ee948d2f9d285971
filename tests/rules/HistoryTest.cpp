// Zobrist values (the opening book is keyed by them), the move list, repetition, null moves,
// mirroring and copying positions.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "TestBoards.h"

using rulestest::load;
using rulestest::mv;

namespace {

void play(PositionStructMD& pos, std::initializer_list<const char*> moves) {
    for (const char* m : moves) ASSERT_TRUE(pos.MakeMove(mv(m))) << m << " in " << rules::toFen(pos);
}

// Reference values from an independent RC4 implementation (all-zero key).
TEST(Zobrist, PinnedValues) {
    RC4Struct rc4;
    rc4.InitZero();
    const uint8_t stream[] = {0xde, 0x18, 0x89, 0x41, 0xa3, 0x37, 0x5d, 0x3a, 0x8a, 0x06, 0x1e, 0x67};
    for (uint8_t b : stream) EXPECT_EQ(rc4.NextByte(), b);

    PositionStructMD pos;  // construction fills the table
    struct Pin {
        int piece, square;
        uint32_t key, lock0, lock1;
    };
    const Pin pins[] = {
        {0, 0, 0x6D926E57, 0xA37F1AC7, 0x97EBCCF0},    {0, 199, 0xBB99FE32, 0x1690781B, 0xFFA2BED5},
        {4, 195, 0x394308E0, 0x9C40A21E, 0x64960E62},  {7, 55, 0x92CEDC56, 0xCACB6C36, 0xD1EFFB75},
        {11, 51, 0xA7296936, 0xBAFB2BD3, 0xF6DCA56D},  {13, 203, 0x8ABCA1D1, 0x7443550A, 0xD5EE11A2},
        {13, 255, 0x9C76B4DB, 0x27D89AF5, 0xC20D9CA0},
    };
    EXPECT_EQ(g_Zobrist.sideKey.key, 0x418918DEu);
    EXPECT_EQ(g_Zobrist.sideKey.lock0, 0x3A5D37A3u);
    EXPECT_EQ(g_Zobrist.sideKey.lock1, 0x671E068Au);
    for (const Pin& p : pins) {
        SCOPED_TRACE(testing::Message() << "piece " << p.piece << " square " << p.square);
        const ZobristStruct& z = g_Zobrist.pieceKeys[p.piece][p.square];
        EXPECT_EQ(z.key, p.key);
        EXPECT_EQ(z.lock0, p.lock0);
        EXPECT_EQ(z.lock1, p.lock1);
    }
    pos.Startup(nullptr);
    EXPECT_EQ(pos.zobrist.key, 0xE6DB463Eu);
    EXPECT_EQ(pos.zobrist.lock0, 0x8F899C24u);
    EXPECT_EQ(pos.zobrist.lock1, 0x052656D5u);

    // Refilling gives the same table.
    ZobristStruct side = g_Zobrist.sideKey;
    g_Zobrist.sideKey.InitZero();
    InitZobrist();
    EXPECT_EQ(g_Zobrist.sideKey, side);
}

TEST(Zobrist, TranspositionsShareTheirKeys) {
    PositionStructMD a, b;
    a.Startup(nullptr);
    b.Startup(nullptr);
    play(a, {"h2e2", "h9g7", "h0g2", "b9c7"});
    play(b, {"h0g2", "b9c7", "h2e2", "h9g7"});
    EXPECT_EQ(a.zobrist, b.zobrist);
    EXPECT_EQ(rules::toFen(a), rules::toFen(b));
    PositionStructMD c;
    c.Startup(nullptr);
    play(c, {"h2e2", "b9c7", "h0g2", "h9g7"});
    EXPECT_EQ(c.zobrist, a.zobrist);
    play(c, {"a0a1"});
    EXPECT_NE(c.zobrist.key, a.zobrist.key);
}

TEST(MoveList, StartupState) {
    PositionStructMD pos;
    pos.Startup(nullptr);
    EXPECT_EQ(pos.moveNum, 1);
    EXPECT_FALSE(pos.InCheck());
    EXPECT_FALSE(pos.Captured());
    EXPECT_EQ(pos.RepStatus(1), 0);
    EXPECT_TRUE(pos.NullOkay());
    // A board that starts with red in check.
    unsigned char board[256] = {};
    board[rulestest::sq("e0")] = 8;
    board[rulestest::sq("d9")] = 16;
    board[rulestest::sq("e5")] = 20;  // black rook on the open e file
    pos.Startup(nullptr, board);
    EXPECT_EQ(pos.side, 0);
    EXPECT_TRUE(pos.InCheck());
    EXPECT_FALSE(pos.NullOkay());  // a bare king is worth far less than 400
}

TEST(MoveList, RecordsOfMovesAndNullMoves) {
    PositionStructMD pos;
    pos.Startup(nullptr);
    uint32_t key0 = pos.zobrist.key;
    play(pos, {"b2b9"});  // cannon takes the knight
    EXPECT_EQ(pos.moveNum, 2);
    EXPECT_EQ(pos.moveList[1].mv, mv("b2b9"));
    EXPECT_EQ(pos.moveList[1].pcCaptured, 16 + 3);
    EXPECT_EQ(pos.moveList[1].keyBefore, key0);
    EXPECT_TRUE(pos.Captured());
    EXPECT_EQ(pos.distance, 1);
    uint32_t key1 = pos.zobrist.key;
    pos.NullMove();
    EXPECT_EQ(pos.moveList[2].mv, 0);
    EXPECT_EQ(pos.moveList[2].keyBefore, key1);
    EXPECT_EQ(pos.side, 0);
    EXPECT_EQ(pos.distance, 2);
    EXPECT_FALSE(pos.Captured());
    pos.UndoNullMove();
    pos.UndoMakeMove();
    EXPECT_EQ(pos.zobrist.key, key0);
    EXPECT_EQ(pos.moveNum, 1);
    EXPECT_EQ(pos.distance, 0);
    // Nothing left to take back: refused, nothing changes.
    pos.UndoMakeMove();
    EXPECT_EQ(pos.moveNum, 1);
    EXPECT_EQ(rules::toFen(pos), rules::kStartFen);
}

struct RepCase {
    const char* what;
    const char* fen;
    std::vector<const char*> moves;
    bool nullAfterFirst;  // a null move after the first two plies (and one more to keep the cycle)
    int recur;
    int status;
};

// Red's rook checks on rank 9 and rank 8 in turn while the black king steps between them.
const char* kChaseFen = "R8/3k5/9/9/9/9/9/9/9/4K4 w";

const RepCase kRepCases[] = {
    {"no moves", rules::kStartFen, {}, false, 1, 0},
    {"rooks out and back", rules::kStartFen, {"a0a1", "a9a8", "a1a0", "a8a9"}, false, 1, 1},
    {"rooks out and back, not yet twice", rules::kStartFen, {"a0a1", "a9a8", "a1a0", "a8a9"}, false, 2, 0},
    {"rooks out and back twice",
     rules::kStartFen,
     {"a0a1", "a9a8", "a1a0", "a8a9", "a0a1", "a9a8", "a1a0", "a8a9"},
     false,
     2,
     1},
    {"three times for the game driver",
     rules::kStartFen,
     {"a0a1", "a9a8", "a1a0", "a8a9", "a0a1", "a9a8", "a1a0", "a8a9", "a0a1", "a9a8", "a1a0", "a8a9"},
     false,
     3,
     1},
    {"half a cycle", rules::kStartFen, {"a0a1", "a9a8", "a1a0"}, false, 1, 0},
    {"the checking side to move", kChaseFen, {"a9a8", "d8d9", "a8a9", "d9d8"}, false, 1, 3},
    {"the checked side to move", kChaseFen, {"a9a8", "d8d9", "a8a9", "d9d8", "a9a8"}, false, 1, 5},
    {"a null move ends the scan", rules::kStartFen, {"a0a1", "a9a8", "a1a0", "a8a9"}, true, 1, 0},
};

TEST(Repetition, RepStatus) {
    for (const RepCase& c : kRepCases) {
        SCOPED_TRACE(c.what);
        PositionStructMD pos;
        load(pos, c.fen);
        for (size_t i = 0; i < c.moves.size(); ++i) {
            ASSERT_TRUE(pos.MakeMove(mv(c.moves[i]))) << c.moves[i];
            if (c.nullAfterFirst && i == 1) {
                pos.NullMove();
                pos.NullMove();
            }
        }
        EXPECT_EQ(pos.RepStatus(c.recur), c.status);
    }
}

TEST(Repetition, IrreversibleMarkerEndsTheScan) {
    PositionStructMD pos;
    pos.Startup(nullptr);
    play(pos, {"a0a1", "a9a8"});
    pos.SetIrrev();  // as the game driver does after a capture
    play(pos, {"a1a0", "a8a9"});
    EXPECT_EQ(pos.RepStatus(1), 0);
    play(pos, {"a0a1", "a9a8"});
    EXPECT_EQ(pos.RepStatus(1), 1);  // the repeat after the marker still counts
}

TEST(Repetition, CaptureEndsTheScan) {
    // Both rooks leave, one is taken and replaced in the cycle by the other: the position after
    // the capture repeats, the one before it can never come back.
    PositionStructMD pos;
    load(pos, "3k5/9/9/9/9/r8/9/9/R8/5K3 w");
    play(pos, {"a1a4"});  // red rook takes
    EXPECT_EQ(pos.RepStatus(1), 0);
    play(pos, {"d9e9", "a4a3", "e9d9", "a3a4"});
    EXPECT_EQ(pos.RepStatus(1), 1);
    EXPECT_EQ(pos.RepStatus(2), 0);  // only the capture lies beyond
}

TEST(Repetition, RepValue) {
    PositionStructMD pos;
    pos.Startup(nullptr);
    play(pos, {"a0a1", "a9a8", "a1a0"});
    ASSERT_EQ(pos.distance, 3);
    EXPECT_EQ(pos.RepValue(1), -20);
    EXPECT_EQ(pos.RepValue(7), -20);        // both sides checked all the time
    EXPECT_EQ(pos.RepValue(3), 3 - 10000);  // the side to move checks perpetually: a loss
    EXPECT_EQ(pos.RepValue(5), 10000 - 3);  // the side to move is checked perpetually: a win
}

TEST(MoveList, FullListDropsTheOldestRecords) {
    PositionStructMD pos;
    pos.Startup(nullptr);
    const char* cycle[] = {"a0a1", "a9a8", "a1a0", "a8a9"};
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(pos.MakeMove(mv(cycle[i % 4])));
        ASSERT_LE(pos.moveNum, 256);
    }
    EXPECT_EQ(pos.RepStatus(1), 1);
    EXPECT_EQ(pos.distance, 300);
    // The newest records can still be taken back in order.
    for (int i = 299; i >= 240; --i) pos.UndoMakeMove();
    EXPECT_EQ(rules::toFen(pos), rules::kStartFen);
}

TEST(Mirror, StartAndAsymmetricPositions) {
    PositionStructMD start, mirrored;
    start.Startup(nullptr);
    start.Mirror(mirrored);
    EXPECT_EQ(mirrored.zobrist, start.zobrist);
    EXPECT_EQ(mirrored.moveNum, 1);

    PositionStructMD pos, once, twice;
    load(pos, "rnbakab2/8r/7cn/2p1p1p1p/p8/3c4P/P1P1P1P2/R6CN/4A4/1NBCKAB1R b");
    pos.Mirror(once);
    EXPECT_EQ(rules::toFen(once), "2bakabnr/r8/nc7/p1p1p1p2/8p/P4c3/2P1P1P1P/NC6R/4A4/R1BAKCBN1 b - - 0 1");
    EXPECT_EQ(once.side, 1);
    EXPECT_EQ(once.redValue, pos.redValue);  // the value tables are symmetric
    EXPECT_EQ(once.blackValue, pos.blackValue);
    once.Mirror(twice);
    EXPECT_EQ(twice.zobrist, pos.zobrist);
}

TEST(Copy, SavePrePosStructKeepsEverything) {
    PositionStructMD md;
    md.Startup(nullptr);
    play(md, {"h2e2", "h9g7", "b2b9"});
    PositionStructSP sp;
    sp.savePrePosStruct(&md);
    EXPECT_EQ(sp.zobrist, md.zobrist);
    EXPECT_EQ(sp.moveNum, md.moveNum);
    EXPECT_EQ(sp.distance, md.distance);
    EXPECT_EQ(sp.side, md.side);
    EXPECT_EQ(0, std::memcmp(sp.moveList, md.moveList, sizeof(md.moveList)));
    EXPECT_EQ(rules::toFen(sp), rules::toFen(md));
    // Both go on identically, including taking back the copied moves.
    play(sp, {"a9a8"});
    play(md, {"a9a8"});
    EXPECT_EQ(sp.zobrist, md.zobrist);
    EXPECT_EQ(sp.InCheck(), md.InCheck());
    for (int i = 0; i < 4; ++i) sp.UndoMakeMove();
    EXPECT_EQ(rules::toFen(sp), rules::kStartFen);
    // A plain PositionStruct carries no move list and is refused.
    PositionStruct base;
    base.Startup(nullptr);
    PositionStructMD target;
    target.savePrePosStruct(&base);
    EXPECT_EQ(target.moveNum, 1);
    EXPECT_EQ(rules::toFen(target), "9/9/9/9/9/9/9/9/9/9 w - - 0 1");
}

}  // namespace
