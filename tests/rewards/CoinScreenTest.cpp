// The coin games as a player plays them, through the headless driver: from the start menu's earn-gold
// page to the chooser, the dial and the slot machine played to their daily limit with the gold
// checked at every play, the next day's free plays, closing mid-run, a relaunch mid-spin, and
// the back key out to the start menu.
#include "earn/EarnPageTags.h"
#include "engine/platform/Director.h"
#include "rewards/CChooseGift.h"
#include "rewards/CCoinShowResult.h"
#include "rewards/CLuckyDial.h"
#include "rewards/CTigerMachine.h"
#include "rewards/CoinGameTags.h"
#include "rewards/logic/CCoinGiftDBManager.h"
#include "tests/games/CasualAppFixture.h"

using ns_common::CLuckyDial;
using ns_common::CTigerMachine;
using qe::testing::NodeRef;

namespace {

class CoinScreens : public CasualAppFixture {
protected:
    void SetUp() override {
        CasualAppFixture::SetUp();
        CCoinGiftDBManager::resetInstance();
        launch();
    }
    void TearDown() override {
        CasualAppFixture::TearDown();
        CCoinGiftDBManager::resetInstance();
    }
    void restart() {
        CCoinGiftDBManager::resetInstance();
        relaunch();
    }

    template <class T>
    T* layer(int tag) const {
        qe::Scene* s = driver.runningScene();
        auto* l = s ? dynamic_cast<T*>(s->getChildByTag(tag)) : nullptr;
        return l && !l->isFinished() ? l : nullptr;
    }
    CLuckyDial* dial() const { return layer<CLuckyDial>(coin_scene_tags::kLuckyDial); }
    CTigerMachine* slot() const { return layer<CTigerMachine>(coin_scene_tags::kTigerMachine); }
    ns_common::CCoinShowResult* result() const {
        qe::Node* game = dial() ? static_cast<qe::Node*>(dial()) : static_cast<qe::Node*>(slot());
        auto* r =
            game ? dynamic_cast<ns_common::CCoinShowResult*>(game->getChildByTag(coin_scene_tags::kResult)) : nullptr;
        return r && !r->isFinished() ? r : nullptr;
    }

    // Through the start menu's earn-gold page.
    void openChooser() {
        ASSERT_TRUE(driver.tapWidget(NodeRef::parse("btn_gaincoin")));
        ASSERT_TRUE(waitScene(earn_scene_tags::kGainCoinScene));
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(gain_coin_tags::kCoinGames)));
        ASSERT_TRUE(waitScene(coin_scene_tags::kScene));
    }
    void openGame(int choice) {
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(choice)));
        ASSERT_TRUE(driver.waitUntil([&] { return choice == 1 ? dial() != nullptr : slot() != nullptr; }, 2.f));
    }
    // Waits for the result popup and closes it with OK; false when none came.
    bool closeResult() {
        if (!driver.waitUntil([&] { return result() != nullptr; }, 15.f)) return false;
        return driver.tapWidget(NodeRef::ofTag(coin_result_tags::kClose)) &&
               driver.waitUntil([&] { return result() == nullptr; }, 2.f);
    }
};

TEST_F(CoinScreens, DialPlayedToItsDailyLimitWithTheGoldCheckedThenFreeAgainTheNextDay) {
    setGold(40);
    openChooser();
    openGame(choose_gift_tags::kLuckyDial);
    EXPECT_EQ(dial()->shownGold(), 40);
    for (int play = 1; play <= 10; ++play) {
        SCOPED_TRACE(play);
        int before = gold();
        int price = play > 3 ? LuckyDialGame::kPrice : 0;
        if (before < price) setGold(before = 200), dial()->setCoinCount(200 - dial()->getCoinCount());
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(lucky_dial_tags::kGo)));
        ASSERT_EQ(dial()->game().state(), LuckyDialGame::State::Running);
        ASSERT_TRUE(closeResult());
        EXPECT_EQ(gold(), before - price + dial()->game().won());
        EXPECT_EQ(dial()->game().light(), dial()->game().result());
        // The shown gold has counted up to the balance by now.
        ASSERT_TRUE(driver.waitUntil([&] { return dial()->shownGold() == gold(); }, 5.f));
    }
    EXPECT_EQ(dial()->game().badge(), CoinBadge::NoMoreToday);
    int before = gold();
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(lucky_dial_tags::kGo)));
    EXPECT_NE(dial()->game().state(), LuckyDialGame::State::Running);
    driver.advance(1.f);
    EXPECT_EQ(result(), nullptr);
    EXPECT_EQ(gold(), before);

    // The next day the dial is free again without reopening the game.
    clock->advanceDays(1);
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(lucky_dial_tags::kGo)));
    ASSERT_TRUE(closeResult());
    EXPECT_EQ(gold(), before + dial()->game().won());
    EXPECT_EQ(dial()->game().playsUsed(), 1);
}

