// The client against a real rankd on a loopback port: every request, the operation queue with
// its cache and the identity, and the transport's address handling.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "net/AppInfoClient.h"
#include "net/CmdManager.h"
#include "net/GameBaseInfo.h"
#include "net/NetBestValueDb.h"
#include "net/NetOper.h"
#include "net/OpenAppInfo.h"
#include "net/VELClient.h"
#include "server/rankd/SeedFile.h"
#include "tests/net/NetTestSupport.h"

using namespace nettest;

namespace {

SIdentity ident(int flag, const char* dev) {
    SIdentity id;
    id.gameId = 19;
    id.gameFlag = flag;
    net::copyText(id.devId, dev);
    return id;
}

_best_value best(int category, int value, char order = '1') {
    _best_value v{};
    v.category = category;
    v.value = value;
    net::copyText(v.tabName, "rank");
    v.order = order;
    return v;
}

class NetE2E : public ::testing::Test {
protected:
    void SetUp() override {
        useShortTimeouts(1000);
        qe::FileUtils::getInstance().setWritablePath(dir.path());
        qe::SettingsStore::resetInstance();
        server = std::make_unique<Rankd>(dir.file("rank.db"));
        ASSERT_TRUE(server->started());
        CGameBaseInfo::ResetForTests();
        CGameBaseInfo::SetGameId(19);
        CGameBaseInfo::SetDevIdProvider([] { return std::string("dev-e2e"); });
        ASSERT_TRUE(mgr.init("127.0.0.1", server->port()));
    }
    void TearDown() override {
        CGameBaseInfo::Stop();
        CNetOper::GetInstance()->Reset();
        ICmdManager::DestroyInstance();
        qe::SettingsStore::resetInstance();
        server.reset();
    }
    // Waits until the worker handled everything queued so far: a score-rank request queued
    // last comes back only after the commands in front of it ran.
    bool drained(int category) {
        {
            std::lock_guard<std::mutex> lock(CNetOper::GetInstance()->m_resultLock);
            CNetOper::GetInstance()->m_lstScoreRank.clear();
        }
        if (CGameBaseInfo::SendCmdForGetScoreRank(category, 0, 0, '1', "rank") != 0) return false;
        return waitUntil([] {
            std::lock_guard<std::mutex> lock(CNetOper::GetInstance()->m_resultLock);
            return !CNetOper::GetInstance()->m_lstScoreRank.empty();
        });
    }
    size_t setCount() {
        std::lock_guard<std::mutex> lock(CNetOper::GetInstance()->m_resultLock);
        return CNetOper::GetInstance()->m_lstSetValue.size();
    }
    std::optional<net::NetBestValueDb::Row> cached(const std::string& key) {
        net::NetBestValueDb db;
        std::optional<net::NetBestValueDb::Row> row;
        EXPECT_TRUE(db.lookup(key, row));
        return row;
    }
    std::vector<SRankEntry> top(const char* key) {
        SPointSearchNtoMParam p;
        p.id = ident(0, "");
        p.count = 10;
        net::copyText(p.key, key);
        std::vector<SRankEntry> v;
        EXPECT_EQ(mgr.SearchMultiPoints(p, v), ERR_SUCCESS);
        return v;
    }

    TempDir dir;
    std::unique_ptr<Rankd> server;
    CCmdManager mgr;
};

}  // namespace

