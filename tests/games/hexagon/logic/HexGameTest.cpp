// The game model: the offer, placing, the new offer before the game-over test, the props.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "games/hexagon/logic/HexGame.h"

using namespace hexgame;

namespace {

// A rand that always answers the same family and member: shape `type` every time.
HexGame::Rand always(int type) {
    return [type](int lo, int hi) {
        if (lo == 0 && hi == 99) {
            const int family = type == 0 ? 0 : type <= 3 ? 1 : type <= 6 ? 2 : type <= 18 ? 3 : 4;
            return family * 20;
        }
        return type;
    };
}

TEST(HexGame, DealsThreeShapesIntoSlotsInOrder) {
    HexGame g(always(5));
    g.reset(0, 40);
    ASSERT_EQ(g.offeredCount(), 3);
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(g.offered(s).slot, s);
        EXPECT_EQ(g.offered(s).type, 5);
    }
    EXPECT_EQ(g.bestScore(), 40);
    g.deal(true, 0);
    EXPECT_EQ(g.typeInSlot(2), 0);
}

TEST(HexGame, PlacingScoresAndKeepsTheOtherSlots) {
    HexGame g(always(4));  // the straight bar of four along a row
    g.reset(0, 0);
    Placement p;
    // Anchor (0, 0): cells (0,0)..(0,3); the row of five is not full yet.
    ASSERT_TRUE(g.placeAt(1, boardIndex(0, 0), p));
    EXPECT_EQ(p.clear.points, 4);
    EXPECT_EQ(g.typeInSlot(1), -1);
    EXPECT_EQ(g.offeredCount(), 2);
    EXPECT_EQ(g.offered(0).slot, 0);
    EXPECT_EQ(g.offered(1).slot, 2);
    EXPECT_FALSE(g.placeAt(1, boardIndex(1, 0), p)) << "the slot is used";
    EXPECT_FALSE(g.placeAt(0, boardIndex(0, 1), p)) << "overlaps the placed bar";
    EXPECT_EQ(g.score(), 4);
}

TEST(HexGame, TheNewOfferIsDealtBeforeTheGameOverTest) {
    HexGame g(always(0));
    g.reset(0, 0);
    HexData d = g.record(true);
    d.offeredShapes = {{{0, 2}, {-1, -1}, {-1, -1}}};
    g.restore(d, 0);
    ASSERT_EQ(g.offeredCount(), 1);
    Placement p;
    ASSERT_TRUE(g.placeAt(2, boardIndex(4, 4), p));
    // Judged on the old, used-up offer the game would be over.
    EXPECT_TRUE(p.dealt);
    EXPECT_EQ(g.offeredCount(), 3);
    EXPECT_TRUE(p.canContinue);
}

// The lattice class (c + g) mod 3: no two neighbours share it and every line holds all three.
int latticeClass(int index) {
    const CellRef c = boardCell(index);
    const int g = c.col + std::max(0, c.row - kBoardRadius);
    return (c.row + g) % 3;
}

TEST(HexGame, NothingFitsAfterTheLastShape) {
    // Every cell filled but one lattice class: free cells never touch, so no bar fits, and no
    // line is full. The last single cell goes where it completes no line.
    HexGame g(always(4));
    g.reset(0, 0);
    HexData d = g.record(true);
    int n = 0;
    for (int i = 0; i < kBoardCells; ++i) {
        if (latticeClass(i) == 0) continue;
        const CellRef c = boardCell(i);
        d.mapCells[n++] = {c.row, c.col, 2};
    }
    d.offeredShapes = {{{0, 1}, {-1, -1}, {-1, -1}}};
    int target = -1;
    for (int i = 0; i < kBoardCells && target < 0; ++i) {
        if (latticeClass(i) != 0) continue;
        HexBoard b;
        for (int j = 0; j < kBoardCells; ++j)
            if (latticeClass(j) != 0 || j == i) b.place(j, 2);
        if (b.clearFullLines(1).lines == 0) target = i;
    }
    ASSERT_GE(target, 0);
    g.restore(d, 0);
    Placement p;
    ASSERT_TRUE(g.placeAt(1, target, p));
    EXPECT_EQ(p.clear.lines, 0);
    EXPECT_TRUE(p.dealt);
    EXPECT_EQ(g.typeInSlot(0), 4);
    EXPECT_FALSE(p.canContinue);
}

TEST(HexGame, Props) {
    HexGame g(always(0));
    g.reset(0, 0);
    EXPECT_FALSE(g.removeCell(boardIndex(4, 4))) << "nothing to remove on an empty board";
    ClearResult r;
    ASSERT_TRUE(g.addCell(boardIndex(4, 4), r));
    EXPECT_EQ(r.points, 1);
    EXPECT_FALSE(g.addCell(boardIndex(4, 4), r)) << "occupied";
    EXPECT_EQ(g.board().colourAt(boardIndex(4, 4)), 1);
    EXPECT_TRUE(g.removeCell(boardIndex(4, 4)));
    EXPECT_TRUE(g.board().isEmpty());
    // A cell that completes a row of five scores it.
    for (int c = 0; c < 4; ++c) g.addCell(boardIndex(0, c), r);
    ASSERT_TRUE(g.addCell(boardIndex(0, 4), r));
    EXPECT_EQ(r.lines, 1);
    EXPECT_EQ(r.points, 16);
    EXPECT_TRUE(g.board().isEmpty());
    EXPECT_FALSE(g.addCell(-1, r));
    EXPECT_FALSE(g.addCell(kBoardCells, r));
}

TEST(HexGame, RandomGamesKeepTheirInvariants) {
    std::mt19937 gen(11);
    HexGame g([&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); });
    for (int game = 0; game < 20; ++game) {
        g.reset(0, g.bestScore());
        int placed = 0, lastScore = 0;
        for (;;) {
            bool any = false;
            for (int i = 0; i < g.offeredCount() && !any; ++i)
                for (int a = 0; a < kBoardCells && !any; ++a) {
                    Placement p;
                    if (g.placeAt(g.offered(i).slot, a, p)) {
                        any = true;
                        ++placed;
                        EXPECT_EQ(p.canContinue, g.anyOfferedFits());
                    }
                }
            if (!any) break;
            EXPECT_GT(g.score(), lastScore);
            lastScore = g.score();
            EXPECT_GE(g.offeredCount(), 1);
        }
        EXPECT_GT(placed, 5);
        EXPECT_GE(g.bestScore(), g.score());
    }
}

}  // namespace