TEST_F(CoinScreens, SlotMachinePlayedToItsDailyLimitWithTheGoldChecked) {
    setGold(300);
    openChooser();
    openGame(choose_gift_tags::kTigerMachine);
    for (int play = 1; play <= 10; ++play) {
        SCOPED_TRACE(play);
        int before = gold();
        int price = play > 1 ? TigerMachineGame::kPrice : 0;
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(tiger_machine_tags::kStart)));
        ASSERT_EQ(slot()->game().state(), TigerMachineGame::State::Scrolling);
        driver.advance(0.5f);
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(tiger_machine_tags::kStop)));
        // Every other play lands by itself; the others are finished by a touch anywhere.
        if (play % 2 == 0) driver.tap(qe::Vec2{100.f, 100.f});
        ASSERT_TRUE(closeResult());
        int won = slot()->game().won();
        EXPECT_GE(won, 3);
        EXPECT_LE(won, 150);
        EXPECT_EQ(gold(), before - price + won);
    }
    int before = gold();
    EXPECT_EQ(slot()->game().badge(), CoinBadge::NoMoreToday);
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(tiger_machine_tags::kStart)));
    EXPECT_EQ(slot()->game().state(), TigerMachineGame::State::Idle);
    EXPECT_EQ(gold(), before);
    // Reopened from the chooser the same day: still no more.
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(tiger_machine_tags::kClose)));
    ASSERT_TRUE(driver.waitUntil([&] { return slot() == nullptr; }, 2.f));
    openGame(choose_gift_tags::kTigerMachine);
    EXPECT_EQ(slot()->game().playsUsed(), 10);
}

TEST_F(CoinScreens, ClosingMidRunCreditsTheResultAndARelaunchMidSpinPaysTheSpinOnce) {
    setGold(0);
    openChooser();
    openGame(choose_gift_tags::kLuckyDial);
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(lucky_dial_tags::kGo)));
    driver.advance(0.2f);
    int won = dial()->game().won();
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(lucky_dial_tags::kClose)));
    ASSERT_TRUE(driver.waitUntil([&] { return dial() == nullptr; }, 2.f));
    EXPECT_EQ(gold(), won);
    driver.advance(1.f);  // no popup over the chooser later on

    // The slot machine closed while scrolling draws and pays too.
    openGame(choose_gift_tags::kTigerMachine);
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(tiger_machine_tags::kStart)));
    driver.advance(0.3f);
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(tiger_machine_tags::kClose)));
    ASSERT_TRUE(driver.waitUntil([&] { return slot() == nullptr; }, 2.f));
    EXPECT_GE(gold(), won + 3);

    // Quit mid-spin (a free one): the press was recorded and the spin is settled at the next
    // start, once; the game is playable.
    openGame(choose_gift_tags::kLuckyDial);
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(lucky_dial_tags::kGo)));
    driver.advance(0.2f);
    const int cut = dial()->game().won();
    const int beforeCut = gold();
    restart();
    EXPECT_EQ(gold(), beforeCut + cut);
    int before = gold();
    openChooser();
    openGame(choose_gift_tags::kLuckyDial);
    EXPECT_EQ(dial()->game().playsUsed(), 2);
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(lucky_dial_tags::kGo)));
    ASSERT_TRUE(closeResult());
    EXPECT_EQ(gold(), before + dial()->game().won());

    // Back: the game, then the chooser and its scene, the earn-gold page, to the start menu.
    driver.pressBack();
    ASSERT_TRUE(driver.waitUntil([&] { return dial() == nullptr; }, 2.f));
    driver.pressBack();
    ASSERT_TRUE(waitScene(earn_scene_tags::kGainCoinScene));
    driver.pressBack();
    ASSERT_TRUE(waitScene(0));
}

TEST_F(CoinScreens, AgainInTheResultStartsTheNextPlayAndTheChooserCloseLeaves) {
    setGold(100);
    openChooser();
    openGame(choose_gift_tags::kLuckyDial);
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(lucky_dial_tags::kGo)));
    ASSERT_TRUE(driver.waitUntil([&] { return result() != nullptr; }, 15.f));
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(coin_result_tags::kAgain)));
    EXPECT_EQ(dial()->game().state(), LuckyDialGame::State::Running);
    EXPECT_EQ(dial()->game().playsUsed(), 2);
    ASSERT_TRUE(closeResult());
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(lucky_dial_tags::kClose)));
    ASSERT_TRUE(driver.waitUntil([&] { return dial() == nullptr; }, 2.f));
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(choose_gift_tags::kClose)));
    ASSERT_TRUE(waitScene(earn_scene_tags::kGainCoinScene));
}

}  // namespace
