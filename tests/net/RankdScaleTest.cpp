// rankd at scale: the Redis store on a three-master Redis Cluster (slots that move under it,
// submissions over several slots), and several rankd processes over one store.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "net/CmdManager.h"
#include "server/rankd/RedisRankStorage.h"
#include "server/rankd/RedisSlotMap.h"
#include "tests/net/NetTestSupport.h"
#include "tests/net/RedisTestSupport.h"

using namespace nettest;

namespace {

constexpr const char* kMissing =
    "redis-server or redis-cli is not installed (scripts/deps.sh installs redis-server and redis-tools)";

struct ClusterFixture : ::testing::Test {
    static inline RedisCluster* cluster = nullptr;
    static void SetUpTestSuite() { cluster = &sharedCluster(); }

    void SetUp() override {
        if (!cluster->running()) GTEST_SKIP() << kMissing;
        cluster->flushAll();
    }
    rankd::RedisOptions options(int node = 0) const {
        rankd::RedisOptions o;
        o.port = cluster->port(node);
        o.connectTimeoutMs = o.commandTimeoutMs = 2000;
        return o;
    }
};

void submit(rankd::RankStorage& s, int32_t flag, const std::string& key, int32_t value) {
    std::vector<int> codes;
    ASSERT_TRUE(s.setPoints(flag, {rankd::PointIn{key, value, '1'}}, codes)) << key;
}

int32_t bestOf(rankd::RankStorage& s, int32_t flag, const std::string& key) {
    int32_t r[4] = {};
    EXPECT_TRUE(s.userRank(flag, key, r)) << key;
    return r[0];
}

std::string slotKey(const std::string& ranking) { return "{rk:" + ranking + "}:z"; }

}  // namespace

// A ranking's slot migrates to another master while the store serves it: with its keys gone
// but the slot not yet handed over, the old owner answers ASK; once handed over, MOVED. Reads
// and writes go on through both, and the keys end up on the new owner.
TEST_F(ClusterFixture, StoreFollowsASlotThatMovesUnderIt) {
    rankd::RedisRankStorage s(options());
    ASSERT_TRUE(s.ok());
    ASSERT_TRUE(s.cluster());
    const int32_t flag = s.createUser(19, "dev");
    ASSERT_NE(flag, 0);
    submit(s, flag, "moving", 10);
    const uint16_t slot = rankd::redisKeySlot(slotKey("moving"));
    const int from = cluster->ownerOf(slotKey("moving"));
    ASSERT_GE(from, 0);
    const int to = (from + 1) % RedisCluster::kMasters;

    ASSERT_TRUE(cluster->migrate(slot, from, to));
    EXPECT_EQ(cluster->node(to).command({"CLUSTER", "COUNTKEYSINSLOT", std::to_string(slot)}), "3");
    EXPECT_EQ(bestOf(s, flag, "moving"), 10);
    submit(s, flag, "moving", 20);
    EXPECT_EQ(bestOf(s, flag, "moving"), 20);

    ASSERT_TRUE(cluster->handOver(slot, from, to));
    submit(s, flag, "moving", 30);
    EXPECT_EQ(bestOf(s, flag, "moving"), 30);
    std::vector<rankd::RankRow> rows;
    ASSERT_TRUE(s.top("moving", 1, 10, rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].gameFlag, flag);
    EXPECT_EQ(cluster->node(to).command({"ZCARD", slotKey("moving")}), "1");
    // A store started now, through the old owner, learns the new one from CLUSTER SLOTS.
    rankd::RedisRankStorage fresh(options(from));
    ASSERT_TRUE(fresh.ok());
    EXPECT_EQ(bestOf(fresh, flag, "moving"), 30);
}

// A migration caught half-way splits a ranking's keys over two nodes: its scripts are refused
// (TRYAGAIN) and retried a few times, then the request fails whole within its time budget, and
// nothing of it was applied; once the migration is over it goes through.
TEST_F(ClusterFixture, RankingSplitByAMigrationFailsCleanlyUntilItEnds) {
    rankd::RedisRankStorage s(options());
    ASSERT_TRUE(s.ok());
    const int32_t flag = s.createUser(19, "dev");
    submit(s, flag, "split", 10);
    const uint16_t slot = rankd::redisKeySlot(slotKey("split"));
    const int from = cluster->ownerOf(slotKey("split"));
    const int to = (from + 2) % RedisCluster::kMasters;
    ASSERT_TRUE(cluster->migrate(slot, from, to, {slotKey("split")}));
    std::vector<int> codes;
    EXPECT_FALSE(s.setPoints(flag, {{"split", 20, '1'}}, codes));
    EXPECT_TRUE(s.takeFailure());
    ASSERT_TRUE(cluster->migrate(slot, from, to));
    ASSERT_TRUE(cluster->handOver(slot, from, to));
    EXPECT_EQ(bestOf(s, flag, "split"), 10);
    submit(s, flag, "split", 20);
    EXPECT_EQ(bestOf(s, flag, "split"), 20);
}

