// The coin games without a window: daily plays across midnight, prices, refusals, the weights,
// the awards through the gold store (never when it refuses), database errors, the shown gold.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>

#include "economy/MyUserHelper.h"
#include "engine/core/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "rewards/logic/CCoinGiftDBManager.h"
#include "rewards/logic/LuckyDialGame.h"
#include "rewards/logic/TigerMachineGame.h"
#include "tests/economy/GoldFixture.h"

using ns_common::MyUserHelper;

namespace {

class CoinGames : public GoldFixture {
protected:
    void SetUp() override {
        GoldFixture::SetUp();
        // 2026-12-25 22:00 local, two hours before midnight.
        clock_->setWallSeconds(localTime(2026, 12, 25, 22, 0));
    }
    void dropMore() override { CCoinGiftDBManager::resetInstance(); }
    static int64_t localTime(int y, int mo, int d, int h, int mi) {
        std::tm tm{};
        tm.tm_year = y - 1900;
        tm.tm_mon = mo - 1;
        tm.tm_mday = d;
        tm.tm_hour = h;
        tm.tm_min = mi;
        tm.tm_isdst = -1;
        return int64_t(std::mktime(&tm));
    }
    // The random numbers the games draw, in order; 0 when the list is used up.
    std::function<unsigned()> randoms() {
        return [this] {
            if (draws.empty()) return 0u;
            unsigned v = draws.front();
            draws.pop_front();
            return v;
        };
    }
    // One dial spin to its end, frame by frame; the press answer.
    LuckyDialGame::Press spin(LuckyDialGame& dial) {
        auto answer = dial.press();
        if (answer != LuckyDialGame::Press::Started) return answer;
        for (int frame = 0; frame < 2000 && dial.state() == LuckyDialGame::State::Running; ++frame) dial.step();
        EXPECT_EQ(dial.state(), LuckyDialGame::State::Finishing);
        dial.resultShown();
        return answer;
    }

