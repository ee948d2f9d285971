// The deal, the colours, the turns and the end of a game, without a window.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>

#include "darkchess/logic/DarkAI.h"
#include "darkchess/logic/DarkGame.h"
#include "darkchess/logic/DarkRandom.h"
#include "darkchess/logic/DarkRules.h"
#include "tests/darkchess/BoardFixture.h"

using namespace darkchess;
using darkchess::testing::boardOf;
using darkchess::testing::gameOn;

namespace {

constexpr const char* kEmpty = ". . . . . . . .";

TEST(DarkDeal, CountsAreExactAndEveryCellIsUniform) {
    // 20000 deals from a fixed seed. Each piece code must land in each cell with probability
    // (its count) / 32; the bound is five standard deviations of a binomial count, which a
    // uniform deal passes and a deal that favours cells by kind (drawing a kind first) fails by
    // far (a king would sit on cell 0 in 1/14 of the deals instead of 1/32).
    constexpr int kDeals = 20000;
    DarkRandom rng(20261225);
    std::array<std::array<int, 23>, kCells> seen{};
    for (int d = 0; d < kDeals; ++d) {
        DarkBoard b = DarkBoard::deal(rng);
        std::array<int, 23> count{};
        for (int cell = 0; cell < kCells; ++cell) {
            ASSERT_TRUE(isPiece(b.code(cell)));
            ASSERT_TRUE(b.isFaceDown(cell));
            ++count[size_t(b.code(cell))];
            ++seen[size_t(cell)][size_t(b.code(cell))];
        }
        for (int code = 8; code <= 22; ++code) {
            if (isPiece(code)) {
                ASSERT_EQ(count[size_t(code)], kDealCount[size_t(pieceType(code))]) << code;
            }
        }
    }
    for (int cell = 0; cell < kCells; ++cell)
        for (int code = 8; code <= 22; ++code) {
            if (!isPiece(code)) continue;
            const double p = kDealCount[size_t(pieceType(code))] / 32.0;
            const double mean = kDeals * p, sd = std::sqrt(kDeals * p * (1 - p));
            EXPECT_LE(std::fabs(seen[size_t(cell)][size_t(code)] - mean), 5 * sd)
                << "cell " << cell << " code " << code;
        }
}

TEST(DarkDeal, SameSeedSameDeal) {
    DarkRandom a(42), b(42);
    DarkBoard x = DarkBoard::deal(a), y = DarkBoard::deal(b);
    for (int cell = 0; cell < kCells; ++cell) EXPECT_EQ(x.code(cell), y.code(cell));
}

TEST(DarkGame, FirstTurnedPieceGivesThePlayerItsColour) {
    DarkGame g;
    g.boardForSetup() = boardOf("#k #P . . . . . .", kEmpty, kEmpty, kEmpty);
    // Before the colours are decided only the player turns over; a black king makes it black.
    DarkOutcome out = g.apply(g.playerTap(0));
    ASSERT_TRUE(out.applied);
    EXPECT_TRUE(out.decidedColors);
    EXPECT_EQ(g.getPlayerColor(), kBlack);
    EXPECT_EQ(g.getAIColor(), kRed);
    EXPECT_EQ(g.getSdPlayer(), 0);
    EXPECT_EQ(g.role(kBlack).roleKind, 1);
    EXPECT_EQ(g.role(kRed).roleKind, 0);
    EXPECT_EQ(g.curStep(kBlack), 1);
    EXPECT_TRUE(g.getClockRunning());
    ASSERT_EQ(g.getActions().size(), 1u);
    EXPECT_EQ(g.getActions()[0].kind, 0);
    EXPECT_EQ(g.getActions()[0].to, 16);
    // A tap while the computer is to move does nothing.
    EXPECT_EQ(g.playerTap(1).kind, DarkAction::kNone);
}

TEST(DarkGame, PlayerTapsSelectMoveAndCapture) {
    DarkGame g = gameOn(boardOf("R . . . . . . .", "p . . . . . . .", "#P . . . . . . .", "C #p . k . . . ."), kRed, 1);
    EXPECT_EQ(g.playerTap(0).kind, DarkAction::kNone);  // selects the rook
    EXPECT_EQ(g.getSelected(), 0);
    EXPECT_EQ(g.playerTap(2).kind, DarkAction::kNone);     // not a neighbour
    EXPECT_EQ(g.playerTap(8), DarkAction::capture(0, 8));  // rook takes pawn
    EXPECT_EQ(g.playerTap(1), DarkAction::move(0, 1));
    g.playerTap(24);                                          // the cannon
    EXPECT_EQ(g.playerTap(27), DarkAction::capture(24, 27));  // over the face-down screen
    EXPECT_EQ(g.playerTap(16), DarkAction::flip(16));
}

TEST(DarkGame, TakingTheLastPieceWinsAtOnce) {
    DarkGame g = gameOn(boardOf("R p . . . . . .", ". . . . . . . P", kEmpty, kEmpty), kRed, 1);
    g.playerTap(0);
    DarkOutcome out = g.apply(g.playerTap(1));
    ASSERT_TRUE(out.over);
    EXPECT_TRUE(g.playerWon());
    EXPECT_FALSE(g.getClockRunning());
    EXPECT_EQ(g.endSteps(), 1);  // the capturer's count: the turn had not changed
    EXPECT_EQ(g.getActions().back().pcCaptured, 22);
}

TEST(DarkGame, ASideThatCannotActLoses) {
    // The player (black) moves its king; the computer's (red) only pawn is then walled in by the
    // black advisors it cannot take, with nothing face down: the computer loses.
    DarkGame g = gameOn(boardOf("P a . . . . . k", "a . . . . . . .", kEmpty, kEmpty), kBlack, 1);
    g.playerTap(7);
    DarkOutcome out = g.apply(g.playerTap(6));
    EXPECT_TRUE(out.over);
    EXPECT_TRUE(g.playerWon());
    // The other way round: the computer's move leaves the player's pawn with nothing to do.
    g = gameOn(boardOf("p A . . . . . K", "A . . . . . . .", kEmpty, kEmpty), kBlack, 0);
    out = g.apply(DarkAction::move(7, 6));
    EXPECT_TRUE(out.over);
    EXPECT_FALSE(g.playerWon());
}

TEST(DarkGame, RefusesActionsThatBreakTheRules) {
    DarkGame g = gameOn(boardOf("R b . . . . . .", ". . . . . . . k", kEmpty, kEmpty), kRed, 1);
    EXPECT_FALSE(g.apply(DarkAction::capture(0, 1)).applied);  // a rook does not take a bishop
    EXPECT_FALSE(g.apply(DarkAction::move(0, 2)).applied);     // two cells
    EXPECT_FALSE(g.apply(DarkAction::move(15, 14)).applied);   // the other side's piece
    EXPECT_TRUE(g.apply(DarkAction::move(0, 8)).applied);
}

TEST(DarkGame, StrategiesOnlyChooseLegalActions) {
    // Both sides played by the computer's strategy (the player's side with its own colour) from
    // twenty deals: every chosen action is one the rules accept.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        DarkRandom rng(seed);
        DarkGame g;
        g.deal(rng);
        g.apply(DarkAction::flip(0));
        for (int i = 0; i < 2000 && !g.getBGameOver(); ++i) {
            DarkAction a =
                g.isPlayerTurn() ? DarkAI(g.getBoard(), g.getPlayerColor()).think(rng) : g.computerAction(rng);
            if (a.kind == DarkAction::kNoStep && g.isPlayerTurn()) break;
            ASSERT_TRUE(g.apply(a).applied) << "seed " << seed << " action " << i;
        }
    }
}

