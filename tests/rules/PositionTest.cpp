// Move generation, legality, check and mate on hand-made positions, and the invariants of
// make/unmake over long random games.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "TestBoards.h"
#include "rules/PositionTables.h"
#include "tests/support/TempFolder.h"

using rulestest::generates;
using rulestest::load;
using rulestest::mv;
using rulestest::place;

namespace {

struct MoveCase {
    const char* what;
    const char* fen;
    const char* move;
    bool pseudoLegal;  // generated and accepted by LegalMove
    bool playable;     // MakeMove accepts it (does not leave the own king attacked)
};

const MoveCase kMoveCases[] = {
    {"advisor opening the file between the kings", "4k4/9/9/9/9/9/9/9/4A4/4K4 w", "e1d0", true, false},
    {"king stepping off the shared file", "4k4/9/9/9/9/9/9/9/4A4/4K4 w", "e0d0", true, true},
    {"king stepping onto the open file", "3k5/9/9/9/9/9/9/9/9/4K4 w", "e0d0", true, false},
    {"cannon slides up to its screen", "4k4/9/9/9/9/9/9/C1p1p1p2/9/3K5 w", "a2b2", true, true},
    {"cannon cannot take its screen", "4k4/9/9/9/9/9/9/C1p1p1p2/9/3K5 w", "a2c2", false, false},
    {"cannon cannot stop beyond its screen", "4k4/9/9/9/9/9/9/C1p1p1p2/9/3K5 w", "a2d2", false, false},
    {"cannon takes over one screen", "4k4/9/9/9/9/9/9/C1p1p1p2/9/3K5 w", "a2e2", true, true},
    {"cannon cannot take over two screens", "4k4/9/9/9/9/9/9/C1p1p1p2/9/3K5 w", "a2g2", false, false},
    {"cannon without a screen cannot take", "4k4/9/9/9/9/9/9/Cp7/9/3K5 w", "a2b2", false, false},
    {"knight leg blocked by the bishop", "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w", "b0d1", false,
     false},
    {"knight with a free leg", "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w", "b0c2", true, true},
    {"knight pinned against its king", "4k4/4n4/9/9/9/4R4/9/9/9/3K5 b", "e8d6", true, false},
    {"rook pinned on a file slides along it", "4k4/4r4/9/9/9/9/9/4R4/9/3K5 b", "e8e3", true, true},
    {"pinned rook takes the pinner", "4k4/4r4/9/9/9/9/9/4R4/9/3K5 b", "e8e2", true, true},
    {"pinned rook leaves the file", "4k4/4r4/9/9/9/9/9/4R4/9/3K5 b", "e8d8", true, false},
    {"bishop with an open eye", "4k4/9/9/9/9/2B6/3R5/9/9/3K5 w", "c4a2", true, true},
    {"bishop with a blocked eye", "4k4/9/9/9/9/2B6/3R5/9/9/3K5 w", "c4e2", false, false},
    {"bishop may not cross the river", "4k4/9/9/9/9/2B6/3R5/9/9/3K5 w", "c4e6", false, false},
    {"advisor stays in the palace", "5k3/4a4/3a5/9/9/9/9/9/4A4/3K1A3 w", "f0g1", false, false},
    {"advisor moves diagonally in the palace", "5k3/4a4/3a5/9/9/9/9/9/4A4/3K1A3 w", "e1f2", true, true},
    {"king stays in the palace", "5k3/4a4/3a5/9/9/9/9/9/4A4/3K1A3 w", "d0c0", false, false},
    {"king never moves diagonally", "5k3/4a4/3a5/9/9/9/9/9/9/3K1A3 w", "d0e1", false, false},
    {"pawn before the river moves forward", "3k5/9/9/9/9/9/4P4/9/9/4K4 w", "e3e4", true, true},
    {"pawn before the river cannot step aside", "3k5/9/9/9/9/9/4P4/9/9/4K4 w", "e3d3", false, false},
    {"crossed pawn steps aside", "3k5/9/9/9/4P4/9/9/9/9/4K4 w", "e5d5", true, true},
    {"crossed pawn moves forward", "3k5/9/9/9/4P4/9/9/9/9/4K4 w", "e5e6", true, true},
    {"crossed pawn never moves back", "3k5/9/9/9/4P4/9/9/9/9/4K4 w", "e5e4", false, false},
    {"black pawn moves down the board", "4k4/9/9/4p4/9/9/9/9/9/3K5 b", "e6e5", true, true},
    {"black pawn never moves up", "4k4/9/9/4p4/9/9/9/9/9/3K5 b", "e6e7", false, false},
    {"only the side to move may move", "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR b", "b0c2", false,
     false},
    {"no move onto an own piece", "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w", "a0b0", false,
     false},
    {"king in check must answer it", "4k4/9/9/9/9/4P4/9/9/4C4/3K5 b", "e9f9", true, true},
    {"ignoring the check is refused", "r3k4/9/5N3/9/4R4/9/9/9/9/3K5 b", "a9a8", true, false},
};

TEST(PositionMoves, GenerationLegalityAndMakeAgree) {
    for (const MoveCase& c : kMoveCases) {
        SCOPED_TRACE(std::string(c.what) + " (" + c.move + ")");
        PositionStructMD pos;
        load(pos, c.fen);
        int m = mv(c.move);
        ASSERT_NE(m, 0);
        EXPECT_EQ(generates(pos, m), c.pseudoLegal);
        EXPECT_EQ(pos.LegalMove(m), c.pseudoLegal);
        if (!c.pseudoLegal) continue;
        std::string before = rules::toFen(pos);
        ZobristStruct key = pos.zobrist;
        EXPECT_EQ(pos.MakeMove(m), c.playable);
        if (c.playable) pos.UndoMakeMove();
        EXPECT_EQ(rules::toFen(pos), before);
        EXPECT_EQ(pos.zobrist, key);
    }
}

TEST(PositionMoves, StartPosition) {
    PositionStructMD pos;
    pos.Startup(nullptr);
    int mvs[rules::kMoveBufferSize];
    EXPECT_EQ(pos.GenerateMoves(mvs, 0), 44);
    EXPECT_EQ(pos.GenerateMoves(mvs, 1), 2);  // the cannons take the knights
    EXPECT_EQ(pos.Evaluate(), 3);
    EXPECT_EQ(pos.redValue, pos.blackValue);
    EXPECT_FALSE(pos.Checked());
    EXPECT_FALSE(pos.IsMate());
    // The base class generates the same list and ignores capturesOnly.
    PositionStruct base;
    base.Startup(nullptr);
    int baseMvs[rules::kMoveBufferSize];
    ASSERT_EQ(base.GenerateMoves(baseMvs, 1), 44);
    EXPECT_EQ(pos.GenerateMoves(mvs, 0), 44);
    EXPECT_EQ(0, std::memcmp(mvs, baseMvs, sizeof(int) * 44));
}

struct CheckCase {
    const char* what;
    const char* fen;
    bool checked;
    bool mate;
};

const CheckCase kCheckCases[] = {
    {"quiet start", "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w", false, false},
    {"cannon through one screen", "4k4/9/9/9/9/4P4/9/9/4C4/3K5 b", true, false},
    {"cannon behind two screens", "4k4/9/9/9/4p4/4P4/9/9/4C4/3K5 b", false, false},
    {"knight with an open leg", "4k4/9/3N5/9/9/9/9/9/9/3K5 b", true, false},
    {"knight with a blocked leg", "4k4/3r5/3N5/9/9/9/9/9/9/3K5 b", false, false},
    {"pawn in front", "9/4k4/4P4/9/9/9/9/9/9/3K5 b", true, false},
    {"pawn beside", "9/2Pk5/9/9/9/9/9/9/9/4K4 b", true, false},
    {"pawn behind does not check", "3k5/9/9/9/9/9/9/9/4K4/4p4 w", false, false},
    {"double check", "r3k4/9/5N3/9/4R4/9/9/9/9/3K5 b", true, false},
    {"no legal move without check loses", "4k4/3r1r3/9/9/9/9/9/4p4/9/4K4 w", false, true},
    {"cannon mate", "4k4/3rcr3/9/9/9/9/9/4p4/9/4K4 w", true, true},
};

TEST(PositionCheck, CheckedAndIsMate) {
    for (const CheckCase& c : kCheckCases) {
        SCOPED_TRACE(c.what);
        PositionStructMD pos;
        load(pos, c.fen);
        EXPECT_EQ(pos.Checked(), c.checked);
        EXPECT_EQ(pos.InCheck(), c.checked);
        EXPECT_EQ(pos.IsMate(), c.mate);
    }
}

TEST(PositionCheck, FacingKings) {
    PositionStructMD pos;
    place(pos, {{"e0", 8}, {"e9", 16}});
    EXPECT_TRUE(pos.Checked());
    pos.ChangeSide();
    EXPECT_TRUE(pos.Checked());
    place(pos, {{"e0", 8}, {"e5", 13}, {"e9", 16}});
    EXPECT_FALSE(pos.Checked());
    // A board without a king is never in check.
    place(pos, {{"e9", 16}, {"e3", 12}});
    EXPECT_FALSE(pos.Checked());
}

// Everything a position keeps, for before/after comparisons.
struct Snapshot {
    uint8_t board[256];
    int side, redValue, blackValue, distance, moveNum;
    ZobristStruct zobrist;
    bool operator==(const Snapshot& o) const {
        return std::memcmp(board, o.board, 256) == 0 && side == o.side && redValue == o.redValue &&
               blackValue == o.blackValue && distance == o.distance && moveNum == o.moveNum && zobrist == o.zobrist;
    }
};

Snapshot snap(const PositionStructMD& pos) {
    Snapshot s;
    std::memcpy(s.board, pos.ucpcSquares, 256);
    s.side = pos.side;
    s.redValue = pos.redValue;
    s.blackValue = pos.blackValue;
    s.distance = pos.distance;
    s.moveNum = pos.moveNum;
    s.zobrist = pos.zobrist;
    return s;
}

// Keys and value sums recomputed from the board alone.
void expectConsistent(const PositionStructMD& pos) {
    PositionStructMD fresh;
    fresh.ClearBoard();
    for (int s = 0; s < 256; ++s)
        if (pos.ucpcSquares[s]) fresh.AddPiece(s, pos.ucpcSquares[s]);
    if (pos.side) fresh.ChangeSide();
    EXPECT_EQ(fresh.zobrist, pos.zobrist);
    EXPECT_EQ(fresh.redValue, pos.redValue);
    EXPECT_EQ(fresh.blackValue, pos.blackValue);
}

// Check from first principles: some opponent move lands on the king, or the kings face.
bool bruteChecked(const PositionStructMD& pos) {
    PositionStructMD other;
    other.savePrePosStruct(const_cast<PositionStructMD*>(&pos));
    other.ChangeSide();
    int king = -1, enemyKing = -1;
    for (int s = 0; s < 256; ++s) {
        if (pos.ucpcSquares[s] == rules::sideTag(pos.side) + rules::PIECE_KING) king = s;
        if (pos.ucpcSquares[s] == rules::sideTag(1 - pos.side) + rules::PIECE_KING) enemyKing = s;
    }
    if (king < 0) return false;
    int mvs[rules::kMoveBufferSize];
    int n = other.GenerateMoves(mvs, 0);
    for (int i = 0; i < n; ++i)
        if ((mvs[i] >> 8) == king) return true;
    if (enemyKing >= 0 && (enemyKing & 15) == (king & 15)) {
        int step = enemyKing > king ? 16 : -16;
        int s = king + step;
        while (s != enemyKing && pos.ucpcSquares[s] == 0) s += step;
        if (s == enemyKing) return true;
    }
    return false;
}

// Long random games from several positions; every ply checks what must always hold.
TEST(PositionInvariants, RandomPlay) {
    const char* starts[] = {
        rules::kStartFen,
        "2bakab2/9/9/9/9/9/9/9/3K5/2BA1AB2 w",
        "r1c1k1c1r/9/9/9/9/9/9/9/9/R1C2KC1R w",
        "3k5/9/3n1n3/9/p1p1p1p1p/P1P1P1P1P/9/3N1N3/9/4K4 w",
        // Knights and crossed pawns around each palace: leg and side checks.
        "3akab2/9/2N1P1N2/9/9/9/9/9/9/3AK4 w",
        "4k4/9/9/9/9/9/9/2n1p1n2/4A4/3AK4 b",
    };
    std::mt19937 rng(20261223);
    int plies = 0;
    for (const char* fen : starts) {
        for (int game = 0; game < 6; ++game) {
            PositionStructMD pos;
            load(pos, fen);
            std::vector<Snapshot> trail;
            for (int ply = 0; ply < 150; ++ply) {
                SCOPED_TRACE(rules::toFen(pos));
                int mvs[rules::kMoveBufferSize], caps[rules::kMoveBufferSize];
                int n = pos.GenerateMoves(mvs, 0);
                int nc = pos.GenerateMoves(caps, 1);
                ASSERT_LE(n, rules::kMoveBufferSize);
                // Captures only = the captures of the full list, in the same order.
                std::vector<int> expectCaps;
                for (int i = 0; i < n; ++i)
                    if (pos.ucpcSquares[mvs[i] >> 8]) expectCaps.push_back(mvs[i]);
                ASSERT_EQ(std::vector<int>(caps, caps + nc), expectCaps);
                // LegalMove accepts exactly the generated moves.
                std::vector<bool> listed(65536);
                for (int i = 0; i < n; ++i) listed[mvs[i]] = true;
                for (int src = 0; src < 256; ++src) {
                    if ((pos.ucpcSquares[src] & rules::sideTag(pos.side)) == 0) continue;
                    for (int dst = 0; dst < 256; ++dst)
                        ASSERT_EQ(pos.LegalMove(src + dst * 256), listed[src + dst * 256]) << src << "-" << dst;
                }
                ASSERT_EQ(pos.Checked(), bruteChecked(pos));
                ASSERT_EQ(pos.InCheck(), pos.Checked());

                std::vector<int> legal;
                Snapshot before = snap(pos);
                for (int i = 0; i < n; ++i) {
                    int captured = pos.MovePiece(mvs[i]);
                    bool exposes = pos.Checked();
                    pos.UndoMovePiece(mvs[i], captured);
                    ASSERT_TRUE(snap(pos) == before);
                    bool made = pos.MakeMove(mvs[i]);
                    ASSERT_EQ(made, !exposes);
                    if (!made) {
                        ASSERT_TRUE(snap(pos) == before);
                        continue;
                    }
                    ASSERT_EQ(pos.InCheck(), pos.Checked());
                    legal.push_back(mvs[i]);
                    pos.UndoMakeMove();
                    ASSERT_TRUE(snap(pos) == before);
                }
                ASSERT_EQ(pos.IsMate(), legal.empty());
                if (legal.empty()) break;

                if (!pos.InCheck() && rng() % 8 == 0) {
                    pos.NullMove();
                    ASSERT_EQ(pos.zobrist.key, before.zobrist.key ^ g_Zobrist.sideKey.key);
                    ASSERT_FALSE(pos.InCheck());
                    pos.UndoNullMove();
                    ASSERT_TRUE(snap(pos) == before);
                }
                trail.push_back(before);
                if (rng() % 16 == 0) {
                    // An outside edit that changes nothing still makes the position forget
                    // what it knew about checks; the results must not change.
                    pos.ChangeSide();
                    pos.ChangeSide();
                }
                ASSERT_TRUE(pos.MakeMove(legal[rng() % legal.size()]));
                expectConsistent(pos);
                ++plies;
            }
            // Unwinding the whole game restores every position on the way.
            while (!trail.empty()) {
                pos.UndoMakeMove();
                ASSERT_TRUE(snap(pos) == trail.back());
                trail.pop_back();
            }
        }
    }
    EXPECT_GT(plies, 2000);
}

// Crowded random positions around the palaces, where checks through knight legs, pawns beside
// the king, screens and facing kings are common: MakeMove's verdict and check flag must equal
// the plain attack test for every pseudo-legal move.
TEST(PositionInvariants, RandomPositionsAroundThePalaces) {
    std::mt19937 rng(1234);
    int positions = 0, moves = 0;
    while (positions < 4000) {
        PositionStruct board;
        board.AddPiece(rules::squareOf(10 + rng() % 3, 6 + rng() % 3), 8);
        board.AddPiece(rules::squareOf(3 + rng() % 3, 6 + rng() % 3), 16);
        int extra = 3 + rng() % 8;
        for (int i = 0; i < extra; ++i) {
            int s = rules::squareOf(rng() % 2 ? 3 + rng() % 5 : 8 + rng() % 5, 3 + rng() % 9);
            if (board.ucpcSquares[s] == 0) board.AddPiece(s, (rng() % 2 ? 16 : 8) + 1 + rng() % 6);
        }
        board.side = rng() % 2;
        PositionStructMD pos;
        if (!rules::loadFen(pos, rules::toFen(board), nullptr)) continue;
        ++positions;
        int mvs[rules::kMoveBufferSize];
        int n = pos.GenerateMoves(mvs, 0);
        for (int i = 0; i < n; ++i) {
            int captured = pos.MovePiece(mvs[i]);
            bool exposes = pos.Checked();
            pos.ChangeSide();
            bool checks = pos.Checked();
            pos.ChangeSide();
            pos.UndoMovePiece(mvs[i], captured);
            pos.SetIrrev();  // the edits above made the position forget; start from exact again
            ASSERT_EQ(pos.MakeMove(mvs[i]), !exposes) << rules::toFen(pos) << " " << rules::toIccs(mvs[i]);
            if (exposes) continue;
            ASSERT_EQ(pos.InCheck(), checks) << rules::toFen(pos) << " after " << rules::toIccs(mvs[i]);
            pos.UndoMakeMove();
            ++moves;
        }
    }
    EXPECT_GT(moves, 10000);
}

// The board edited from outside between moves: MakeMove must judge the new board, not what it
// knew about the old one.
TEST(PositionInvariants, OutsideEditsBetweenMoves) {
    PositionStructMD pos;
    load(pos, "r3k4/4n4/9/9/9/9/9/4R4/9/3K5 w");
    ASSERT_TRUE(pos.MakeMove(mv("d0d1")));
    pos.DelPiece(rulestest::sq("e8"), 16 + 3);  // the knight shielding the black king is gone
    EXPECT_FALSE(pos.MakeMove(mv("a9a8")));     // black is in check now
    EXPECT_TRUE(pos.MakeMove(mv("e9f9")));
    EXPECT_EQ(pos.InCheck(), pos.Checked());
    pos.UndoMakeMove();
    pos.AddPiece(rulestest::sq("e8"), 16 + 3);
    EXPECT_TRUE(pos.MakeMove(mv("a9a8")));
    // The same through the base class's own make and take-back, as the weakest engine uses them.
    PositionStruct& base = pos;
    int captured = 0;
    ASSERT_TRUE(base.MakeMove(mv("e2e8"), captured));  // red takes the knight: black in check
    EXPECT_EQ(captured, 16 + 3);
    EXPECT_FALSE(pos.MakeMove(mv("a8a7")));
    EXPECT_FALSE(pos.MakeMove(mv("e9d9")));  // would face the red king on d1
    EXPECT_TRUE(pos.MakeMove(mv("e9f9")));
    EXPECT_FALSE(pos.InCheck());
}

TEST(PositionInvariants, MovePieceRestoresValues) {
    PositionStruct pos;
    pos.Startup(nullptr);
    int red = pos.redValue, black = pos.blackValue;
    int m = mv("b2b9");  // cannon takes the knight
    int captured = pos.MovePiece(m);
    EXPECT_EQ(captured, 16 + 3);
    EXPECT_NE(pos.blackValue, black);
    pos.UndoMovePiece(m, captured);
    EXPECT_EQ(pos.redValue, red);
    EXPECT_EQ(pos.blackValue, black);
    EXPECT_EQ(rules::toFen(pos), rules::kStartFen);
}

// Boards from saved games and puzzle files are outside bytes: whatever they hold, the loaded
// position has only real pieces on the board and never generates a move off it.
TEST(PositionLoad, GarbageBoardsStayOnTheBoard) {
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        unsigned char buffer[256];
        for (auto& b : buffer)
            b = static_cast<unsigned char>(round % 3 == 0 ? rng() : (rng() % 4 ? 0 : 8 + rng() % 16));
        PositionStructMD pos;
        pos.Startup(nullptr, buffer);
        int counts[24] = {};
        for (int s = 0; s < 256; ++s) {
            int pc = pos.ucpcSquares[s];
            if (!pc) continue;
            ASSERT_TRUE(rules::kInBoard[s]);
            ASSERT_TRUE(rules::validPieceCode(pc));
            ++counts[pc];
        }
        for (int pc = 8; pc < 24; ++pc)
            if (rules::validPieceCode(pc)) {
                ASSERT_LE(counts[pc], rules::kMaxPieceCount[rules::pieceType(pc)]);
            }
        for (int sd = 0; sd < 2; ++sd) {
            int mvs[rules::kMoveBufferSize];
            int n = pos.GenerateMoves(mvs, 0);
            for (int i = 0; i < n; ++i) {
                ASSERT_TRUE(rules::kInBoard[mvs[i] & 255] && rules::kInBoard[mvs[i] >> 8]);
                if (pos.MakeMove(mvs[i])) pos.UndoMakeMove();
            }
            pos.IsMate();
            pos.ChangeSide();
        }
    }
}

