// The catalogue tables: file names, tile labels, the flat-index mapping and the next-puzzle
// rule at the lock boundary and at the end of each catalogue.
#include <gtest/gtest.h>

#include <set>

#include "challenge/logic/ChallengeCatalog.h"

using namespace challenge;

TEST(ChallengeCatalog, FlatIndexNamesFileAndLabel) {
    struct Case {
        int model, flat;
        const char* path;
        const char* label;
        const char* english;
    } cases[] = {
        {kKillerLaws, 0, "challenge/model/killerlaw/db.dat", "单兵", "Pawn"},
        {kKillerLaws, 1, "challenge/model/killerlaw/dm.dat", "单马", "Horse"},
        {kKillerLaws, 2, "challenge/model/killerlaw/pb1.dat", "炮兵1", "Cannon+Pawn 1"},
        {kKillerLaws, 6, "challenge/model/killerlaw/pb5.dat", "炮兵5", "Cannon+Pawn 5"},
        {kKillerLaws, 83, "challenge/model/killerlaw/csp7.dat", "车双炮7", "Rook+2 Cannons 7"},
        {kKillerLaws, 86, "challenge/model/killerlaw/csm3.dat", "车双马3", "Rook+2 Horses 3"},
        {kKillerLaws, 94, "challenge/model/killerlaw/scb.dat", "双车兵", "2 Rooks+Pawn"},
        {kKillerLaws, 103, "challenge/model/killerlaw/scmp.dat", "双车马炮", "2 Rooks+Horse+Cannon"},
        {kRoadChess, 0, "challenge/model/roadchess/lubt1.dat", "第1局", "Street Game 1"},
        {kRoadChess, 98, "challenge/model/roadchess/lubt99.dat", "第99局", "Street Game 99"},
        {kFamousGames, 0, "challenge/model/fmschess/1.dat", "梦入神机", "Divine Dream"},
        {kFamousGames, 50, "challenge/model/fmschess/51.dat", "秀色钟南", "Beauty of Zhongnan"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(puzzlePath(c.model, c.flat), c.path) << c.model << "/" << c.flat;
        EXPECT_EQ(tileLabel(c.model, c.flat), c.label) << c.model << "/" << c.flat;
        EXPECT_EQ(tileLabelEnglish(c.model, c.flat), c.english) << c.model << "/" << c.flat;
        EXPECT_EQ(flatIndexOfPath(c.model, c.path), c.flat);
    }
    EXPECT_EQ(puzzlePath(kKillerLaws, 104), "");
    EXPECT_EQ(puzzlePath(kRoadChess, -1), "");
    EXPECT_EQ(puzzlePath(7, 0), "");
}

TEST(ChallengeCatalog, CountsAndDistinctNames) {
    const int expected[3] = {104, 99, 51};
    for (int m = 0; m < kCatalogueCount; ++m) {
        const Catalogue& c = catalogue(m);
        int sum = 0;
        for (const PuzzleGroup& g : c.groups) sum += g.count;
        EXPECT_EQ(sum, expected[m]);
        EXPECT_EQ(c.puzzleCount, expected[m]);
        std::set<std::string> paths, labels;
        for (int i = 0; i < c.puzzleCount; ++i) {
            paths.insert(puzzlePath(m, i));
            labels.insert(tileLabel(m, i));
        }
        EXPECT_EQ(int(paths.size()), expected[m]);
        EXPECT_EQ(int(labels.size()), expected[m]);
    }
    EXPECT_EQ(catalogue(kKillerLaws).groups.size(), 24u);
}

TEST(ChallengeCatalog, RunningSumsPickGroupAndIndex) {
    const int counts[] = {1, 1, 5, 4};
    struct Case {
        int flat, group, index;
    } cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {6, 2, 4}, {7, 3, 0}, {10, 3, 3}, {11, 3, 4}, {-3, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(groupOf(counts, 4, c.flat), c.group) << c.flat;
        EXPECT_EQ(indexInGroup(counts, 4, c.flat), c.index) << c.flat;
    }
}

TEST(ChallengeCatalog, NextPuzzleStopsAtTheLockAndTheEnd) {
    struct Case {
        int model, flat;
        bool locked, retry;
        int next;
        bool ask, retryAfter;
    } cases[] = {
        {kKillerLaws, 0, true, false, 1, false, false},
        {kKillerLaws, 8, true, false, 8, true, false},    // the rating dialog first
        {kKillerLaws, 8, true, true, 8, false, false},    // declined: the last free one again
        {kKillerLaws, 8, false, false, 9, false, false},  // unlocked: on to the first locked one
        {kRoadChess, 9, true, false, 9, true, false},
        {kFamousGames, 4, true, true, 4, false, false},
        {kKillerLaws, 20, true, false, 21, false, false},
        {kKillerLaws, 103, false, false, 103, false, false},
        {kRoadChess, 98, false, false, 98, false, false},
        {kFamousGames, 50, true, false, 50, false, false},
    };
    for (const Case& c : cases) {
        bool retry = c.retry;
        NextPuzzle n = nextPuzzle(c.model, c.flat, c.locked, retry);
        EXPECT_EQ(n.flatIndex, c.next) << c.model << "/" << c.flat;
        EXPECT_EQ(n.askRating, c.ask) << c.model << "/" << c.flat;
        EXPECT_EQ(retry, c.retryAfter) << c.model << "/" << c.flat;
    }
    EXPECT_TRUE(isLastPuzzle(kKillerLaws, 103));
    EXPECT_FALSE(isLastPuzzle(kKillerLaws, 102));
    EXPECT_TRUE(isLastPuzzle(kRoadChess, 98));
    EXPECT_TRUE(isLastPuzzle(kFamousGames, 50));
}