// The player chases: a capture when one is open, else the move that brings one of its pieces
// nearest to an enemy piece it may take (the first such move in scan order), like a player who
// goes straight for the last piece.
DarkAction chase(const DarkGame& g) {
    const DarkBoard& b = g.getBoard();
    const int me = g.getPlayerColor();
    DarkAction best;
    int bestDistance = 1 << 20;
    for (int from = 0; from < kCells; ++from) {
        if (!b.isFaceUp(from) || getColor(b.code(from)) != me) continue;
        for (int to = 0; to < kCells; ++to)
            if (b.isFaceUp(to) && getColor(b.code(to)) != me && isBigerCanEat(b, from, to))
                return DarkAction::capture(from, to);
        for (int to = 0; to < kCells; ++to) {
            if (!b.isEmpty(to) || !isArroundPiece(from, to)) continue;
            for (int t = 0; t < kCells; ++t) {
                if (!b.isFaceUp(t) || getColor(b.code(t)) == me) continue;
                if (!canTypeTake(pieceType(b.code(from)), pieceType(b.code(t)), false)) continue;
                const int d = std::abs(rowOf(t) - rowOf(to)) + std::abs(colOf(t) - colOf(to));
                if (d < bestDistance) {
                    bestDistance = d;
                    best = DarkAction::move(from, to);
                }
            }
        }
    }
    return best;
}

