// The share and rating rewards on a fake clock: once a day, the monotonic check when the wall
// clock is moved, the rating after 600 s, and never paid twice, also when the process dies at
// any point between paying and recording (a forked child ends with _exit, dropping what was not
// committed, and the next "launch" reads the store).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "economy/CommentReward.h"
#include "economy/MyUserHelper.h"
#include "economy/ReputationPolicy.h"
#include "economy/ShareReward.h"
#include "engine/core/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "host/DesktopHost.h"
#include "host/HostServices.h"
#include "tests/economy/GoldFixture.h"

using ns_common::MyUserHelper;
namespace kc = kestrin::common;

namespace {

class Rewards : public GoldFixture {
protected:
    bool share() { return kc::checkShare(kc::shareReward_gold, 86400); }
};

TEST_F(Rewards, ShareIsPaidOnceADayAndMovingTheWallClockDoesNotPayAgain) {
    // Wall and monotonic time since the first share.
    struct Step {
        const char* what;
        int64_t wallSeconds;
        int64_t monotonicMs;
        bool paid;
    };
    constexpr int64_t kDay = 86400, kMinute = 60;
    const Step steps[] = {
        {"first share", 0, 0, true},
        {"an hour later", 3600, 3600 * 1000, false},
        {"clock a day forward, two minutes after the share", kDay, 2 * kMinute * 1000, false},
        {"ten minutes after the share", kDay, 10 * kMinute * 1000, false},
        {"clock a day back", -kDay, 11 * kMinute * 1000, false},
        {"clock a day forward and eleven minutes passed", kDay, 11 * kMinute * 1000, true},
        {"clock back to the real time, a day later", kDay / 2, kDay * 1000, false},
        {"two days later", 2 * kDay, 2 * kDay * 1000, true},
    };
    const int64_t wall0 = clock_->wallSeconds();
    const int64_t mono0 = clock_->monotonicMs();
    int expected = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        clock_->advanceMs(mono0 + s.monotonicMs - clock_->monotonicMs());
        clock_->setWallSeconds(wall0 + s.wallSeconds);
        EXPECT_EQ(kc::isRewardShare(86400), !s.paid);
        EXPECT_EQ(share(), s.paid);
        expected += s.paid ? kc::kShareRewardGold : 0;
        EXPECT_EQ(gold(), expected);
        relaunch();
        EXPECT_EQ(gold(), expected);
    }
}

TEST_F(Rewards, EachPlatformHasItsOwnDailyShare) {
    int unclaimed = 0;
    auto platformReward = [&](int amount) {
        return [this, amount, &unclaimed] {
            helper->ChangeUnclaimed(amount);
            unclaimed += amount;
        };
    };
    EXPECT_TRUE(kc::checkShareByPlat(22, platformReward(300), 86400));
    EXPECT_FALSE(kc::checkShareByPlat(22, platformReward(300), 86400));
    EXPECT_TRUE(kc::checkShareByPlat(6, platformReward(50), 86400));
    EXPECT_TRUE(share());
    EXPECT_TRUE(kc::isRewardShareByPlat(86400, 22));
    EXPECT_FALSE(kc::isRewardShareByPlat(86400, 24));
    relaunch();
    EXPECT_EQ(helper->GetUnclaimed(), 350);
    EXPECT_EQ(unclaimed, 350);
}

TEST_F(Rewards, RatingPaysFiveHundredOnceAtLeastTenMinutesAfterThePageWasOpened) {
    EXPECT_FALSE(kc::checkComment(kc::commentReward, 600));  // never rated
    kc::afterComment();
    EXPECT_EQ(kc::getCommentCount(), 1);
    clock_->advanceMs(9 * 60 * 1000);
    EXPECT_FALSE(kc::checkComment(kc::commentReward, 600));
    kc::afterComment();  // a second visit does not restart the wait
    EXPECT_EQ(kc::getCommentCount(), 2);
    clock_->advanceMs(60 * 1000);
    EXPECT_TRUE(kc::checkComment(kc::commentReward, 600));
    EXPECT_EQ(gold(), 500);
    EXPECT_TRUE(kc::isRewardComment());
    relaunch();
    clock_->advanceDays(3);
    kc::afterComment();
    EXPECT_FALSE(kc::checkComment(kc::commentReward, 600));
    EXPECT_EQ(gold(), 500);
}

// Where the child process dies.
enum class Kill { BeforePaying, AfterPaying, AfterReturning };