TEST(PositionLoad, IrregularBishopAndAdvisor) {
    unsigned char buffer[256] = {};
    buffer[rulestest::sq("e0")] = 8;
    buffer[rulestest::sq("d9")] = 16;
    buffer[rulestest::sq("b1")] = 10;  // bishop next to the bottom edge
    buffer[rulestest::sq("a2")] = 9;   // advisor outside the palace
    PositionStructMD pos;
    pos.Startup(nullptr, buffer);
    EXPECT_EQ(pos.ucpcSquares[rulestest::sq("b1")], 10);
    int mvs[rules::kMoveBufferSize];
    int n = pos.GenerateMoves(mvs, 0);
    for (int i = 0; i < n; ++i) EXPECT_TRUE(rules::kInBoard[mvs[i] >> 8]) << rules::toIccs(mvs[i]);
    EXPECT_TRUE(generates(pos, mv("b1d3")));  // the one on-board bishop step
    EXPECT_FALSE(pos.LegalMove(mv("a2b3")));  // an advisor outside the palace cannot move
    // The same steps off the board are refused by LegalMove as well.
    int offBoard = rulestest::sq("b1") + (rulestest::sq("b1") + 34) * 256;
    EXPECT_FALSE(pos.LegalMove(offBoard));
}

TEST(PositionLoad, BoardFiles) {
    qelvar_test::TempFolder dir("qelvar-boards");
    const std::string full = dir.file("rules_board_full.bin"), shortFile = dir.file("rules_board_short.bin");
    unsigned char board[256] = {};
    std::memcpy(board, rules::kStartupBoard.data(), 256);
    FILE* f = std::fopen(full.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(board, 1, 256, f);
    std::fwrite("tail", 1, 4, f);
    std::fclose(f);
    f = std::fopen(shortFile.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(board, 1, 96, f);  // rows 0..5: black's back rank and cannons
    std::fclose(f);

    PositionStructMD pos;
    pos.Startup(nullptr, full.c_str());
    EXPECT_EQ(rules::toFen(pos), rules::kStartFen);
    EXPECT_EQ(pos.moveNum, 1);

    pos.Startup(nullptr, shortFile.c_str());
    EXPECT_EQ(rules::toFen(pos), "rnbakabnr/9/1c5c1/9/9/9/9/9/9/9 w - - 0 1");

    pos.Startup(nullptr, dir.file("no_such_board.bin").c_str());
    EXPECT_EQ(rules::toFen(pos), "9/9/9/9/9/9/9/9/9/9 w - - 0 1");
    int mvs[rules::kMoveBufferSize];
    EXPECT_EQ(pos.GenerateMoves(mvs, 0), 0);
    EXPECT_TRUE(pos.IsMate());
}

struct DrawCounter : ChessDrawLayer {
    int draws = 0;
    void DrawChesses() override { ++draws; }
};

TEST(PositionLoad, StartupRedrawsThePieces) {
    DrawCounter layer;
    PositionStructMD pos;
    pos.Startup(&layer);
    unsigned char board[256] = {};
    pos.Startup(&layer, board);
    pos.Startup(&layer, "no_such_file.bin");
    PositionStruct base;
    base.Startup(&layer);
    EXPECT_EQ(layer.draws, 4);
    EXPECT_EQ(base.Evaluate(), 3);
}

}  // namespace
