// The earn-gold page's rules against a real rankd on loopback, on a fake clock: the referee's
// answers 0/1/2, the display name, gift replies 0 and 8 (also a confirm whose answer was lost),
// platform shares into the unclaimed gold, referrals and the gain, each paid once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "earn/logic/EarnRewards.h"
#include "earn/logic/GiftCode.h"
#include "earn/logic/ServerCall.h"
#include "earn/logic/SharePageRules.h"
#include "economy/MyUserHelper.h"
#include "engine/core/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "net/CmdManager.h"
#include "net/GameBaseInfo.h"
#include "net/NetBestValueDb.h"
#include "net/NetOper.h"
#include "net/SWL.h"
#include "net/VELClient.h"
#include "server/rankd/SeedFile.h"
#include "tests/net/NetTestSupport.h"

using ns_common::MyUserHelper;

namespace {

class EarnRewards : public ::testing::Test {
public:
    // The ranking server is away: nothing answers on the port.
    void serverAway() {
        CNetOper::GetInstance()->Stop();
        ICmdManager::DestroyInstance();
        ASSERT_TRUE(CNetOper::GetInstance()->Start("127.0.0.1", nettest::refusedPort()));
    }

protected:
    void SetUp() override {
        nettest::useShortTimeouts(1000);
        qe::FileUtils::getInstance().setWritablePath(dir.path());
        clock = std::make_shared<qe::FakeClock>(1798000000);
        qe::Clock::install(clock);
        relaunch();
        server = std::make_unique<nettest::Rankd>(dir.file("rank.db"));
        ASSERT_TRUE(server->started());
        CGameBaseInfo::ResetForTests();
        CGameBaseInfo::SetGameId(19);
        CGameBaseInfo::SetDevIdProvider([] { return std::string("dev-me"); });
        ASSERT_TRUE(mgr.init("127.0.0.1", server->port()));
        me = newUser("dev-me");
        CGameBaseInfo::SaveGameFlag(me);
        ASSERT_TRUE(CNetOper::GetInstance()->Start("127.0.0.1", server->port()));
    }
    void TearDown() override {
        CNetOper::GetInstance()->Stop();
        CNetOper::GetInstance()->Reset();
        ICmdManager::DestroyInstance();
        MyUserHelper::resetInstance();
        qe::SettingsStore::resetInstance();
        server.reset();
        qe::Clock::install(nullptr);
    }
    // A restart: the settings and the gold are read again from the disk.
    static void relaunch() {
        MyUserHelper::resetInstance();
        qe::SettingsStore::resetInstance();
        CGameBaseInfo::ResetForTests();
    }
    int newUser(const std::string& dev) {
        SUserCreateParam cu;
        cu.gameId = 19;
        net::copyText(cu.devId, dev);
        return mgr.CreateUser(cu);
    }
    void seed(const std::string& text) {
        std::string err;
        ASSERT_TRUE(rankd::loadSeedText(text, server->storage(), err)) << err;
    }
    static int gold() { return MyUserHelper::getInstance()->getTotalUserGold(); }
    static int unclaimed() { return MyUserHelper::getInstance()->GetUnclaimed(); }

    nettest::TempDir dir;
    std::shared_ptr<qe::FakeClock> clock;
    std::unique_ptr<nettest::Rankd> server;
    CCmdManager mgr;
    int me = 0;
};

TEST_F(EarnRewards, RefereeAnswersAndTheRewardPaidOnce) {
    const int friendFlag = newUser("dev-friend");
    ASSERT_GT(friendFlag, 0);
    struct Case {
        const char* what;
        std::function<std::string()> text;  // what the player types
        std::function<void(EarnRewards&)> before;
        earn::RefereeResult result;
        int gold;
    };
    const Case cases[] = {
        {"letters in the number", [] { return std::string("12a4"); }, nullptr, earn::RefereeResult::NotANumber, 0},
        {"nothing typed", [] { return std::string(); }, nullptr, earn::RefereeResult::NotANumber, 0},
        {"an unknown number (answer 2)", [] { return std::string("99999999"); }, nullptr, earn::RefereeResult::Refused,
         0},
        {"the own number (answer 2)", [this] { return std::to_string(me); }, nullptr, earn::RefereeResult::Refused, 0},
        {"no server", [friendFlag] { return std::to_string(friendFlag); }, [](EarnRewards& t) { t.serverAway(); },
         earn::RefereeResult::Failed, 0},
        {"accepted (answer 0)", [friendFlag] { return std::to_string(friendFlag); }, nullptr,
         earn::RefereeResult::Accepted, earn::kRefereeRewardGold},
        {"asked again: the entry is closed", [friendFlag] { return std::to_string(friendFlag); }, nullptr,
         earn::RefereeResult::Closed, earn::kRefereeRewardGold},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.before) c.before(*this);
        EXPECT_EQ(earn::claimReferee(c.text()), c.result);
        EXPECT_EQ(gold(), c.gold);
        if (c.before) {  // the server back for the next case
            CNetOper::GetInstance()->Stop();
            ICmdManager::DestroyInstance();
            ASSERT_TRUE(CNetOper::GetInstance()->Start("127.0.0.1", server->port()));
        }
    }
    EXPECT_EQ(CGameBaseInfo::GetRefereeName(), std::to_string(friendFlag));
    relaunch();
    EXPECT_FALSE(earn::needsReferee());
    EXPECT_EQ(gold(), earn::kRefereeRewardGold);
}

