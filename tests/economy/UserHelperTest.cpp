#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <filesystem>
#include <memory>

#include "economy/MyUserHelper.h"
#include "engine/core/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "tests/economy/GoldFixture.h"

using ns_common::MyUserHelper;

namespace {

using Gold = GoldFixture;

TEST_F(Gold, FirstStartWritesDefaultsOnceAndLaterStartsReadThem) {
    EXPECT_TRUE(store().getBoolForKey("isExist"));
    const std::pair<const char*, int> defaults[] = {
        {"TagMusic", 1},
        {"TagSound", 1},
        {"TagShareCount", 0},
        {"TagUnclaimed", 0},
        {"TagFirstLoginTime", 1798000000},
        {"TagLastLoginTime", 1798000000},
        {"TagGainLoginRewardTime", 0},
    };
    for (const auto& [key, value] : defaults) {
        EXPECT_TRUE(store().hasKey(key)) << key;
        EXPECT_EQ(store().getIntegerForKey(key, -1), value) << key;
    }
    EXPECT_FALSE(store().hasKey("User_Gold"));
    EXPECT_EQ(helper->GetMusicSwitch(), 1);
    EXPECT_EQ(helper->GetFirstLoginTime(), 1798000000);

    helper->SetMusicSwitch(0);
    helper->SetLastLoginTime(1798000500);
    helper->ChangeUnclaimed(300);
    helper->setHideWeixin(1);
    helper->setParamUpdateDay(17);
    helper->setWeixinName("follow-us");
    helper->setGamePackage("pkg.a;pkg.b");
    clock_->advanceDays(3);
    relaunch();
    // Not written again: the first login time is still the first start's.
    EXPECT_EQ(helper->GetFirstLoginTime(), 1798000000);
    EXPECT_EQ(helper->GetLastLoginTime(), 1798000500);
    EXPECT_EQ(helper->GetMusicSwitch(), 0);
    EXPECT_EQ(helper->GetSoundSwitch(), 1);
    EXPECT_EQ(helper->GetUnclaimed(), 300);
    EXPECT_EQ(helper->getHideWeixin(), 1);
    EXPECT_EQ(helper->getParamUpdateDay(), 17);
    std::string name;
    helper->getWeixinName(name);
    EXPECT_EQ(name, "follow-us");
    EXPECT_EQ(helper->getGamePackage(), "pkg.a;pkg.b");
    EXPECT_EQ(helper->getGameCenterVersion(), "");
}

TEST_F(Gold, ChangesAndRefusals) {
    helper->setTotalUserGold(30);
    struct Step {
        int delta;
        int result;
        int balance;
    };
    for (const Step& s : {Step{-50, 0, 30}, Step{-30, 1, 0}, Step{-1, 0, 0}, Step{0, 1, 0}, Step{25, 1, 25},
                          Step{INT_MAX, 0, 25}, Step{-25, 1, 0}}) {
        SCOPED_TRACE(s.delta);
        EXPECT_EQ(helper->changeUserGold(s.delta), s.result);
        EXPECT_EQ(helper->getTotalUserGold(), s.balance);
        EXPECT_EQ(store().getIntegerForKey("User_Gold"), s.balance);
    }
    relaunch();
    EXPECT_EQ(helper->getTotalUserGold(), 0);
}

TEST_F(Gold, SpentAndGainedCounters) {
    helper->setTotalUserGold(100);
    EXPECT_EQ(helper->changeUserGold(40), 1);
    EXPECT_EQ(helper->changeUserGold(-70), 1);
    EXPECT_EQ(helper->changeUserGold(-500), 0);  // refused: counts nothing
    int spent = -1, gained = -1;
    helper->getUserCurrentGold(spent, gained);
    EXPECT_EQ(spent, 70);
    EXPECT_EQ(gained, 40);
    // A zero change writes the counters unchanged.
    store().deleteValueForKey("TagUsedGoldCount");
    EXPECT_EQ(helper->changeUserGold(0), 1);
    EXPECT_EQ(store().getIntegerForKey("TagUsedGoldCount", -1), 70);
    EXPECT_EQ(store().getIntegerForKey("TagGetGoldCount", -1), 40);
    relaunch();
    helper->getUserCurrentGold(spent, gained);
    EXPECT_EQ(spent, 70);
    EXPECT_EQ(gained, 40);
}

TEST_F(Gold, SpentCounterStartsAtTheBalanceWhenNeverWritten) {
    store().setIntegerForKey("User_Gold", 55);
    store().flush();
    relaunch();
    int spent = -1, gained = -1;
    helper->getUserCurrentGold(spent, gained);
    EXPECT_EQ(spent, 55);
    EXPECT_EQ(gained, 0);
}

TEST_F(Gold, BaseAccessorReachesTheSameBalance) {
    UserHelper* base = UserHelper::getInstance();
    EXPECT_EQ(base, helper);
    EXPECT_EQ(base->changeUserGold(12), 1);
    EXPECT_EQ(helper->getTotalUserGold(), 12);
    int spent = 0, gained = 0;
    helper->getUserCurrentGold(spent, gained);
    EXPECT_EQ(gained, 12);
}

}  // namespace
