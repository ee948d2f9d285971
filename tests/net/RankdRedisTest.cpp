// rankd on Redis: several rankd over one Redis, a Redis that stops, stalls or holds the wrong
// things under rankd's keys, and the --store option.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <initializer_list>
#include <mutex>
#include <string_view>
#include <thread>

#include "engine/core/Log.h"
#include "net/CmdManager.h"
#include "server/rankd/RankHandler.h"
#include "server/rankd/RedisRankStorage.h"
#include "server/rankd/StoreUrl.h"
#include "tests/net/NetTestSupport.h"
#include "tests/net/RedisTestSupport.h"

using namespace nettest;
using rankd::RankRow;

namespace {

struct RedisFixture : ::testing::Test {
    std::unique_ptr<RedisServer> redis;
    std::vector<std::string> extra;

    void SetUp() override {
        if (redisServerBinary().empty())
            GTEST_SKIP() << "redis-server is not installed (scripts/deps.sh installs redis-server)";
        redis = std::make_unique<RedisServer>(extra);
        ASSERT_TRUE(redis->running());
    }
    rankd::RedisOptions options(int timeoutMs = 300) const {
        rankd::RedisOptions o;
        o.port = redis->port();
        o.connectTimeoutMs = timeoutMs;
        o.commandTimeoutMs = timeoutMs;
        return o;
    }
};

// The result byte of a one-byte answer (a set of one point answers its code 0), 0 for a longer
// or an empty answer, -2 when the request is refused.
int resultOf(rankd::RankHandler& h, const std::string& body) {
    std::string reply, why;
    if (!h.handleRank(reinterpret_cast<const uint8_t*>(body.data()), body.size(), reply, why)) return -2;
    return reply.size() == 13 ? reply[12] : 0;
}

std::string createBody(const char* dev) {
    std::string p;
    net::putI32(p, 19);
    net::putText(p, dev, 48);
    return request(net::CMD_CREATE_USER, p);
}

std::string setBody(int32_t flag, const char* dev, const char* key, int32_t value) {
    std::string p = identity(flag, dev);
    net::putI32(p, value);
    net::putText(p, key, 16);
    p.push_back('1');
    p.append(3, '\0');
    return request(net::CMD_SET_MISSION_POINTS, p);
}

std::string topBody(int32_t flag, const char* dev, const char* key) {
    std::string p = identity(flag, dev);
    net::putI32(p, 1);
    net::putI32(p, 10);
    net::putText(p, key, 16);
    return request(net::CMD_SEARCH_MULTI_POINTS, p);
}

// Append-only with a sync per write: a restarted server still has every answered change.
struct DurableRedisFixture : RedisFixture {
    DurableRedisFixture() { extra = {"--appendonly", "yes", "--appendfsync", "always"}; }
};

rankd::ServerOptions serverOptions() { return loopbackOptions(2, 2000); }

// Rankings the server knows, higher is better, any value.
void knowRankings(rankd::RankStorage& s, std::initializer_list<std::string> keys) {
    for (const std::string& k : keys) ASSERT_TRUE(s.addRanking(k, rankd::RankRule{'1', INT32_MIN, INT32_MAX})) << k;
}

}  // namespace