TEST_F(EarnRewards, RefereeTheServerAlreadyHoldsPaysNothing) {
    const int friendFlag = newUser("dev-friend");
    // Named from another install with the same number: the server answers 1.
    ASSERT_EQ(server->storage().fixReferee(me, friendFlag), 0);
    EXPECT_EQ(earn::claimReferee(std::to_string(friendFlag)), earn::RefereeResult::AlreadySet);
    EXPECT_EQ(gold(), 0);
    EXPECT_TRUE(earn::needsReferee());
}

TEST_F(EarnRewards, DisplayNameIsSavedAndPaidOnce) {
    struct Case {
        const char* name;
        earn::NameResult result;
        int gold;
        const char* saved;
    };
    const Case cases[] = {
        {"", earn::NameResult::Invalid, 0, earn::kNoName},
        {earn::kNoName, earn::NameResult::Invalid, 0, earn::kNoName},
        {"Ada", earn::NameResult::Saved, earn::kNameRewardGold, "Ada"},
        // The entry is closed now; a later name (the ranking page) is saved without gold.
        {"Bo", earn::NameResult::Saved, earn::kNameRewardGold, "Bo"},
    };
    EXPECT_TRUE(earn::needsDisplayName());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(earn::claimDisplayName(c.name), c.result);
        EXPECT_EQ(gold(), c.gold);
        EXPECT_EQ(CGameBaseInfo::GetGameUserName(), c.saved);
    }
    relaunch();
    EXPECT_FALSE(earn::needsDisplayName());
    EXPECT_EQ(gold(), earn::kNameRewardGold);
}

TEST_F(EarnRewards, GiftRepliesZeroAndEight) {
    seed(
        "gift\tG300\t300\t-1\t0,gold=300\n"
        "gift\tFOLLOW\t50\t-1\t2,gold=50\n"
        "gift\tNEWKIND\t10\t-1\t7,thing=1\n"
        "gift\tONCE\t5\t1\t0,gold=5\n");
    // Another device took the one use of ONCE. This device holds its key: the server says why a
    // code cannot be used.
    ASSERT_EQ(server->storage().giftConfirm(newUser("dev-other"), "ONCE"), 0);
    SUserCreateParam cu;
    cu.gameId = 19;
    net::copyText(cu.devId, "dev-me");
    SUserKeyResult keyed;
    ASSERT_EQ(mgr.UserKey(cu, keyed), ERR_SUCCESS);
    ASSERT_EQ(keyed.gameFlag, me);
    CGameBaseInfo::SaveUserKey(keyed.key);
    struct Case {
        const char* code;
        earn::GiftOutcome outcome;
        int result;
        const char* message;
        int gold;
    };
    const Case cases[] = {
        {"", earn::GiftOutcome::Empty, 0, "", 0},
        {"G300", earn::GiftOutcome::Redeemed, 0, "成功兑换300金币", 300},
        {"G300", earn::GiftOutcome::Failed, ERR_GIFT_UNUSABLE, "You have already redeemed this gift code", 300},
        {"NOSUCHCODE", earn::GiftOutcome::Failed, ERR_GIFT_UNKNOWN, "No such gift code, please check it", 300},
        {"ONCE", earn::GiftOutcome::Failed, ERR_GIFT_USED_UP, "This gift code has been used up", 300},
        {"FOLLOW", earn::GiftOutcome::Redeemed, 0, "成功兑换50金币", 350},
        {"NEWKIND", earn::GiftOutcome::Unreadable, 3, "无法识别,请升级新版本", 350},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        earn::GiftResult r = earn::redeemGiftCode(c.code);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.code, c.result);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(gold(), c.gold);
    }
    EXPECT_EQ(MyUserHelper::getInstance()->getHideWeixin(), 1);  // kind 2 hides the follow page
    relaunch();
    EXPECT_EQ(gold(), 350);

    // Without a key (a user from before keys) the server answers 8 for any of these: the page
    // then says no more than the failure notice.
    qe::SettingsStore::getInstance().setStringForKey("GameKey", "");
    CGameBaseInfo::SaveGameFlag(newUser("dev-old"));
    for (const char* code : {"ONCE", "NOSUCHCODE"}) {
        earn::GiftResult r = earn::redeemGiftCode(code);
        EXPECT_EQ(r.code, ERR_GIFT_UNUSABLE) << code;
        EXPECT_EQ(r.message, "") << code;
    }
    // A server that cannot be reached says so.
    server.reset();
    earn::GiftResult r = earn::redeemGiftCode("G300");
    EXPECT_EQ(r.code, ERR_FAILED);
    EXPECT_EQ(r.message, "Cannot reach the server, please try again later");
}