// One submission over rankings in several slots: a script cannot span slots, so the store runs
// one per slot. Rankings that share a slot stay one change (a broken one refuses its slot-mates
// too); rankings in other slots are applied even when the request as a whole fails.
TEST_F(ClusterFixture, SubmissionOverSeveralSlotsIsAppliedPerSlot) {
    rankd::RedisRankStorage s(options());
    ASSERT_TRUE(s.ok());
    const int32_t flag = s.createUser(19, "dev");
    // One ranking on each master.
    std::vector<std::string> spread(RedisCluster::kMasters);
    for (int i = 0, found = 0; found < RedisCluster::kMasters && i < 1000; ++i) {
        std::string key = "s" + std::to_string(i);
        int owner = cluster->ownerOf(slotKey(key));
        if (owner >= 0 && spread[size_t(owner)].empty()) {
            spread[size_t(owner)] = key;
            ++found;
        }
    }
    std::vector<rankd::PointIn> points;
    for (const std::string& key : spread) {
        ASSERT_FALSE(key.empty());
        points.push_back({key, 5, '1'});
    }
    std::vector<int> codes;
    ASSERT_TRUE(s.setPoints(flag, points, codes));
    EXPECT_EQ(codes, std::vector<int>(spread.size(), rankd::kPointStored));
    for (const std::string& key : spread) EXPECT_EQ(bestOf(s, flag, key), 5) << key;

    // "bad" holds a broken record; "mate" shares its slot, spread[other] lives elsewhere.
    const uint16_t badSlot = rankd::redisKeySlot(slotKey("bad"));
    std::string mate;
    for (int i = 0; mate.empty() && i < 1000000; ++i)
        if (rankd::redisKeySlot(slotKey("m" + std::to_string(i))) == badSlot) mate = "m" + std::to_string(i);
    ASSERT_FALSE(mate.empty());
    const int badOwner = cluster->ownerOf(slotKey("bad"));
    const std::string other = spread[size_t((badOwner + 1) % RedisCluster::kMasters)];
    submit(s, flag, mate, 5);
    ASSERT_EQ(cluster->node(badOwner).command({"SET", "{rk:bad}:h", "x"}), "OK");
    codes.clear();
    EXPECT_FALSE(s.setPoints(flag, {{other, 9, '1'}, {mate, 9, '1'}, {"bad", 9, '1'}}, codes));
    EXPECT_TRUE(s.takeFailure());
    EXPECT_EQ(bestOf(s, flag, mate), 5);
    EXPECT_EQ(bestOf(s, flag, other), 9);
}

namespace {

// Where the two rankd processes of a case keep their data and how they listen.
enum class Store { Redis, Cluster };
struct ProcessCase {
    const char* name;
    Store store;
    bool sharedPort;
};

class TwoRankd : public ::testing::TestWithParam<ProcessCase> {
protected:
    static inline std::unique_ptr<RedisServer> redis;
    static inline RedisCluster* cluster = nullptr;
    static void TearDownTestSuite() { redis.reset(); }

    TempDir dir;

    void SetUp() override {
        uint16_t port = 0;
        if (GetParam().store == Store::Redis) {
            if (!redis) redis = std::make_unique<RedisServer>();
            if (!redis->running()) GTEST_SKIP() << kMissing;
            redis->command({"FLUSHALL"});
            port = redis->port();
        } else {
            if (!cluster) cluster = &sharedCluster();
            if (!cluster->running()) GTEST_SKIP() << kMissing;
            cluster->flushAll();
            port = cluster->port(1);
        }
        url = "redis://127.0.0.1:" + std::to_string(port);
        std::ofstream(dir.file("seed.tsv")) << "ranking\tshared\t1\t0\t1000000\n";
    }
    void TearDown() override {
        for (pid_t pid : pids) stop(pid);
    }
    // A rankd process on the store; its ranking port (0 when it did not start).
    unsigned start(unsigned port, bool reuse) {
        std::vector<std::string> args = {
            "--port", std::to_string(port), "--appinfo-port", "0", "--store", url, "--threads", "2",
            "--seed", dir.file("seed.tsv")};
        if (reuse) args.push_back("--reuse-port");
        RankdProcess p = startRankd(RANKD_BINARY, args);
        if (p.pid > 0) pids.push_back(p.pid);
        return p.port;
    }
    void stop(pid_t pid) {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
        for (pid_t& p : pids)
            if (p == pid) p = -1;
    }