// Two stores (two rankd processes hold nothing else) race on the same players: every best value
// survives, each device keeps one number, and both read the same standings.
TEST_F(RedisFixture, TwoRankdOverOneRedisServeOnePopulation) {
    rankd::RedisRankStorage a(options(2000)), b(options(2000));
    ASSERT_TRUE(a.ok());
    ASSERT_TRUE(b.ok());
    constexpr int kPlayers = 20, kRounds = 40;
    std::vector<int32_t> flagsA(kPlayers), flagsB(kPlayers);
    std::atomic<int> failures{0};
    auto work = [&](rankd::RankStorage& s, std::vector<int32_t>& flags, int salt) {
        for (int i = 0; i < kPlayers; ++i) flags[size_t(i)] = s.createUser(19, "p" + std::to_string(i));
        for (int round = 0; round < kRounds; ++round)
            for (int i = 0; i < kPlayers; ++i) {
                // Both sides submit interleaved values; the best is round * 2 + 1 of the last round.
                int32_t value = round * 2 + salt;
                std::vector<int> codes;
                if (!s.setPoints(flags[size_t(i)], {rankd::PointIn{"k", value + i * 1000, '1'}}, codes)) ++failures;
            }
    };
    std::thread ta([&] { work(a, flagsA, 0); });
    std::thread tb([&] { work(b, flagsB, 1); });
    ta.join();
    tb.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(flagsA, flagsB);
    std::vector<RankRow> fromA, fromB;
    ASSERT_TRUE(a.top("k", 1, 100, fromA));
    ASSERT_TRUE(b.top("k", 1, 100, fromB));
    ASSERT_EQ(fromA.size(), size_t(kPlayers));
    ASSERT_EQ(fromB.size(), fromA.size());
    for (size_t i = 0; i < fromA.size(); ++i) {
        EXPECT_EQ(fromA[i].gameFlag, fromB[i].gameFlag);
        EXPECT_EQ(fromA[i].gameFlag, flagsA[size_t(kPlayers - 1) - i]);
        EXPECT_EQ(fromA[i].value, (kRounds - 1) * 2 + 1 + int32_t(kPlayers - 1 - i) * 1000);
    }

    // Through two servers: what one acknowledges, the other answers.
    knowRankings(a, {"k"});
    rankd::RankServer sa(a, serverOptions()), sb(b, serverOptions());
    ASSERT_TRUE(sa.start());
    ASSERT_TRUE(sb.start());
    CCmdManager ma, mb;
    ASSERT_TRUE(ma.init("127.0.0.1", sa.port()));
    ASSERT_TRUE(mb.init("127.0.0.1", sb.port()));
    SUserCreateParam cu;
    cu.gameId = 19;
    net::copyText(cu.devId, "client");
    int flag = ma.CreateUser(cu);
    ASSERT_NE(flag, 0);
    EXPECT_EQ(mb.CreateUser(cu), flag);
    SPointSetParam set;
    set.id.gameId = 19;
    set.id.gameFlag = flag;
    net::copyText(set.id.devId, "client");
    SPointPerTab t;
    t.value = 1000000;
    net::copyText(t.key, "k");
    set.points.push_back(t);
    std::vector<eErrCode> codes;
    ASSERT_EQ(mb.SetMissionPoints(set, codes), ERR_SUCCESS);
    int32_t r[4];
    ASSERT_TRUE(a.userRank(flag, "k", r));
    EXPECT_EQ(r[0], 1000000);
    EXPECT_EQ(r[1], 1);
    EXPECT_EQ(r[2], kPlayers + 1);
    sa.stop();
    sb.stop();
}

// Redis stopped under a running rankd: requests answer 5 (never "invalid", never a crash); once
// Redis is back on its port, rankd serves again, and what it acknowledged before is still there.
TEST_F(DurableRedisFixture, StoppedRedisAnswersFailedAndRankdRecovers) {
    rankd::RedisRankStorage s(options());
    ASSERT_TRUE(s.ok());
    knowRankings(s, {"k"});
    rankd::RankHandler h(s);
    int32_t flag = s.createUser(19, "dev");
    ASSERT_NE(flag, 0);
    ASSERT_EQ(resultOf(h, setBody(flag, "dev", "k", 42)), 0);
    rankd::RankServer server(s, serverOptions());
    ASSERT_TRUE(server.start());

    const uint16_t port = redis->port();
    redis->stop();
    struct Case {
        const char* name;
        std::string body;
    } cases[] = {
        {"create user", createBody("new")},
        {"set points (the user check fails)", setBody(flag, "dev", "k", 50)},
        {"top", topBody(flag, "dev", "k")},
    };
    for (const Case& c : cases) EXPECT_EQ(resultOf(h, c.body), 5) << c.name;
    CCmdManager mgr;
    ASSERT_TRUE(mgr.init("127.0.0.1", server.port()));
    SUserCreateParam cu;
    cu.gameId = 19;
    net::copyText(cu.devId, "while-down");
    EXPECT_EQ(mgr.CreateUser(cu), 0);

    ASSERT_TRUE(redis->start(port));
    EXPECT_NE(mgr.CreateUser(cu), 0);
    int32_t r[4];
    ASSERT_TRUE(s.userRank(flag, "k", r));
    EXPECT_EQ(r[0], 42);
    EXPECT_EQ(resultOf(h, setBody(flag, "dev", "k", 50)), 0);
    ASSERT_TRUE(s.userRank(flag, "k", r));
    EXPECT_EQ(r[0], 50);
    server.stop();
}

// A Redis that stops answering (stalled process) fails the request by the store's time-out:
// the answer is 5 while Redis is still stalled, not a late success after it resumes.
TEST_F(RedisFixture, StalledRedisFailsTheRequestByItsTimeout) {
    rankd::RedisRankStorage s(options(200));
    ASSERT_TRUE(s.ok());
    knowRankings(s, {"k"});
    rankd::RankHandler h(s);
    int32_t flag = s.createUser(19, "dev");
    ASSERT_EQ(resultOf(h, setBody(flag, "dev", "k", 1)), 0);
    redis->pause();
    std::atomic<int> result{-3};
    std::thread asker([&] { result = resultOf(h, topBody(flag, "dev", "k")); });
    // Resumed only long after the time-out: a request still waiting would then succeed.
    waitUntil([&] { return result.load() != -3; }, 3000);
    redis->resume();
    asker.join();
    EXPECT_EQ(result.load(), 5);
    EXPECT_EQ(resultOf(h, topBody(flag, "dev", "k")), 0);  // a fresh connection serves again
}