TEST_F(Rewards, NeverPaidTwiceWhenTheProcessDiesBetweenPayingAndRecording) {
    struct Case {
        const char* what;
        Kill kill;
        std::function<void()> prepare;
        std::function<bool(const std::function<void()>&)> claim;
        int gold;
    };
    const Case cases[] = {
        {"share, killed before paying", Kill::BeforePaying, [] {},
         [](const std::function<void()>& r) { return kc::checkShare(r, 86400); }, kc::kShareRewardGold},
        {"share, killed after paying", Kill::AfterPaying, [] {},
         [](const std::function<void()>& r) { return kc::checkShare(r, 86400); }, kc::kShareRewardGold},
        {"share, killed after returning", Kill::AfterReturning, [] {},
         [](const std::function<void()>& r) { return kc::checkShare(r, 86400); }, kc::kShareRewardGold},
        {"rating, killed before paying", Kill::BeforePaying,
         [this] {
             kc::afterComment();
             clock_->advanceMs(601 * 1000);
         },
         [](const std::function<void()>& r) { return kc::checkComment(r, 600); }, kc::kCommentRewardGold},
        {"rating, killed after paying", Kill::AfterPaying,
         [this] {
             kc::afterComment();
             clock_->advanceMs(601 * 1000);
         },
         [](const std::function<void()>& r) { return kc::checkComment(r, 600); }, kc::kCommentRewardGold},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qe::SettingsStore::resetInstance();
        MyUserHelper::resetInstance();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        relaunch();
        c.prepare();
        int amount = c.gold;
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            c.claim([&] {
                if (c.kill == Kill::BeforePaying) _exit(0);
                MyUserHelper::getInstance()->changeUserGold(amount);
                if (c.kill == Kill::AfterPaying) _exit(0);
            });
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        // The next launch: whatever the child left, claiming again ends with the reward once.
        relaunch();
        int after = gold();
        EXPECT_TRUE(after == 0 || after == amount) << after;
        c.claim([&] { MyUserHelper::getInstance()->changeUserGold(amount); });
        EXPECT_EQ(gold(), amount);
        c.claim([&] { MyUserHelper::getInstance()->changeUserGold(amount); });
        relaunch();
        EXPECT_EQ(gold(), amount);
    }
}

TEST_F(Rewards, GiftRepliesPayTheirAmountAndRefuseWhatTheyCannotRead) {
    struct Case {
        const char* reply;
        int result;
        const char* message;
        int gold;
        int hideWeixin;
    };
    const Case cases[] = {
        {"0,gold=300", 0, "成功兑换300金币", 300, 0},
        {"0=120", 0, "成功兑换120金币", 120, 0},
        {"2,gold=50,x", 0, "成功兑换50金币", 50, 1},
        {"5,gold=300", 3, "无法识别,请升级新版本", 0, 0},
        {"", 255, "操作失败", 0, 0},
        {",gold=300", 255, "操作失败", 0, 0},
        {"0,gold", 255, "操作失败", 0, 0},
        {"0,gold=-5", 255, "操作失败", 0, 0},
        {"0,gold=12abc", 255, "操作失败", 0, 0},
        {"0,gold=99999999999999", 255, "操作失败", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        setGold(0);
        helper->setHideWeixin(0);
        std::string message;
        EXPECT_EQ(helper->dealCashGiftCode(c.reply, message), c.result);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(gold(), c.gold);
        EXPECT_EQ(helper->getHideWeixin(), c.hideWeixin);
    }
}

// The rate-app dialog's showing policy, step by step on the fake clock: each step is one casual
// game over asking for the dialog (3 requests at least, 3 showings at most).
TEST_F(Rewards, RateAppDialogShowingPolicy) {
    struct Step {
        int64_t advanceSeconds;
        bool shown;
    };
    struct Case {
        const char* what;
        const char* verType;
        int commentCount;
        std::vector<Step> steps;
    };
    constexpr int64_t kDay = 86400;
    const Case cases[] = {
        {"every third request, once a day, three showings",
         "",
         0,
         {{0, false},
          {60, false},
          {60, true},
          {60, false},
          {60, false},
          {60, false},
          {kDay, true},
          {60, false},
          {60, false},
          {kDay, true},
          {kDay, false},
          {kDay, false},
          {kDay, false}}},
        {"the rating page was opened once: never", "", 1, {{0, false}, {0, false}, {0, false}, {kDay, false}}},
        {"no rating reward: no daily pause",
         "NO_COMMENT_REWARD",
         0,
         {{0, false}, {0, false}, {0, true}, {0, false}, {0, false}, {0, true}}},
        {"hidden on the first day", "HIDDEN_COMMENT", 0, {{0, false}, {60, false}, {60, false}, {kDay, true}}},
        {"the clock set back after a showing",
         "",
         0,
         {{0, false}, {0, false}, {0, true}, {-2 * kDay, false}, {0, false}, {0, false}, {0, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::DesktopHostConfig cfg;
        cfg.verType = c.verType;
        host::installServices(std::make_shared<host::DesktopHost>(cfg, "en"));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        relaunch();
        store().setIntegerForKey("user_firstPlayTime", int(clock_->wallSeconds()));
        store().setIntegerForKey(kc::kCommentCountKey, c.commentCount);
        int step = 0;
        for (const Step& s : c.steps) {
            clock_->setWallSeconds(clock_->wallSeconds() + s.advanceSeconds);
            bool shown = kc::reputationRequest(3, 3);
            if (shown) kc::reputationShown();
            EXPECT_EQ(shown, s.shown) << "step " << step;
            ++step;
        }
        host::installServices(nullptr);
    }
}

}  // namespace