TEST_F(NetE2E, EveryRequestAgainstRankd) {
    std::string err;
    ASSERT_TRUE(
        rankd::loadSeedText("ranking\t19_2_0_rank\t0\t0\t100000\n"
                            "gift\tG300\t300\t-1\t0,gold=300\n"
                            "chapter\t1\t1002003\t1\t7\tt1\tt2\tt3\n"
                            "chapter\t1\t1002004\t0\t0\ta\tb\tc\n"
                            "app\tcom.me\tMe\t1MB\tself\tp\td\n"
                            "app\tcom.other\tOther\t2MB\tgood\thttp://p/o.png\thttp://d/o\n"
                            "openapp\tcom.me\t1\t1\n",
                            server->storage(), err))
        << err;
    SUserCreateParam cu;
    cu.gameId = 19;
    net::copyText(cu.devId, "dev-a");
    int a = mgr.CreateUser(cu);
    ASSERT_NE(a, 0);
    EXPECT_EQ(mgr.CreateUser(cu), a);  // same device, same user: a lost answer costs no orphan
    net::copyText(cu.devId, "dev-b");
    int b = mgr.CreateUser(cu);
    ASSERT_NE(b, 0);
    ASSERT_NE(a, b);

    SUserInfo rename;
    rename.gameId = 19;
    net::copyText(rename.devId, "dev-a");
    rename.gameFlag = a;
    net::copyText(rename.name, "Alice");
    EXPECT_EQ(mgr.ModifyUserName(rename), ERR_SUCCESS);
    rename.gameFlag = b;  // another user's number from this device is refused
    EXPECT_EQ(mgr.ModifyUserName(rename), ERR_INVALID);

    std::vector<eErrCode> codes;
    SPointSetParam set;
    set.id = ident(a, "dev-a");
    SPointPerTab t;
    net::copyText(t.key, "19_1_0_rank");
    t.value = 500;
    set.points.push_back(t);
    net::copyText(t.key, "19_2_0_rank");
    t.value = 30;
    t.order = '0';
    set.points.push_back(t);
    ASSERT_EQ(mgr.SetMissionPoints(set, codes), ERR_SUCCESS);
    EXPECT_EQ(codes, (std::vector<eErrCode>{ERR_SUCCESS, ERR_SUCCESS}));
    set.id = ident(b, "dev-b");
    set.points[0].value = 300;
    set.points[1].value = 20;
    ASSERT_EQ(mgr.SetMissionPoints(set, codes), ERR_SUCCESS);

    auto t1 = top("19_1_0_rank");
    ASSERT_EQ(t1.size(), 2u);
    EXPECT_EQ(t1[0].gameFlag, a);
    EXPECT_STREQ(t1[0].name, "Alice");
    EXPECT_EQ(t1[1].position, 2);
    auto t2 = top("19_2_0_rank");  // lower is better there
    ASSERT_EQ(t2.size(), 2u);
    EXPECT_EQ(t2[0].gameFlag, b);

    SRankParam once;
    once.id = ident(b, "dev-b");
    net::copyText(once.key, "19_1_0_rank");
    once.score = 400;
    SRankResult rr;
    ASSERT_EQ(mgr.SearchRankOnce(once, rr), ERR_SUCCESS);
    EXPECT_EQ(rr.counts[0], 1);  // Alice's 500 is ahead; b's own row is not counted
    EXPECT_EQ(rr.counts[1], 0);
    EXPECT_EQ(rr.counts[2], 0);

    SPointSearchRankParam ur;
    ur.id = ident(b, "dev-b");
    ur.keys = {"19_1_0_rank", "19_9_0_rank"};
    std::vector<SPointSearchRankResult> urs;
    ASSERT_EQ(mgr.SearchUserRank(ur, urs), ERR_SUCCESS);
    ASSERT_EQ(urs.size(), 2u);
    EXPECT_EQ(urs[0].value, 300);
    EXPECT_EQ(urs[0].position, 2);
    EXPECT_EQ(urs[0].total, 2);
    EXPECT_EQ(urs[1].position, 0);

    SPointSearchNearByParam near;
    near.id = ident(b, "dev-b");
    near.count = 3;
    net::copyText(near.key, "19_1_0_rank");
    std::vector<SRankEntry> nears;
    ASSERT_EQ(mgr.SearchUserNearByPoints(near, nears), ERR_SUCCESS);
    EXPECT_EQ(nears.size(), 2u);

    SPointSearchMyPostion mine;
    mine.id = ident(b, "dev-b");
    net::copyText(mine.key, "19_1_0_rank");
    std::vector<SRankEntry> pos;
    ASSERT_EQ(mgr.SearchMyPostion(mine, pos), ERR_SUCCESS);
    // The standings around the player: both entries, the player's own second.
    ASSERT_EQ(pos.size(), 2u);
    EXPECT_EQ(pos[0].position, 1);
    EXPECT_EQ(pos[1].position, 2);
    EXPECT_EQ(pos[1].gameFlag, b);

    SGiftParam gift;
    gift.gameId = 19;
    gift.gameFlag = b;
    net::copyText(gift.code, "G300");
    SGiftReply reply;
    ASSERT_EQ(mgr.GiftRequest(gift, reply), ERR_SUCCESS);
    EXPECT_EQ(reply.text, "0,gold=300");
    EXPECT_EQ(mgr.GiftConfirm(gift), ERR_SUCCESS);
    EXPECT_EQ(mgr.GiftConfirm(gift), ERR_GIFT_UNUSABLE);
    EXPECT_EQ(mgr.GiftRequest(gift, reply), ERR_GIFT_UNUSABLE);
    net::copyText(gift.code, "NOPE");
    EXPECT_EQ(mgr.GiftRequest(gift, reply), ERR_GIFT_UNUSABLE);

    SChaptReqParam cr;
    cr.first = 1;
    cr.part1 = 1;
    cr.part2 = 2;
    cr.part3 = 3;
    std::vector<SChaptID> ids;
    ASSERT_EQ(mgr.ChaptRequest(cr, ids), ERR_SUCCESS);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0].part3, 4);
    SChaptURLParam cu2;
    cu2.first = 1;
    cu2.part1 = 1;
    cu2.part2 = 2;
    cu2.part3 = 3;
    SChaptURLResult url;
    ASSERT_EQ(mgr.ChaptURL(cu2, url), ERR_SUCCESS);
    EXPECT_TRUE(url.flag);
    EXPECT_EQ(url.value, 7);
    EXPECT_EQ(url.text3, "t3");

    SFixReferee fix;
    fix.gameFlag = b;
    net::copyText(fix.name, std::to_string(a));
    SFixRefereeResult fr;
    ASSERT_EQ(mgr.FixReferee(fix, fr), ERR_SUCCESS);
    EXPECT_EQ(fr.result, rankd::kRefereeAccepted);
    ASSERT_EQ(mgr.FixReferee(fix, fr), ERR_SUCCESS);
    EXPECT_EQ(fr.result, rankd::kRefereeAlreadySet);
    net::copyText(fix.name, "12a4");
    EXPECT_EQ(mgr.FixReferee(fix, fr), ERR_INVALID);
    SSearchReferee sr;
    sr.gameFlag = a;
    SSearchRefereeResult srr;
    ASSERT_EQ(mgr.SearchReferee(sr, srr), ERR_SUCCESS);
    EXPECT_EQ(srr.count, 1);
    ASSERT_EQ(mgr.SearchReferee(sr, srr), ERR_SUCCESS);
    EXPECT_EQ(srr.count, 0);  // reported once

    std::vector<app_info> apps;
    ASSERT_EQ(net::RequestAppList("127.0.0.1", server->appPort(), "com.me", "ch", apps), ERR_SUCCESS);
    ASSERT_EQ(apps.size(), 1u);  // the asking app is not recommended to itself
    EXPECT_STREQ(apps[0].name, "Other");
    EXPECT_STREQ(apps[0].appUrl, "http://d/o");
    int32_t flags[3] = {9, 9, 9};
    ASSERT_EQ(net::RequestOpenAppInfo("127.0.0.1", server->appPort(), "com.me", 1.0f, flags), ERR_SUCCESS);
    EXPECT_EQ(flags[1], 1);
    EXPECT_EQ(flags[2], 1);
}