// Whatever else sits under rankd's keys fails that request cleanly (5), changes nothing, and
// the store keeps serving the rest.
TEST_F(RedisFixture, UnexpectedAnswersFailTheRequestCleanly) {
    rankd::RedisRankStorage s(options());
    ASSERT_TRUE(s.ok());
    knowRankings(s, {"good"});
    rankd::RankHandler h(s);
    int32_t flag = s.createUser(19, "dev");
    ASSERT_EQ(resultOf(h, setBody(flag, "dev", "good", 7)), 0);
    struct Case {
        const char* name;
        std::vector<std::string> plant;
        std::string body;
    } cases[] = {
        {"device number of the wrong type", {"HSET", "{d:19:hash}", "x", "y"}, createBody("hash")},
        {"device number not a number", {"SET", "{d:19:dev2}", "garbage"}, setBody(flag, "dev2", "good", 9)},
        {"standings of the wrong type", {"SET", "{rk:str}:z", "x"}, topBody(flag, "dev", "str")},
        {"standings member not ours", {"ZADD", "{rk:odd}:z", "1", "nonsense"}, topBody(flag, "dev", "odd")},
        {"standings score not whole",
         {"ZADD", "{rk:frac}:z", "1.5", "000000000000001:10000"},
         topBody(flag, "dev", "frac")},
        {"ranking record of the wrong type", {"SET", "{rk:bad}:h", "x"}, setBody(flag, "dev", "bad", 9)},
    };
    for (const Case& c : cases) {
        ASSERT_NE(redis->command(c.plant), "") << c.name;
        EXPECT_EQ(resultOf(h, c.body), 5) << c.name;
    }
    // A request over a good and a broken ranking is refused whole: the good one is unchanged.
    std::vector<int> codes;
    EXPECT_FALSE(s.setPoints(flag, {rankd::PointIn{"good", 100, '1'}, rankd::PointIn{"bad", 1, '1'}}, codes));
    int32_t r[4];
    ASSERT_TRUE(s.userRank(flag, "good", r));
    EXPECT_EQ(r[0], 7);
    EXPECT_EQ(resultOf(h, setBody(flag, "dev", "good", 8)), 0);
    ASSERT_TRUE(s.userRank(flag, "good", r));
    EXPECT_EQ(r[0], 8);
}

TEST(RankdStoreUrl, ParsesBothFormsAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool ok;
        rankd::StoreAddress::Kind kind;
        const char* where;  // path or host
        int port, db, timeout;
    } cases[] = {
        {"sqlite:rankd.db", true, rankd::StoreAddress::Kind::Sqlite, "rankd.db", 0, 0, 0},
        {"sqlite:/var/lib/r.db", true, rankd::StoreAddress::Kind::Sqlite, "/var/lib/r.db", 0, 0, 0},
        {"redis://127.0.0.1:6380/2", true, rankd::StoreAddress::Kind::Redis, "127.0.0.1", 6380, 2, 1000},
        {"redis://cache.local", true, rankd::StoreAddress::Kind::Redis, "cache.local", 6379, 0, 1000},
        {"redis://h:1?timeout=250", true, rankd::StoreAddress::Kind::Redis, "h", 1, 0, 250},
        {"sqlite:", false, {}, "", 0, 0, 0},
        {"rankd.db", false, {}, "", 0, 0, 0},
        {"redis://", false, {}, "", 0, 0, 0},
        {"redis://h:0", false, {}, "", 0, 0, 0},
        {"redis://h:65536", false, {}, "", 0, 0, 0},
        {"redis://h:-1", false, {}, "", 0, 0, 0},
        {"redis://h:6379/x", false, {}, "", 0, 0, 0},
        {"redis://h:6379?timeout=0", false, {}, "", 0, 0, 0},
        {"redis://user@h:6379", false, {}, "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        rankd::StoreAddress address;
        std::string err;
        ASSERT_EQ(rankd::parseStoreUrl(c.text, address, err), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_FALSE(err.empty()) << c.text;
            continue;
        }
        EXPECT_EQ(address.kind, c.kind) << c.text;
        if (c.kind == rankd::StoreAddress::Kind::Sqlite) {
            EXPECT_EQ(address.path, c.where);
            continue;
        }
        EXPECT_EQ(address.redis.host, c.where) << c.text;
        EXPECT_EQ(address.redis.port, c.port) << c.text;
        EXPECT_EQ(address.redis.db, c.db) << c.text;
        EXPECT_EQ(address.redis.commandTimeoutMs, c.timeout) << c.text;
    }
}