TEST(GiftFailureText, EveryReasonInBothLanguages) {
    for (int code : {ERR_GIFT_UNKNOWN, ERR_GIFT_UNUSABLE, ERR_GIFT_USED_UP, ERR_FAILED}) {
        EXPECT_NE(earn::giftFailureText(code, true), "") << code;
        EXPECT_NE(earn::giftFailureText(code, false), "") << code;
        EXPECT_NE(earn::giftFailureText(code, true), earn::giftFailureText(code, false)) << code;
    }
    EXPECT_EQ(earn::giftFailureText(ERR_INVALID, true), "");
}

TEST_F(EarnRewards, AGiftWhoseConfirmAnswerWasLostIsPaidOnceOnTheNextTry) {
    seed("gift\tLOST\t70\t-1\t0,gold=70\n");
    // The confirm reached the server, its answer did not: the reply was kept.
    ASSERT_EQ(server->storage().giftConfirm(me, "LOST"), 0);
    {
        net::NetBestValueDb db;
        ASSERT_TRUE(db.saveGift("LOST", "0,gold=70"));
    }
    earn::GiftResult first = earn::redeemGiftCode("LOST");
    EXPECT_EQ(first.outcome, earn::GiftOutcome::Redeemed);
    EXPECT_EQ(gold(), 70);
    earn::GiftResult again = earn::redeemGiftCode("LOST");
    EXPECT_EQ(again.outcome, earn::GiftOutcome::Failed);
    EXPECT_EQ(again.code, ERR_GIFT_UNUSABLE);
    EXPECT_EQ(gold(), 70);
}

TEST_F(EarnRewards, PlatformSharesReferralsAndTheGainArePaidOnce) {
    struct Share {
        int platform;
        int64_t wallSeconds, monotonicMs;  // since the first share
        bool rewarded;
        int unclaimed;
    };
    constexpr int64_t kHour = 3600, kDay = 86400, kMinuteMs = 60 * 1000;
    const Share shares[] = {
        {22, 0, 0, true, 300},  // 300 for a friend
        {22, kHour, kHour * 1000, false, 300},
        {1, kHour, kHour * 1000, true, 350},  // 50 for a public post
        {6, kHour, kHour * 1000, true, 400},
        {23, kHour, kHour * 1000, true, 450},
        {24, kHour, kHour * 1000, true, 750},
        {24, kHour + kDay, kHour * 1000 + 5 * kMinuteMs, false, 750},  // clock moved on, 5 minutes passed
        {24, kHour + kDay, kHour * 1000 + 11 * kMinuteMs, true, 1050},
    };
    const int64_t wall0 = clock->wallSeconds(), mono0 = clock->monotonicMs();
    int count = 0;
    for (const Share& s : shares) {
        SCOPED_TRACE(std::to_string(s.platform) + " at " + std::to_string(s.wallSeconds));
        clock->advanceMs(mono0 + s.monotonicMs - clock->monotonicMs());
        clock->setWallSeconds(wall0 + s.wallSeconds);
        EXPECT_EQ(earn::rewardPlatformShare(s.platform), s.rewarded);
        count += s.rewarded ? 1 : 0;
        EXPECT_EQ(unclaimed(), s.unclaimed);
        EXPECT_EQ(MyUserHelper::getInstance()->GetShareCount(), count);
    }
    // Two friends name our number: 300 each join the unclaimed gold once.
    ASSERT_EQ(server->storage().fixReferee(newUser("dev-a"), me), 0);
    ASSERT_EQ(server->storage().fixReferee(newUser("dev-b"), me), 0);
    int fresh = -1;
    int code = earn::askReferrals(fresh);
    earn::settleReferrals(code, fresh);
    EXPECT_EQ(fresh, 2);
    EXPECT_EQ(unclaimed(), 1050 + 2 * earn::kReferralGold);
    code = earn::askReferrals(fresh);
    earn::settleReferrals(code, fresh);
    EXPECT_EQ(fresh, 0);
    relaunch();
    EXPECT_EQ(unclaimed(), 1650);
    EXPECT_EQ(MyUserHelper::getInstance()->GainUnclaimed(), 1650);
    EXPECT_EQ(gold(), 1650);
    EXPECT_EQ(MyUserHelper::getInstance()->GainUnclaimed(), 0);
    relaunch();
    EXPECT_EQ(gold(), 1650);
    EXPECT_EQ(unclaimed(), 0);
}

