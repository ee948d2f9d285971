// The capture table and the cannon's jump as one table of cases, the recapture test the
// computer's planning uses, and the end of the game.
#include <gtest/gtest.h>

#include "darkchess/logic/DarkRules.h"
#include "tests/darkchess/BoardFixture.h"

using namespace darkchess;
using darkchess::testing::boardOf;

namespace {

struct CaptureCase {
    const char* what;
    const char* rows[4];
    int from, to;  // cells
    bool normal, strict;
};

// Attacker on cell 8 (row 1, column 0) unless the case says otherwise.
const CaptureCase kCaptures[] = {
    {"king takes king",
     {". . . . . . . .", "K k . . . . . .", ". . . . . . . .", ". . . . . . . ."},
     8,
     9,
     true,
     false},
    {"king cannot take a pawn",
     {". . . . . . . .", "K p . . . . . .", ". . . . . . . .", ". . . . . . . ."},
     8,
     9,
     false,
     false},
    {"pawn takes the king",
     {". . . . . . . .", "P k . . . . . .", ". . . . . . . .", ". . . . . . . ."},
     8,
     9,
     true,
     true},
    {"pawn takes a pawn",
     {". . . . . . . .", "p P . . . . . .", ". . . . . . . .", ". . . . . . . ."},
     8,
     9,
     true,
     true},
    {"pawn cannot take an advisor",
     {". . . . . . . .", "P a . . . . . .", ". . . . . . . .", ". . . . . . . ."},
     8,
     9,
     false,
     false},
    {"advisor takes advisor, not strict",
     {". . . . . . . .", "A a . . . . . .", ". . . . . . . .", ". . . . . . . ."},
     8,
     9,
     true,
     false},
    {"advisor cannot take the king",
     {". . . . . . . .", "A k . . . . . .", ". . . . . . . .", ". . . . . . . ."},
     8,
     9,
     false,
     false},
    {"advisor takes a pawn",
     {". . . . . . . .", "A p . . . . . .", ". . . . . . . .", ". . . . . . . ."},
     8,
     9,
     true,
     true},
    {"bishop takes a rook",
     {". . . . . . . .", "B r . . . . . .", ". . . . . . . .", ". . . . . . . ."},
     8,
     9,
     true,
     true},
    {"bishop cannot take an advisor",
     {". . . . . . . .", "B a . . . . . .", ". . . . . . . .", ". . . . . . . ."},
     8,
     9,
     false,
     false},
    {"rook cannot take a bishop",
     {". . . . . . . .", "R b . . . . . .", ". . . . . . . .", ". . . . . . . ."},
     8,
     9,
     false,
     false},
    {"rook takes rook, not strict",
     {". . . . . . . .", "R r . . . . . .", ". . . . . . . .", ". . . . . . . ."},
     8,
     9,
     true,
     false},
    {"rook takes a knight",
     {". . . . . . . .", "R n . . . . . .", ". . . . . . . .", ". . . . . . . ."},
     8,
     9,
     true,
     true},
    {"knight cannot take a rook",
     {". . . . . . . .", "N r . . . . . .", ". . . . . . . .", ". . . . . . . ."},
     8,
     9,
     false,
     false},
    {"knight takes a cannon",
     {". . . . . . . .", "N c . . . . . .", ". . . . . . . .", ". . . . . . . ."},
     8,
     9,
     true,
     true},
    {"no capture of the own colour",
     {". . . . . . . .", "K P . . . . . .", ". . . . . . . .", ". . . . . . . ."},
     8,
     9,
     false,
     false},
    {"no capture of a face-down piece",
     {". . . . . . . .", "K #p . . . . . .", ". . . . . . . .", ". . . . . . . ."},
     8,
     9,
     false,
     false},
    {"a face-down piece takes nothing",
     {". . . . . . . .", "#K p . . . . . .", ". . . . . . . .", ". . . . . . . ."},
     8,
     9,
     false,
     false},
    {"not diagonally",
     {". . . . . . . .", "K . . . . . . .", ". k . . . . . .", ". . . . . . . ."},
     8,
     17,
     false,
     false},
    {"not from two cells away",
     {". . . . . . . .", "K . k . . . . .", ". . . . . . . .", ". . . . . . . ."},
     8,
     10,
     false,
     false},
    // The cannon: exactly one piece of either colour, face up or down, between it and the target.
    {"cannon over a face-down screen, three cells",
     {". . . . . . . .", "C #p . k . . . .", ". . . . . . . .", ". . . . . . . ."},
     8,
     11,
     true,
     true},
    {"cannon over an own piece in a column",
     {"C . . . . . . .", "P . . . . . . .", ". . . . . . . .", "k . . . . . . ."},
     0,
     24,
     true,
     true},
    {"cannon, far screen, far target",
     {". . . . . . . .", "C . . . . #n . p", ". . . . . . . .", ". . . . . . . ."},
     8,
     15,
     true,
     true},
    {"cannon with two pieces between",
     {". . . . . . . .", "C P p k . . . .", ". . . . . . . .", ". . . . . . . ."},
     8,
     11,
     false,
     false},
    {"cannon with nothing between",
     {". . . . . . . .", "C . . k . . . .", ". . . . . . . .", ". . . . . . . ."},
     8,
     11,
     false,
     false},
    {"cannon cannot take an adjacent piece",
     {". . . . . . . .", "C k . . . . . .", ". . . . . . . .", ". . . . . . . ."},
     8,
     9,
     false,
     false},
    {"cannon not on a diagonal",
     {"C . . . . . . .", ". P . . . . . .", ". . k . . . . .", ". . . . . . . ."},
     0,
     18,
     false,
     false},
    {"cannon cannot jump onto a face-down piece",
     {". . . . . . . .", "C P #k . . . . .", ". . . . . . . .", ". . . . . . . ."},
     8,
     10,
     false,
     false},
};

TEST(DarkRules, CaptureTableAndCannon) {
    for (const CaptureCase& c : kCaptures) {
        DarkBoard b = boardOf(c.rows[0], c.rows[1], c.rows[2], c.rows[3]);
        EXPECT_EQ(isBigerCanEat(b, c.from, c.to, false), c.normal) << c.what;
        EXPECT_EQ(isBigerCanEat(b, c.from, c.to, true), c.strict) << c.what << " (strict)";
    }
}

TEST(DarkRules, RecaptureLooksAtTheFourNeighboursOnly) {
    // A red rook moving to cell 10 next to a black advisor (cell 11) is exposed; next to a black
    // knight it is not; a black cannon two cells away in line does not count.
    DarkBoard b = boardOf(". . . . . . . .", ". R . a . . . .", ". . . . . . . .", ". . . . . . . .");
    EXPECT_TRUE(isEatedbyArround(b, b.code(9), 9, 10));
    EXPECT_FALSE(isEatedbyArround(b, b.code(9), 9, 17));
    b = boardOf(". . . . . . . .", ". R . n . . . .", ". . . . . . . .", ". . c . . . . .");
    EXPECT_FALSE(isEatedbyArround(b, b.code(9), 9, 10));
    // An adjacent cannon never threatens.
    b = boardOf(". . . . . . . .", ". P . c . . . .", ". . . . . . . .", ". . . . . . . .");
    EXPECT_FALSE(isEatedbyArround(b, b.code(9), 9, 10));
}

TEST(DarkRules, EndByPiecesAndBlockedSides) {
    // Nothing face down and black has no piece: red wins.
    DarkBoard b = boardOf("K . . . . . . .", ". . . . . . . .", ". . . . . . . .", ". . . . . . . .");
    EXPECT_EQ(winnerByPieces(b), kRed);
    // A face-down piece keeps the game going.
    b.place(31, 16, false);
    EXPECT_EQ(winnerByPieces(b), -1);
    EXPECT_TRUE(hasAnyAction(b, kBlack));  // black can turn it over
    // Black's pawn walled in by red pieces it cannot take, nothing face down: black cannot act.
    b = boardOf("p A . . . . . .", "A . . . . . . .", ". . . . . . . .", ". . . . . . . .");
    EXPECT_FALSE(hasAnyAction(b, kBlack));
    EXPECT_TRUE(hasAnyAction(b, kRed));
    // The same pawn next to the red king may take it.
    b = boardOf("p K . . . . . .", "A . . . . . . .", ". . . . . . . .", ". . . . . . . .");
    EXPECT_TRUE(hasAnyAction(b, kBlack));
}

}  // namespace