TEST_F(NetE2E, IdentityBestValuesCacheAndStandings) {
    ASSERT_TRUE(CGameBaseInfo::Start("127.0.0.1", server->port(), 19));
    ASSERT_TRUE(waitUntil([] { return CGameBaseInfo::GetGameFlag() != 0; }));
    const int flag = CGameBaseInfo::GetGameFlag();
    EXPECT_EQ(qe::SettingsStore::getInstance().getIntegerForKey("GameFlag", 0), flag);

    // Another player to stand against.
    SUserCreateParam cu;
    cu.gameId = 19;
    net::copyText(cu.devId, "dev-other");
    int other = mgr.CreateUser(cu);
    SPointSetParam set;
    set.id = ident(other, "dev-other");
    SPointPerTab t;
    net::copyText(t.key, "19_4_0_rank");
    t.value = 300;
    set.points.push_back(t);
    std::vector<eErrCode> codes;
    ASSERT_EQ(mgr.SetMissionPoints(set, codes), ERR_SUCCESS);

    _best_value v = best(4, 500);
    ASSERT_EQ(CGameBaseInfo::SendCmdForSetBestValue(&v, 1), 0);
    ASSERT_TRUE(drained(4));
    EXPECT_EQ(setCount(), 1u);
    auto row = cached("4_0_rank");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value, 500);
    EXPECT_EQ(row->prop, '1');

    // A record the server refuses (code 7: no such order) is reported as refused and leaves no
    // cache row, so it is sent again next time.
    _best_value refused = best(5, 90, '2');
    ASSERT_EQ(CGameBaseInfo::SendCmdForSetBestValue(&refused, 1), 0);
    ASSERT_TRUE(drained(5));
    ASSERT_EQ(setCount(), 2u);
    {
        std::lock_guard<std::mutex> lock(CNetOper::GetInstance()->m_resultLock);
        EXPECT_EQ(CNetOper::GetInstance()->m_lstSetValue.back().result, ERR_INVALID);
        CNetOper::GetInstance()->m_lstSetValue.pop_back();
    }
    EXPECT_FALSE(cached("5_0_rank"));

    // A key the server does not know, and a value beyond its key's range, are refused (7) and
    // leave no cache row: nothing refused is taken for sent.
    for (_best_value refusedToo : {best(9, 500), best(5, 200000000)}) {
        ASSERT_EQ(CGameBaseInfo::SendCmdForSetBestValue(&refusedToo, 1), 0);
        ASSERT_TRUE(drained(refusedToo.category));
        ASSERT_EQ(setCount(), 2u);
        std::lock_guard<std::mutex> lock(CNetOper::GetInstance()->m_resultLock);
        EXPECT_EQ(CNetOper::GetInstance()->m_lstSetValue.back().result, ERR_INVALID);
        CNetOper::GetInstance()->m_lstSetValue.pop_back();
    }
    EXPECT_FALSE(cached("9_0_rank"));
    EXPECT_FALSE(cached("5_0_rank"));
    EXPECT_TRUE(top("19_9_0_rank").empty());

    // A lower value for a higher-is-better key is not sent at all.
    v.value = 400;
    ASSERT_EQ(CGameBaseInfo::SendCmdForSetBestValue(&v, 1), 0);
    ASSERT_TRUE(drained(4));
    EXPECT_EQ(setCount(), 1u);
    EXPECT_EQ(cached("4_0_rank")->value, 500);
    auto standings = top("19_4_0_rank");
    ASSERT_EQ(standings.size(), 2u);
    EXPECT_EQ(standings[0].gameFlag, flag);
    EXPECT_EQ(standings[0].value, 500);

    v.value = 650;
    ASSERT_EQ(CGameBaseInfo::SendCmdForSetBestValue(&v, 1), 0);
    ASSERT_EQ(CGameBaseInfo::SendCmdForGetScoreRank(4, 0, 400, '1', "rank"), 0);
    ASSERT_EQ(CGameBaseInfo::SendCmdForGetTotalRank(4, 0, 10, "rank"), 0);
    ASSERT_EQ(CGameBaseInfo::SendCmdForGetMyRank(4, 0, 3, "rank"), 0);
    ASSERT_EQ(CGameBaseInfo::SendCmdForGetMyPostion(4, 0, "rank"), 0);
    _tab_name tab{};
    tab.category = 4;
    net::copyText(tab.tabName, "rank");
    ASSERT_EQ(CGameBaseInfo::SendCmdForGetBestValue(&tab, 1), 0);
    ASSERT_EQ(CGameBaseInfo::SendCmdForModifyName("Zed"), 0);
    CNetOper* op = CNetOper::GetInstance();
    ASSERT_TRUE(waitUntil([op] {
        std::lock_guard<std::mutex> lock(op->m_resultLock);
        return !op->m_lstBestValue.empty() && !op->m_lstMyPosition.empty() && !op->m_lstNearByRank.empty() &&
               !op->m_lstTotalRank.empty() && !op->m_lstScoreRank.empty();
    }));
    ASSERT_TRUE(waitUntil([] { return CGameBaseInfo::GetGameUserName() == "Zed"; }));
    EXPECT_EQ(cached("4_0_rank")->value, 650);
    std::lock_guard<std::mutex> lock(op->m_resultLock);
    ASSERT_EQ(op->m_lstScoreRank.size(), 1u);
    EXPECT_EQ(op->m_lstScoreRank[0].counts[1], 1);  // 400 beats the other player's 300
    EXPECT_EQ(op->m_lstTotalRank.size(), 2u);
    EXPECT_EQ(op->m_lstTotalRank[0].value, 650);
    EXPECT_EQ(op->m_lstTotalRank[0].cmdType, 6);
    EXPECT_EQ(op->m_lstNearByRank[0].cmdType, 5);
    EXPECT_EQ(op->m_lstMyPosition[0].position, 1);
    EXPECT_EQ(op->m_lstBestValue[0].value, 650);
}