    std::deque<unsigned> draws;
};

TEST_F(CoinGames, DialGivesThreeFreeSpinsThenChargesNineAndRefusesTheEleventh) {
    setGold(100);
    LuckyDialGame dial(randoms());
    dial.open();
    dial.setCoinCount(gold());
    // Cell 0 (1 gold) every time.
    struct Spin {
        LuckyDialGame::Press answer;
        int gold;
        CoinBadge badgeAfter;
    };
    const Spin spins[] = {
        {LuckyDialGame::Press::Started, 101, CoinBadge::FreePlay},
        {LuckyDialGame::Press::Started, 102, CoinBadge::FreePlay},
        {LuckyDialGame::Press::Started, 103, CoinBadge::Price},
        {LuckyDialGame::Press::Started, 95, CoinBadge::Price},
        {LuckyDialGame::Press::Started, 87, CoinBadge::Price},
        {LuckyDialGame::Press::Started, 79, CoinBadge::Price},
        {LuckyDialGame::Press::Started, 71, CoinBadge::Price},
        {LuckyDialGame::Press::Started, 63, CoinBadge::Price},
        {LuckyDialGame::Press::Started, 55, CoinBadge::Price},
        {LuckyDialGame::Press::Started, 47, CoinBadge::NoMoreToday},
        {LuckyDialGame::Press::Refused, 47, CoinBadge::NoMoreToday},
    };
    int n = 0;
    for (const Spin& s : spins) {
        SCOPED_TRACE(++n);
        EXPECT_EQ(spin(dial), s.answer);
        EXPECT_EQ(gold(), s.gold);
        EXPECT_EQ(dial.getCoinCount(), s.gold);
        EXPECT_EQ(dial.badge(), s.badgeAfter);
    }
    // Reopened the same day: still no more.
    relaunch();
    LuckyDialGame again(randoms());
    again.open();
    again.setCoinCount(gold());
    EXPECT_EQ(again.playsUsed(), 10);
    EXPECT_EQ(again.press(), LuckyDialGame::Press::Refused);
}

TEST_F(CoinGames, DailyPlaysStartAgainAfterMidnightEvenWithTheGameOpen) {
    setGold(0);
    LuckyDialGame dial(randoms());
    dial.open();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(spin(dial), LuckyDialGame::Press::Started);
    EXPECT_EQ(dial.getCoinCount(), 3);
    // Eight gold after the free spins: refused, the not-enough-gold badge.
    setGold(8);
    LuckyDialGame poor(randoms());
    poor.open();
    poor.setCoinCount(gold());
    EXPECT_EQ(poor.playsUsed(), 3);
    EXPECT_EQ(poor.badge(), CoinBadge::NotEnoughGold);
    EXPECT_EQ(poor.press(), LuckyDialGame::Press::Refused);
    EXPECT_EQ(gold(), 8);
    // 23:59 -> 00:01: the open game gives free spins again, and the new day's row is written.
    clock_->setWallSeconds(localTime(2026, 12, 26, 0, 1));
    EXPECT_EQ(poor.badge(), CoinBadge::FreePlay);
    EXPECT_EQ(spin(poor), LuckyDialGame::Press::Started);
    EXPECT_EQ(gold(), 9);
    relaunch();
    LuckyDialGame next(randoms());
    next.open();
    EXPECT_EQ(next.playsUsed(), 1);
    // A day later the old row no longer counts.
    clock_->advanceDays(1);
    LuckyDialGame later(randoms());
    later.open();
    EXPECT_EQ(later.playsUsed(), 0);
}

TEST_F(CoinGames, DialLightSlowsAndStopsOnTheDrawnCell) {
    setGold(0);
    for (unsigned drawn : {0u, 4u, 11u, 23u}) {
        SCOPED_TRACE(drawn);
        relaunch();
        std::filesystem::remove(dir_ + "/" + CCoinGiftDBManager::kFileName);
        CCoinGiftDBManager::resetInstance();
        draws = {drawn};
        LuckyDialGame dial(randoms());
        dial.open();
        dial.setCoinCount(gold());
        int before = gold();
        ASSERT_EQ(dial.press(), LuckyDialGame::Press::Started);
        int frames = 0, moves = 0, lastLight = dial.light();
        while (!dial.step()) {
            ASSERT_LT(++frames, 2000);
            if (dial.light() != lastLight) ++moves, lastLight = dial.light();
        }
        EXPECT_EQ(dial.light(), int(drawn % 12));
        // At least the 21 moves it takes to slow past 8 frames a move.
        EXPECT_GE(moves + 1, 21);
        EXPECT_EQ(gold(), before + LuckyDialGame::kCellGold[drawn % 12]);
    }
}

TEST_F(CoinGames, ClosingTheDialWhileTheLightRunsStillCreditsTheCell) {
    setGold(0);
    draws = {11};
    LuckyDialGame dial(randoms());
    dial.open();
    dial.setCoinCount(gold());
    ASSERT_EQ(dial.press(), LuckyDialGame::Press::Started);
    for (int i = 0; i < 5; ++i) dial.step();
    dial.finish();
    EXPECT_EQ(gold(), 50);
    // A second finish (close after the press) pays nothing more.
    dial.finish();
    EXPECT_EQ(dial.press(), LuckyDialGame::Press::Ignored);
    EXPECT_EQ(gold(), 50);
}

TEST_F(CoinGames, SlotFirstPlayIsFreeThenCostsTwentySevenAndPaysThreeToOneHundredFifty) {
    setGold(30);
    TigerMachineGame slot(randoms());
    slot.open();
    slot.setCoinCount(gold());
    struct Play {
        std::deque<unsigned> draws;  // indices into the weight table
        int won;
        int goldAfter;
    };
    const Play plays[] = {
        {{0, 1, 2}, 1 + 5 + 10, 46},         // free
        {{11, 11, 11}, 150, 46 - 27 + 150},  // all fifty
        {{0, 3, 5}, 3, 169 - 27 + 3},        // all one
        {{4, 7, 12 + 4}, 20 + 10 + 20, 145 - 27 + 50},
    };
    for (const Play& p : plays) {
        draws = p.draws;
        ASSERT_TRUE(slot.showRunCoin());
        EXPECT_EQ(slot.state(), TigerMachineGame::State::Scrolling);
        ASSERT_TRUE(slot.pushCallback());
        EXPECT_EQ(slot.won(), p.won);
        ASSERT_TRUE(slot.pushCallback());  // the second press finishes at once
        EXPECT_EQ(gold(), p.goldAfter);
        slot.resultShown();
    }
}

TEST_F(CoinGames, ASpinCutShortByTheProcessEndingIsPaidOnceAtTheNextStart) {
    setGold(100);
    {
        // Three free spins, then a paid one whose light is still running when the process ends.
        draws = {0, 0, 0, 11};
        LuckyDialGame dial(randoms());
        dial.open();
        dial.setCoinCount(gold());
        for (int i = 0; i < 3; ++i) ASSERT_EQ(spin(dial), LuckyDialGame::Press::Started);
        EXPECT_EQ(gold(), 103);
        ASSERT_EQ(dial.press(), LuckyDialGame::Press::Started);
        for (int i = 0; i < 5; ++i) dial.step();
    }
    {
        // The slot's free play: stopped (the results drawn), never landed.
        draws = {11, 11, 11};
        TigerMachineGame slot(randoms());
        slot.open();
        slot.setCoinCount(gold());
        ASSERT_TRUE(slot.showRunCoin());
        ASSERT_TRUE(slot.pushCallback());
    }
    EXPECT_EQ(gold(), 103);
    relaunch();
    EXPECT_EQ(CoinGameSession::settlePending(), 2);
    EXPECT_EQ(gold(), 103 + 50 - 9 + 150);
    EXPECT_EQ(CoinGameSession::settlePending(), 0);
    relaunch();
    EXPECT_EQ(CoinGameSession::settlePending(), 0);
    EXPECT_EQ(gold(), 103 + 50 - 9 + 150);
    {
        // Reels still scrolling: nothing drawn, nothing charged, nothing owed.
        TigerMachineGame slot(randoms());
        slot.open();
        slot.setCoinCount(gold());
        ASSERT_TRUE(slot.showRunCoin());
    }
    EXPECT_EQ(CoinGameSession::settlePending(), 0);
    // Something that is not a spin's change is dropped, not paid.
    qe::SettingsStore::getInstance().setStringForKey(CoinGameSession::pendingKey("luckydial").c_str(), "9999999");
    EXPECT_EQ(CoinGameSession::settlePending(), 0);
    EXPECT_EQ(gold(), 103 + 50 - 9 + 150);
}

TEST_F(CoinGames, TheBadgeIsTheRunningSpinsAndThePaidSpinShowsItsNet) {
    setGold(100);
    draws = {0, 0, 0, 0, 3, 5};
    TigerMachineGame slot(randoms());
    slot.open();
    slot.setCoinCount(gold());
    EXPECT_EQ(slot.badge(), CoinBadge::FreePlay);
    ASSERT_TRUE(slot.showRunCoin());
    // The day's free play is the one running: not "costs gold" yet.
    EXPECT_EQ(slot.badge(true), CoinBadge::FreePlay);
    EXPECT_EQ(slot.badge(), CoinBadge::Price);  // the next press
    ASSERT_TRUE(slot.pushCallback());
    ASSERT_TRUE(slot.pushCallback());
    EXPECT_EQ(slot.lastNet(), 3);
    slot.resultShown();
    ASSERT_TRUE(slot.showRunCoin());
    EXPECT_EQ(slot.badge(true), CoinBadge::Price);
    ASSERT_TRUE(slot.pushCallback());
    ASSERT_TRUE(slot.pushCallback());
    EXPECT_EQ(slot.won(), 3);
    EXPECT_EQ(slot.lastNet(), 3 - 27);
    EXPECT_EQ(gold(), 100 + 3 + 3 - 27);
}

TEST_F(CoinGames, SlotRefusesWithoutThePriceAndAfterTenPlays) {
    setGold(26);
    TigerMachineGame slot(randoms());
    slot.open();
    slot.setCoinCount(gold());
    EXPECT_EQ(slot.badge(), CoinBadge::FreePlay);
    ASSERT_TRUE(slot.showRunCoin());
    slot.finish();  // closing while scrolling draws and pays
    EXPECT_EQ(gold(), 29);
    slot.resultShown();
    setGold(0);
    TigerMachineGame poor(randoms());
    poor.open();
    poor.setCoinCount(gold());
    EXPECT_EQ(poor.badge(), CoinBadge::NotEnoughGold);
    EXPECT_FALSE(poor.showRunCoin());
    EXPECT_EQ(gold(), 0);

    setGold(100000);
    TigerMachineGame rich(randoms());
    rich.open();
    rich.setCoinCount(gold());
    int played = 1;
    while (rich.showRunCoin()) {
        rich.pushCallback();
        rich.pushCallback();
        rich.resultShown();
        ++played;
        ASSERT_LE(played, 11);
    }
    // The refused play of the poor game is counted in memory only, as the stored row shows.
    EXPECT_EQ(played, 10);
    EXPECT_EQ(rich.badge(), CoinBadge::NoMoreToday);
}

TEST_F(CoinGames, WeightTableGivesOneGoldFiveTimesInTwelve) {
    int counts[TigerMachineGame::kSymbols] = {};
    for (int w : TigerMachineGame::kWeights) ++counts[w];
    const int expected[] = {5, 3, 2, 1, 1};
    for (int i = 0; i < TigerMachineGame::kSymbols; ++i) EXPECT_EQ(counts[i], expected[i]) << i;
}

TEST_F(CoinGames, OnlyThePlaysOwnChangeReachesTheBalanceAndARefusalGrantsNothing) {
    setGold(20);
    LuckyDialGame dial(randoms());
    dial.open();
    dial.setCoinCount(gold());
    for (int i = 0; i < 3; ++i) spin(dial);  // cell 0: 1 gold each
    EXPECT_EQ(gold(), 23);
    // Another page spends gold while the dial is open: the stale copy (23) is not written back.
    setGold(3);
    EXPECT_EQ(spin(dial), LuckyDialGame::Press::Started);  // 23 >= 9 in the copy; won 1, price 9
    EXPECT_FALSE(dial.lastAwardDone());                    // 3 - 8 would go below zero
    EXPECT_EQ(gold(), 3);
    EXPECT_EQ(dial.getCoinCount(), 3);
    EXPECT_EQ(dial.badge(), CoinBadge::NotEnoughGold);
    // Gold earned elsewhere meanwhile is kept, not taken back by the next award.
    setGold(100);
    dial.setCoinCount(0);
    draws = {11};
    EXPECT_EQ(spin(dial), LuckyDialGame::Press::Refused);  // the copy still says 3
    dial.setCoinCount(97);
    EXPECT_EQ(spin(dial), LuckyDialGame::Press::Started);
    EXPECT_TRUE(dial.lastAwardDone());
    EXPECT_EQ(gold(), 100 - 9 + 50);
    EXPECT_EQ(dial.getCoinCount(), gold());
}

TEST_F(CoinGames, DatabaseErrorsAreLoggedAndThePlaysStayCountedInThisProcess) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> damage;
    };
    const Case cases[] = {
        {"not a database", [](const std::string& p) { std::ofstream(p) << std::string(4096, 'x'); }},
        {"a directory in its place", [](const std::string& p) { std::filesystem::create_directory(p); }},
        {"a row with garbage plays",
         [](const std::string&) {
             CCoinGiftDBManager::getInstance()->setDatatoDB("insert or replace into coingift values (?1, ?2, ?3)",
                                                            {"luckydial", CoinGameSession::today(), "12abc"});
             CCoinGiftDBManager::resetInstance();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir_ + "/" + CCoinGiftDBManager::kFileName;
        std::filesystem::remove_all(path);
        relaunch();
        c.damage(path);
        setGold(100);
        LuckyDialGame dial(randoms());
        dial.open();
        dial.setCoinCount(gold());
        EXPECT_EQ(dial.playsUsed(), 0);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(spin(dial), LuckyDialGame::Press::Started);
        EXPECT_EQ(gold(), 100 + 4 - 9);
        LuckyDialGame reopened(randoms());
        reopened.open();
        EXPECT_EQ(reopened.playsUsed(), 4);
    }
    std::vector<std::string> rows;
    EXPECT_NE(CCoinGiftDBManager::getInstance()->getDataFromDB(rows, ""), 0);
    EXPECT_NE(CCoinGiftDBManager::getInstance()->setDatatoDB(""), 0);
}

TEST_F(CoinGames, ShownGoldCountsOneUnitEveryHundredthOfASecond) {
    GoldCounter counter;
    counter.reset(10);
    counter.setTarget(15);
    const float frame = 1.f / 60.f;
    int frames = 0;
    while (!counter.done()) {
        counter.advance(frame);
        ++frames;
        ASSERT_LT(frames, 100);
    }
    EXPECT_EQ(counter.shown(), 15);
    EXPECT_EQ(frames, 3);  // 5 units at 1.67 units a frame
    counter.setTarget(12);
    counter.advance(1.f);
    EXPECT_EQ(counter.shown(), 12);
}

}  // namespace