TEST(ServerCall, AnswersInALaterPollAndOneAtATime) {
    earn::ServerCall call;
    int code = -1;
    EXPECT_FALSE(call.poll(code));
    std::atomic<bool> go{false};
    ASSERT_TRUE(call.start([&go] {
        while (!go.load()) std::this_thread::yield();
        return 7;
    }));
    EXPECT_TRUE(call.busy());
    EXPECT_FALSE(call.start([] { return 1; }));
    EXPECT_FALSE(call.poll(code));
    go.store(true);
    ASSERT_TRUE(nettest::waitUntil([&] { return call.poll(code); }));
    EXPECT_EQ(code, 7);
    EXPECT_FALSE(call.poll(code));
    // A call still running when its owner goes away finishes on its own.
    auto left = std::make_unique<earn::ServerCall>();
    std::atomic<bool> finished{false};
    ASSERT_TRUE(left->start([&finished] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        finished.store(true);
        return 0;
    }));
    left.reset();
    EXPECT_TRUE(nettest::waitUntil([&] { return finished.load(); }));
}

// One framed request to a loopback port: the answer's length, -1 when none came.
int askPort(uint16_t port) {
    VELClient client("127.0.0.1", port);
    std::string message = "ping";
    std::vector<uint8_t> answer;
    if (!client.SendAndRecv(reinterpret_cast<uint8_t*>(message.data()), int(message.size()), answer)) return -1;
    return int(answer.size());
}

TEST(ServerCall, ALeftCallEndsWithinItsGraceAndWhatItAnswersIsAppliedOnce) {
    // Only a cut-off can end a wait this side of a minute.
    const net::NetTimeouts saved = net::timeouts();
    net::setTimeouts(net::NetTimeouts{60000, 60000, 60000, 60000, 60000});
    std::atomic<bool> release{false};
    nettest::ScriptedServer stalled([&release](int, const std::string&) {
        while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    nettest::ScriptedServer late([](int fd, const std::string&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        nettest::sendRaw(fd, nettest::frame("pong!"));
    });
    std::atomic<int> applied{0};
    int got = -99;
    auto apply = [&](int code) {
        got = code;
        applied.fetch_add(1);
    };
    auto settled = [&](int n) {
        return nettest::waitUntil(
            [&] {
                earn::ServerCall::settleLeft();
                return applied.load() >= n;
            },
            10000);
    };

    // The page goes while the server is still thinking; its answer comes within the grace.
    {
        earn::ServerCall call;
        ASSERT_TRUE(call.start([&late] { return askPort(late.port()); }, apply));
        call.abandon(5000);
    }
    EXPECT_EQ(applied.load(), 0);
    ASSERT_TRUE(settled(1));
    EXPECT_EQ(got, 5);
    earn::ServerCall::settleLeft();
    EXPECT_EQ(applied.load(), 1);

    // A server that never answers: the call gives up at the end of the grace, settled once.
    {
        earn::ServerCall call;
        ASSERT_TRUE(call.start([&stalled] { return askPort(stalled.port()); }, apply));
        call.abandon(200);
    }
    ASSERT_TRUE(settled(2));
    EXPECT_EQ(got, -1);
    EXPECT_EQ(earn::ServerCall::leftCount(), 0u);

    // Quitting: a call its page still owns and one already left both give up at once.
    earn::ServerCall owned;
    ASSERT_TRUE(owned.start([&stalled] { return askPort(stalled.port()); }, apply));
    {
        earn::ServerCall left;
        ASSERT_TRUE(left.start([&stalled] { return askPort(stalled.port()); }, apply));
        left.abandon(60000);
    }
    auto stopped = std::async(std::launch::async, [] { earn::ServerCall::stopAll(); });
    ASSERT_EQ(stopped.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(earn::ServerCall::leftCount(), 0u);
    EXPECT_EQ(applied.load(), 3);
    int code = 0;
    ASSERT_TRUE(nettest::waitUntil([&] { return owned.poll(code); }, 10000));
    EXPECT_EQ(code, -1);
    // Later calls run normally again.
    ASSERT_TRUE(owned.start([&late] { return askPort(late.port()); }, nullptr));
    ASSERT_TRUE(nettest::waitUntil([&] { return owned.poll(code); }, 10000));
    EXPECT_EQ(code, 5);
    release.store(true);
    net::setTimeouts(saved);
}

}  // namespace