TEST_F(NetE2E, SubmissionBeforeTheUserExistsIsDeferredWithTheNewFlag) {
    ASSERT_TRUE(CNetOper::GetInstance()->Start("127.0.0.1", server->port()));
    EXPECT_EQ(CGameBaseInfo::SendCmdForGetScoreRank(5, 0, 10, '1', "rank"), -1);
    _best_value v = best(5, 77);
    EXPECT_EQ(CGameBaseInfo::SendCmdForSetBestValue(&v, 1), -1);
    ASSERT_TRUE(waitUntil([this] { return setCount() == 1; }));
    const int flag = CGameBaseInfo::GetGameFlag();
    ASSERT_NE(flag, 0);
    auto standings = top("19_5_0_rank");
    ASSERT_EQ(standings.size(), 1u);
    EXPECT_EQ(standings[0].gameFlag, flag);
    EXPECT_EQ(standings[0].value, 77);
    std::lock_guard<std::mutex> lock(CNetOper::GetInstance()->m_resultLock);
    EXPECT_TRUE(CNetOper::GetInstance()->m_lstScoreRank.empty());
}

TEST_F(NetE2E, FailedSubmissionLeavesTheCacheAndIsSentAgain) {
    useShortTimeouts(250);
    SUserCreateParam cu;
    cu.gameId = 19;
    net::copyText(cu.devId, "dev-e2e");
    CGameBaseInfo::SaveGameFlag(mgr.CreateUser(cu));
    ASSERT_TRUE(CNetOper::GetInstance()->Start("127.0.0.1", refusedPort()));
    _best_value v = best(6, 700);
    ASSERT_EQ(CGameBaseInfo::SendCmdForSetBestValue(&v, 1), 0);
    ASSERT_TRUE(waitUntil([this] { return setCount() == 1; }));
    EXPECT_EQ(CNetOper::GetInstance()->m_lstSetValue[0].result, ERR_FAILED);
    EXPECT_FALSE(cached("6_0_rank"));

    CNetOper::GetInstance()->Stop();
    ICmdManager::DestroyInstance();
    ASSERT_TRUE(CNetOper::GetInstance()->Start("127.0.0.1", server->port()));
    ASSERT_EQ(CGameBaseInfo::SendCmdForSetBestValue(&v, 1), 0);
    ASSERT_TRUE(waitUntil([this] { return setCount() == 2; }));
    EXPECT_EQ(CNetOper::GetInstance()->m_lstSetValue[1].result, ERR_SUCCESS);
    ASSERT_TRUE(cached("6_0_rank"));
    EXPECT_EQ(top("19_6_0_rank").size(), 1u);
}

