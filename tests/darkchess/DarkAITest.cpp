// The computer's strategies on small boards: what each one picks, its tie-breaks, and the order
// in which the turn tries them.
#include <gtest/gtest.h>

#include "darkchess/logic/DarkAI.h"
#include "darkchess/logic/DarkRandom.h"
#include "tests/darkchess/BoardFixture.h"

using namespace darkchess;
using darkchess::testing::boardOf;

namespace {

constexpr const char* kEmpty = ". . . . . . . .";

TEST(DarkAI, TakesAnExposedKingEvenWhenLostAfterwards) {
    // The black pawn on 9 takes the red king on 10 although the red advisor on 11 retakes.
    DarkBoard b = boardOf(kEmpty, ". p K A . . . .", kEmpty, kEmpty);
    DarkRandom rng(1);
    EXPECT_EQ(DarkAI(b, kBlack).think(rng), DarkAction::capture(9, 10));
}

TEST(DarkAI, PrefersTheMostValuableTarget) {
    // A red rook between a black cannon (above) and a black knight (right) takes the knight.
    DarkBoard b = boardOf(". c . . . . . .", ". R n . . . . .", kEmpty, kEmpty);
    EXPECT_EQ(DarkAI(b, kRed).findEat(), DarkAction::capture(9, 10));
}

TEST(DarkAI, EqualTargetsGoToTheLaterStep) {
    // Two rooks each next to a black pawn: the later step's target, taken by the first piece
    // aiming at it.
    DarkBoard b = boardOf("R p . . . . . .", kEmpty, "R p . . . . . .", kEmpty);
    PieceStep s = DarkAI(b, kRed).findRoleEat(DarkAI(b, kRed).faceUpList(kRed));
    EXPECT_EQ(s.from, 16);
    EXPECT_EQ(s.to, 17);
}

TEST(DarkAI, CannonJumpsOverAScreenButThePlayersCannonThreatensNothing) {
    // The computer's (black) cannon on 8 jumps the face-down screen on 9 onto the red king on 11.
    DarkBoard b = boardOf(kEmpty, "c #P . K . . . .", kEmpty, kEmpty);
    EXPECT_EQ(DarkAI(b, kBlack).findEat(), DarkAction::capture(8, 11));
    // In the flee step the player's pieces are never scanned as cannons: the red cannon lined up
    // on the black king does not make the king run.
    b = boardOf(kEmpty, "C #P . k . . . .", kEmpty, kEmpty);
    EXPECT_EQ(DarkAI(b, kBlack).avoidEated().kind, DarkAction::kNone);
}

TEST(DarkAI, SkipsACaptureThatWouldBeRetaken) {
    // The rook could take the knight on 10, but the black advisor on 11 would take it back: the
    // pawn's safe capture on 25 is taken instead.
    DarkBoard b = boardOf(kEmpty, ". R n a . . . .", kEmpty, "P p . . . . . .");
    EXPECT_EQ(DarkAI(b, kRed).findEat(), DarkAction::capture(24, 25));
    // Without the pawn nothing is captured; nothing threatens the rook, so it approaches the
    // knight: the cell toward it is taken, so the first free cell of row + 1, row - 1, ...
    b = boardOf(kEmpty, ". R n a . . . .", kEmpty, kEmpty);
    DarkRandom rng(1);
    EXPECT_EQ(DarkAI(b, kRed).findEat().kind, DarkAction::kNone);
    EXPECT_EQ(DarkAI(b, kRed).avoidEated().kind, DarkAction::kNone);
    EXPECT_EQ(DarkAI(b, kRed).think(rng), DarkAction::move(9, 17));
}

TEST(DarkAI, FleesDownThenUpThenLeftThenRight) {
    // The black bishop on 10 threatens the red rook on 9 (which cannot take a bishop).
    struct Case {
        const char* rows[4];
        DarkAction expected;
    };
    const Case cases[] = {
        {{kEmpty, ". R b . . . . .", kEmpty, kEmpty}, DarkAction::move(9, 17)},
        {{kEmpty, ". R b . . . . .", ". P . . . . . .", kEmpty}, DarkAction::move(9, 1)},
        {{". P . . . . . .", ". R b . . . . .", ". P . . . . . .", kEmpty}, DarkAction::move(9, 8)},
        {{". P . . . . . .", "P R b . . . . .", ". P . . . . . .", kEmpty}, DarkAction{}},
        // The cell below is free but the black advisor on 25 would take the rook there: no flight
        // at all, although the cell above is free.
        {{kEmpty, ". R b . . . . .", kEmpty, ". a . . . . . ."}, DarkAction{}},
    };
    for (const Case& c : cases) {
        DarkBoard b = boardOf(c.rows[0], c.rows[1], c.rows[2], c.rows[3]);
        EXPECT_EQ(DarkAI(b, kRed).avoidEated(), c.expected) << c.rows[0] << " / " << c.rows[2];
    }
}

TEST(DarkAI, ApproachesTheNearestTargetNotOnADiagonal) {
    // The knight on 9 is on the rook's diagonal; the pawn on 3 is in its row: one step toward it.
    DarkBoard b = boardOf("R . . p . . . .", ". n . . . . . .", kEmpty, kEmpty);
    EXPECT_EQ(DarkAI(b, kRed).findMoveToEat(), DarkAction::move(0, 1));
    // A step that would put the piece next to a taker is refused for that piece.
    b = boardOf("R . . p . . . .", ". a . . . . . .", kEmpty, kEmpty);
    EXPECT_EQ(DarkAI(b, kRed).findMoveToEat().kind, DarkAction::kNone);
}

TEST(DarkAI, TurnsOverWhileOneColourHasNothingFaceUp) {
    // Black (the computer) could move its king, but red has nothing face up yet.
    DarkBoard b = boardOf("k . . . . . . .", ". . #P . . . . .", kEmpty, ". . . . . . . #N");
    DarkRandom rng(7);
    DarkAction a = DarkAI(b, kBlack).think(rng);
    ASSERT_EQ(a.kind, DarkAction::kFlip);
    EXPECT_TRUE(b.isFaceDown(a.from));
}

TEST(DarkAI, WalledInWithNothingFaceDown) {
    // The black pawn in the corner can neither move nor take the advisors: no step, the player
    // wins.
    DarkBoard b = boardOf("p A . . . . . .", "A . . . . . . .", kEmpty, kEmpty);
    DarkRandom rng(3);
    EXPECT_EQ(DarkAI(b, kBlack).think(rng).kind, DarkAction::kNoStep);
    // With a capture left that the capture step refused (the red advisor on 2 would retake), the
    // walled-in pawn takes it rather than give the game away.
    b = boardOf("p P A . . . . .", "A . . . . . . .", kEmpty, kEmpty);
    EXPECT_EQ(DarkAI(b, kBlack).think(rng), DarkAction::capture(0, 1));
}

TEST(DarkAI, RandomStepLandsOnAnEmptyNeighbour) {
    DarkBoard b = boardOf("k . . . . . . .", kEmpty, kEmpty, ". . . . . . . P");
    for (uint32_t seed = 1; seed < 50; ++seed) {
        DarkRandom rng(seed);
        DarkAction a = DarkAI(b, kBlack).randomToMove(rng);
        ASSERT_EQ(a.kind, DarkAction::kMove);
        EXPECT_EQ(a.from, 0);
        EXPECT_TRUE(a.to == 1 || a.to == 8) << a.to;
    }
}

}  // namespace