    std::string url;
    std::vector<pid_t> pids;
};

SIdentity identityOf(int32_t flag, const std::string& dev) {
    SIdentity id;
    id.gameId = 19;
    id.gameFlag = flag;
    net::copyText(id.devId, dev);
    return id;
}

// The standings of `key` through `mgr` as (flag, value) in rank order.
std::vector<std::pair<int, int>> standings(CCmdManager& mgr, const std::string& key) {
    SPointSearchNtoMParam p;
    p.id = identityOf(0, "reader");
    p.first = 1;
    p.count = 50;
    net::copyText(p.key, key);
    std::vector<SPointSearchNtoMResult> rows;
    EXPECT_EQ(mgr.SearchMultiPoints(p, rows), ERR_SUCCESS);
    std::vector<std::pair<int, int>> out;
    for (const auto& r : rows) out.emplace_back(r.gameFlag, r.value);
    return out;
}

}  // namespace

// Two rankd processes over one store, on two ports or sharing one: players submit through both
// at once; every acknowledged best value is in the standings, and either process answers the
// same standings (with one port shared, the second alone answers after the first stops).
TEST_P(TwoRankd, ServeOnePopulation) {
    const bool shared = GetParam().sharedPort;
    unsigned portA = 0, portB = 0;
    if (shared) {
        const uint16_t p = refusedPort();
        portA = start(p, true);
        portB = start(p, true);
        ASSERT_EQ(portA, p);
        ASSERT_EQ(portB, p);
        // Without the option a third process is refused the port in use.
        EXPECT_EQ(start(p, false), 0u);
    } else {
        portA = start(0, false);
        portB = start(0, false);
        ASSERT_NE(portA, 0u);
        ASSERT_NE(portB, 0u);
        ASSERT_NE(portA, portB);
    }
    CCmdManager a, b;
    ASSERT_TRUE(a.init("127.0.0.1", uint16_t(portA)));
    ASSERT_TRUE(b.init("127.0.0.1", uint16_t(portB)));

    constexpr int kPlayers = 6, kRounds = 15;
    std::vector<int> flags(kPlayers);
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int i = 0; i < kPlayers; ++i)
        threads.emplace_back([&, i] {
            const std::string dev = "player" + std::to_string(i);
            CCmdManager mine[2];
            mine[0].init("127.0.0.1", uint16_t(portA));
            mine[1].init("127.0.0.1", uint16_t(portB));
            SUserCreateParam cu;
            cu.gameId = 19;
            net::copyText(cu.devId, dev);
            flags[size_t(i)] = mine[i % 2].CreateUser(cu);
            // The device keeps its number whichever process it asks.
            if (flags[size_t(i)] == 0 || mine[1 - i % 2].CreateUser(cu) != flags[size_t(i)]) ++failures;
            SPointSetParam set;
            set.id = identityOf(flags[size_t(i)], dev);
            SPointPerTab t;
            net::copyText(t.key, "shared");
            set.points.push_back(t);
            for (int round = 1; round <= kRounds; ++round) {
                // Values go up and down; the best is kRounds * 10 + i, sent in the last round.
                set.points[0].value = (round % 3 == 0 ? round : round * 10) + i;
                if (round == kRounds) set.points[0].value = kRounds * 10 + i;
                std::vector<eErrCode> codes;
                if (mine[round % 2].SetMissionPoints(set, codes) != ERR_SUCCESS) ++failures;
            }
        });
    for (auto& t : threads) t.join();
    ASSERT_EQ(failures.load(), 0);

    std::vector<std::pair<int, int>> expected;
    for (int i = kPlayers - 1; i >= 0; --i) expected.emplace_back(flags[size_t(i)], kRounds * 10 + i);
    EXPECT_EQ(standings(a, "shared"), expected);
    EXPECT_EQ(standings(b, "shared"), expected);
    if (shared) {
        stop(pids[0]);
        EXPECT_EQ(standings(b, "shared"), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, TwoRankd,
                         ::testing::Values(ProcessCase{"RedisTwoPorts", Store::Redis, false},
                                           ProcessCase{"RedisSharedPort", Store::Redis, true},
                                           ProcessCase{"ClusterTwoPorts", Store::Cluster, false}),
                         [](const ::testing::TestParamInfo<ProcessCase>& info) { return info.param.name; });