TEST_F(NetE2E, GiftSpendingSettlesALostConfirmOnce) {
    std::string err;
    ASSERT_TRUE(rankd::loadSeedText("gift\tONCE\t50\t-1\t0,gold=50\n", server->storage(), err));
    SUserCreateParam cu;
    cu.gameId = 19;
    net::copyText(cu.devId, "dev-e2e");
    CGameBaseInfo::SaveGameFlag(mgr.CreateUser(cu));
    ASSERT_TRUE(CNetOper::GetInstance()->Start("127.0.0.1", server->port()));
    std::string answer;
    EXPECT_EQ(CNetOper::GetInstance()->SpendGift("ONCE", answer), ERR_SUCCESS);
    EXPECT_EQ(answer, "0,gold=50");
    answer.clear();
    EXPECT_EQ(CNetOper::GetInstance()->SpendGift("ONCE", answer), ERR_GIFT_UNUSABLE);
    EXPECT_EQ(answer, "");
    int result = -1;
    EXPECT_EQ(CNetOper::GetInstance()->SearchReferee(result), ERR_SUCCESS);
    EXPECT_EQ(result, 0);
}

TEST_F(NetE2E, AddressResolution) {
    VELClient dotted("127.0.0.1", server->port());
    EXPECT_STREQ(dotted.GetServerIp(), "127.0.0.1");
    // A name that cannot resolve goes to the fallback address setting.
    net::setFallbackAddress("127.0.0.1");
    CCmdManager byName;
    ASSERT_TRUE(byName.init("no-such-host.invalid", server->port()));
    SUserCreateParam cu;
    cu.gameId = 19;
    net::copyText(cu.devId, "dev-fallback");
    EXPECT_NE(byName.CreateUser(cu), 0);
}