// The binary with --store redis://: SIGKILLed after its answers, every acknowledged submission
// is in Redis (rankd keeps nothing of its own to lose).
TEST_F(RedisFixture, BinaryOnRedisLosesNoAcknowledgedSubmissionWhenKilled) {
    std::string url = "redis://127.0.0.1:" + std::to_string(redis->port());
    {
        rankd::RedisRankStorage seed(options());
        knowRankings(seed, {"kill0", "kill1", "kill2", "kill3"});
    }
    RankdProcess proc =
        startRankd(RANKD_BINARY, {"--port", "0", "--appinfo-port", "0", "--store", url, "--threads", "2"});
    const pid_t pid = proc.pid;
    const unsigned port = proc.port;
    ASSERT_NE(port, 0u);
    std::atomic<int> acknowledged{0};
    std::vector<std::thread> clients;
    std::vector<int> flags(4);
    for (int c = 0; c < 4; ++c)
        clients.emplace_back([&, c] {
            CCmdManager mgr;
            if (!mgr.init("127.0.0.1", static_cast<uint16_t>(port))) return;
            SUserCreateParam cu;
            cu.gameId = 19;
            net::copyText(cu.devId, "kill" + std::to_string(c));
            flags[size_t(c)] = mgr.CreateUser(cu);
            SPointSetParam set;
            set.id.gameId = 19;
            set.id.gameFlag = flags[size_t(c)];
            net::copyText(set.id.devId, "kill" + std::to_string(c));
            SPointPerTab t;
            net::copyText(t.key, "kill" + std::to_string(c));
            set.points.push_back(t);
            for (int i = 1; i <= 25; ++i) {
                set.points[0].value = i;
                std::vector<eErrCode> codes;
                if (mgr.SetMissionPoints(set, codes) != ERR_SUCCESS) return;
                acknowledged.fetch_add(1);
            }
        });
    for (auto& t : clients) t.join();
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_EQ(acknowledged.load(), 100);
    rankd::RedisRankStorage s(options());
    ASSERT_TRUE(s.ok());
    for (int c = 0; c < 4; ++c) {
        int32_t r[4];
        ASSERT_TRUE(s.userRank(flags[size_t(c)], "kill" + std::to_string(c), r));
        EXPECT_EQ(r[0], 25) << c;
    }
}

// Redis down when rankd starts: rankd waits for it (trying again) instead of exiting, gets
// ready once Redis is up and serves.
TEST_F(RedisFixture, BinaryWaitsForARedisThatIsNotUpYet) {
    const uint16_t port = redis->port();
    redis->stop();
    const std::string url = "redis://127.0.0.1:" + std::to_string(port);
    RankdProcess proc;
    std::thread starter([&] {
        proc = startRankd(RANKD_BINARY, {"--port", "0", "--appinfo-port", "0", "--store", url, "--threads", "2"});
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    ASSERT_TRUE(redis->start(port));
    starter.join();
    ASSERT_GT(proc.pid, 0);
    ASSERT_NE(proc.port, 0u);
    CCmdManager mgr;
    ASSERT_TRUE(mgr.init("127.0.0.1", static_cast<uint16_t>(proc.port)));
    SUserCreateParam cu;
    cu.gameId = 19;
    net::copyText(cu.devId, "late");
    EXPECT_NE(mgr.CreateUser(cu), 0);
    ::kill(proc.pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(proc.pid, &status, 0), proc.pid);
}

// A Redis that is away fails every request, each with its error line: the lines are bounded
// (20 a second), and the number left out is written before the next line.
TEST_F(RedisFixture, StoreErrorLinesAreBoundedAndCounted) {
    rankd::RedisRankStorage s(options(100));
    ASSERT_TRUE(s.ok());
    std::mutex lock;
    std::vector<std::string> lines;
    qe::setLogSink([&](qe::LogLevel level, std::string_view line) {
        if (level != qe::LogLevel::Error) return;
        std::lock_guard<std::mutex> guard(lock);
        lines.emplace_back(line);
    });
    redis->stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // a window of its own
    for (int i = 0; i < 500; ++i) EXPECT_FALSE(s.userExists(10000 + i));
    size_t during = 0;
    {
        std::lock_guard<std::mutex> guard(lock);
        during = lines.size();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_FALSE(s.userExists(1));
    qe::setLogSink({});
    EXPECT_LE(during, 20u);
    ASSERT_GT(lines.size(), during);
    EXPECT_NE(lines[during].find("store error lines left out"), std::string::npos) << lines[during];
}