TEST(DarkGameDraw, AChaseThatCannotSucceedEndsInADraw) {
    // A king against a lone advisor with nothing face down: the advisor flees for ever, so the
    // game used to go on without end. Every seed now ends, and no game runs past the quiet limit.
    int draws = 0;
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        DarkRandom rng(seed);
        DarkGame g = gameOn(boardOf("K . . . . . . .", kEmpty, kEmpty, ". . . . . . . a"), kRed, 1);
        int actions = 0;
        while (!g.getBGameOver() && actions < 1000) {
            const DarkAction a = g.isPlayerTurn() ? chase(g) : g.computerAction(rng);
            ASSERT_TRUE(g.apply(a).applied) << "seed " << seed << " action " << actions;
            ++actions;
        }
        ASSERT_TRUE(g.getBGameOver()) << "seed " << seed;
        EXPECT_LE(actions, DarkGame::kQuietDrawActions) << "seed " << seed;
        if (g.isDraw()) {
            ++draws;
            EXPECT_FALSE(g.playerWon());
            EXPECT_FALSE(g.getClockRunning());
        }
    }
    EXPECT_GT(draws, 0);
}

TEST(DarkGameDraw, TheFifthTimeOnePositionComesUpIsADraw) {
    // The rook and the knight step out and back: every four actions the first position returns.
    DarkGame g = gameOn(boardOf("R . . . . . . .", kEmpty, kEmpty, ". . . . . . . n"), kRed, 1);
    const DarkAction cycle[] = {DarkAction::move(0, 1), DarkAction::move(31, 30), DarkAction::move(1, 0),
                                DarkAction::move(30, 31)};
    const int repeats = DarkGame::kRepetitionDraw - 1;  // the start is its first time
    for (int i = 0; i < 4 * repeats; ++i) {
        ASSERT_FALSE(g.getBGameOver()) << "action " << i;
        const DarkOutcome out = g.apply(cycle[i % 4]);
        ASSERT_TRUE(out.applied) << "action " << i;
        EXPECT_EQ(out.over, i == 4 * repeats - 1) << "action " << i;
    }
    EXPECT_EQ(g.getEndReason(), DarkEnd::kRepetition);
    EXPECT_TRUE(g.isDraw());
    EXPECT_FALSE(g.playerWon());
    EXPECT_EQ(g.timesSeen(), DarkGame::kRepetitionDraw);
}

TEST(DarkGameDraw, CapturesAndTurnOversStartTheCountsAgain) {
    struct Case {
        const char* what;
        int quietBefore;
        DarkAction action;
        bool over;
        int quietAfter;
    };
    const int last = DarkGame::kQuietDrawActions - 1;
    const Case cases[] = {
        {"the last quiet move draws", last, DarkAction::move(0, 1), true, DarkGame::kQuietDrawActions},
        {"a move one short does not", last - 1, DarkAction::move(0, 1), false, last},
        {"a capture starts again", last, DarkAction::capture(0, 8), false, 0},
        {"a turn-over starts again", last, DarkAction::flip(16), false, 0},
    };
    for (const Case& c : cases) {
        DarkGame g = gameOn(boardOf("R . . . . . . .", "p . . . . . . .", "#p . . . . . . .", ". . . . . . . n"), kRed,
                            1, c.quietBefore);
        const DarkOutcome out = g.apply(c.action);
        ASSERT_TRUE(out.applied) << c.what;
        EXPECT_EQ(out.over, c.over) << c.what;
        EXPECT_EQ(g.getQuietActions(), c.quietAfter) << c.what;
        if (c.over) {
            EXPECT_EQ(g.getEndReason(), DarkEnd::kQuietRun) << c.what;
        }
    }
    // A turn-over also forgets the positions seen: the cycle of the repetition case, broken by one
    // turn-over just before it would draw, needs its full count again.
    DarkGame g = gameOn(boardOf("R . . . . . . #p", kEmpty, kEmpty, ". . . . . . . n"), kRed, 1);
    const DarkAction cycle[] = {DarkAction::move(0, 1), DarkAction::move(31, 30), DarkAction::move(1, 0),
                                DarkAction::move(30, 31)};
    for (int i = 0; i < 4 * (DarkGame::kRepetitionDraw - 1) - 2; ++i) ASSERT_TRUE(g.apply(cycle[i % 4]).applied);
    ASSERT_TRUE(g.apply(DarkAction::flip(7)).applied);  // the player turns over instead of stepping back
    EXPECT_EQ(g.timesSeen(), 1);
    EXPECT_FALSE(g.getBGameOver());
}

TEST(DarkGameEnd, TheEndSaysWhy) {
    DarkGame g = gameOn(boardOf("R p . . . . . .", ". . . . . . . P", kEmpty, kEmpty), kRed, 1);
    g.apply(DarkAction::capture(0, 1));
    EXPECT_EQ(g.getEndReason(), DarkEnd::kAllTaken);
    g = gameOn(boardOf("p A . . . . . K", "A . . . . . . .", kEmpty, kEmpty), kBlack, 0);
    g.apply(DarkAction::move(7, 6));
    EXPECT_EQ(g.getEndReason(), DarkEnd::kNoAction);
    EXPECT_FALSE(g.isDraw());
}

}  // namespace