TEST_F(NetE2E, OpenAppInfoIsFetchedInTheBackgroundAndStored) {
    std::string err;
    ASSERT_TRUE(rankd::loadSeedText("openapp\tcom.me\t1\t2\n", server->storage(), err));
    int32_t words[3] = {7, 7, 7};
    EXPECT_FALSE(net::GetWeixinOK("127.0.0.1", server->appPort(), "com.me", 1.0f,
                                  words));  // nothing stored yet; the fetch starts
    EXPECT_EQ(words[1], 7);
    ASSERT_TRUE(waitUntil([&] { return net::ReadOpenAppInfo(words); }));
    net::StopOpenAppInfo();
    EXPECT_EQ(words[0], 0);
    EXPECT_EQ(words[1], 1);
    EXPECT_EQ(words[2], 2);
}

// A cache file that is not a database makes every lookup fail: entries are still sent (each
// time), dare values never look at the cache, and unknown command types are skipped.
TEST_F(NetE2E, UnreadableCacheStillSubmitsAndUnknownTypesAreSkipped) {
    {
        std::ofstream junk(dir.file("NetBestValue.db"), std::ios::binary);
        junk << std::string(4096, 'j');
    }
    std::string err;
    ASSERT_TRUE(rankd::loadSeedText("ranking\t19_7_0_rank\t1\t0\t100\n", server->storage(), err)) << err;
    ASSERT_TRUE(CGameBaseInfo::Start("127.0.0.1", server->port(), 19));
    ASSERT_TRUE(waitUntil([] { return CGameBaseInfo::GetGameFlag() != 0; }));
    _net_oper_cmd unknown;
    std::memset(&unknown, 0, sizeof unknown);
    unknown.type = 8;
    CNetOper::GetInstance()->PushCmd(unknown);
    _best_value v = best(7, 10);
    ASSERT_EQ(CGameBaseInfo::SendCmdForSetBestValue(&v, 1), 0);
    ASSERT_EQ(CGameBaseInfo::SendCmdForSetBestValue(&v, 1), 0);
    ASSERT_EQ(CGameBaseInfo::SendCmdForSetDareValue(&v, 1), 0);
    ASSERT_TRUE(drained(7));
    std::lock_guard<std::mutex> lock(CNetOper::GetInstance()->m_resultLock);
    const auto& sets = CNetOper::GetInstance()->m_lstSetValue;
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets[0].result, ERR_SUCCESS);
    EXPECT_EQ(sets[1].result, ERR_SUCCESS);
    EXPECT_EQ(sets[2].type, NET_CMD_SET_DARE);
}
