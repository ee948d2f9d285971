// A game to the 320-byte record and back, and the records that must read as "no saved game".
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "darkchess/logic/DarkGame.h"
#include "darkchess/logic/DarkRandom.h"
#include "darkchess/logic/DarkRecord.h"
#include "persistence/RecordCodec.h"
#include "tests/darkchess/BoardFixture.h"

using namespace darkchess;

namespace {

// A deal with a few actions made: the player red or black, pieces face up, a capture or two.
DarkGame playedGame(uint32_t seed, int actions) {
    DarkRandom rng(seed);
    DarkGame g;
    g.deal(rng);
    g.apply(DarkAction::flip(5));
    for (int i = 0; i < actions && !g.getBGameOver(); ++i) {
        DarkAction a = g.isPlayerTurn() ? DarkAction::flip(-1) : g.computerAction(rng);
        if (g.isPlayerTurn()) {
            for (int c = 0; c < kCells; ++c)
                if (g.getBoard().isFaceDown(c)) {
                    a = DarkAction::flip(c);
                    break;
                }
        }
        g.apply(a);
    }
    g.addTime(83.5f);
    return g;
}

TEST(DarkRecord, RoundTrip) {
    DarkGame g = playedGame(9, 11);
    ASSERT_FALSE(g.getBGameOver());
    std::vector<uint8_t> bytes = persistence::encodeAnqiRecord(toRecord(g));
    ASSERT_EQ(bytes.size(), 320u);
    DarkGame back;
    std::string why;
    ASSERT_TRUE(readSavedGame(bytes.data(), bytes.size(), back, &why)) << why;
    for (int c = 0; c < kCells; ++c) {
        EXPECT_EQ(back.getBoard().code(c), g.getBoard().code(c)) << c;
        EXPECT_EQ(back.getBoard().isFaceUp(c), g.getBoard().isFaceUp(c)) << c;
    }
    EXPECT_EQ(back.getPlayerColor(), g.getPlayerColor());
    EXPECT_EQ(back.getAIColor(), g.getAIColor());
    EXPECT_EQ(back.getSdPlayer(), g.getSdPlayer());
    EXPECT_EQ(back.getClockRunning(), g.getClockRunning());
    EXPECT_FLOAT_EQ(back.getTime(), g.getTime());
    EXPECT_EQ(back.curStep(kRed), g.curStep(kRed));
    EXPECT_EQ(back.curStep(kBlack), g.curStep(kBlack));
}

using Damage = std::function<void(std::vector<uint8_t>&)>;

void putCode(std::vector<uint8_t>& b, int cell, int code, int faceUp) {
    persistence::putI32(b.data() + 8 + cell * 8, code);
    persistence::putI32(b.data() + 12 + cell * 8, faceUp);
}

// Cell of the first slot holding `code`, or -1.
int cellOf(const std::vector<uint8_t>& b, int code) {
    for (int c = 0; c < kCells; ++c)
        if (persistence::getI32(b.data() + 8 + c * 8) == code) return c;
    return -1;
}

TEST(DarkRecord, BadRecordsAreNoSavedGame) {
    const std::vector<uint8_t> good = persistence::encodeAnqiRecord(toRecord(playedGame(9, 11)));
    struct Case {
        const char* what;
        Damage damage;
    };
    const Case cases[] = {
        {"short", [](std::vector<uint8_t>& b) { b.resize(100); }},
        {"one byte short", [](std::vector<uint8_t>& b) { b.pop_back(); }},
        {"one byte long", [](std::vector<uint8_t>& b) { b.push_back(0); }},
        {"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
        {"wrong version", [](std::vector<uint8_t>& b) { b[3] = '2'; }},
        {"code 7", [](std::vector<uint8_t>& b) { putCode(b, 0, 7, 1); }},
        {"code 15", [](std::vector<uint8_t>& b) { putCode(b, 0, 15, 0); }},
        {"code 23", [](std::vector<uint8_t>& b) { putCode(b, 0, 23, 1); }},
        {"face state 2", [](std::vector<uint8_t>& b) { persistence::putI32(b.data() + 12 + cellOf(b, 14) * 8, 2); }},
        {"two red kings", [](std::vector<uint8_t>& b) { putCode(b, cellOf(b, 14), 8, 0); }},
        {"six black pawns", [](std::vector<uint8_t>& b) { putCode(b, cellOf(b, 20), 22, 0); }},
        {"three red cannons", [](std::vector<uint8_t>& b) { putCode(b, cellOf(b, 14), 13, 0); }},
        {"colours undecided",
         [](std::vector<uint8_t>& b) {
             persistence::putI32(b.data() + 276, 2);
             persistence::putI32(b.data() + 280, 2);
         }},
        {"both red",
         [](std::vector<uint8_t>& b) {
             persistence::putI32(b.data() + 276, 1);
             persistence::putI32(b.data() + 280, 1);
         }},
        {"colour 5", [](std::vector<uint8_t>& b) { persistence::putI32(b.data() + 276, 5); }},
        {"two human sides",
         [](std::vector<uint8_t>& b) {
             persistence::putI32(b.data() + 288, 1);
             persistence::putI32(b.data() + 304, 1);
         }},
        {"nothing turned over",
         [](std::vector<uint8_t>& b) {
             for (int c = 0; c < kCells; ++c)
                 if (persistence::getI32(b.data() + 12 + c * 8) == 1) persistence::putI32(b.data() + 12 + c * 8, 0);
         }},
        {"side to move 3", [](std::vector<uint8_t>& b) { persistence::putI32(b.data() + 284, 3); }},
        {"negative time", [](std::vector<uint8_t>& b) { persistence::putF32(b.data() + 272, -1.f); }},
        {"a finished game",
         [](std::vector<uint8_t>& b) {
             // Only one red piece left, nothing face down.
             for (int c = 0; c < kCells; ++c) putCode(b, c, 0, 0);
             putCode(b, 0, 12, 1);
         }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        DarkGame g;
        std::string why;
        EXPECT_FALSE(readSavedGame(bytes.data(), bytes.size(), g, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

TEST(DarkRecord, TheQuietRunIsKeptInTheReservedBytes) {
    // A game a few plain moves into a quiet run; the count sits at offset 264, where files written
    // before it was kept hold 0, and a count the game cannot have reached reads as 0.
    DarkBoard b;
    b.place(0, 12, true);
    b.place(31, 19, true);
    const DarkGame g = darkchess::testing::gameOn(b, kRed, 1, 17);
    std::vector<uint8_t> bytes = persistence::encodeAnqiRecord(toRecord(g));
    ASSERT_EQ(bytes.size(), 320u);
    EXPECT_EQ(persistence::getI32(bytes.data() + 264), 17);
    struct Case {
        int32_t stored;
        int read;
    };
    for (const Case c :
         {Case{17, 17}, Case{0, 0}, Case{DarkGame::kQuietDrawActions - 1, DarkGame::kQuietDrawActions - 1},
          Case{DarkGame::kQuietDrawActions, 0}, Case{-1, 0}, Case{INT32_MAX, 0}, Case{INT32_MIN, 0}}) {
        persistence::putI32(bytes.data() + 264, c.stored);
        DarkGame back;
        std::string why;
        ASSERT_TRUE(readSavedGame(bytes.data(), bytes.size(), back, &why)) << c.stored << " " << why;
        EXPECT_EQ(back.getQuietActions(), c.read) << c.stored;
    }
}

}  // namespace
