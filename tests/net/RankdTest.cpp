// rankd: ranking rules of the storage, the request parser's handling of untrusted input, and
// the server's treatment of slow and broken peers and of shutdown.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>

#include "net/CmdManager.h"
#include "net/SPEncrypt.h"
#include "server/rankd/RankHandler.h"
#include "server/rankd/RedisRankStorage.h"
#include "server/rankd/SeedFile.h"
#include "tests/net/NetTestSupport.h"
#include "tests/net/RedisTestSupport.h"

using namespace nettest;
using rankd::RankRow;

namespace {

// The storage table runs on every backend: SQLite in a scratch file, Redis on a private
// redis-server, and a private Redis Cluster of three masters (one of each for the suite,
// emptied before each case).
enum class Backend { Sqlite, Redis, Cluster };

struct StorageFixture : ::testing::TestWithParam<Backend> {
    static inline std::unique_ptr<RedisServer> redis;
    static inline RedisCluster* cluster = nullptr;
    static void TearDownTestSuite() { redis.reset(); }

    TempDir dir;
    std::unique_ptr<rankd::RankStorage> store = open(true);
    rankd::RankStorage& s = *store;

    void SetUp() override {
        if ((GetParam() == Backend::Redis && !redis->running()) ||
            (GetParam() == Backend::Cluster && !cluster->running()))
            GTEST_SKIP() << "redis-server or redis-cli is not installed (scripts/deps.sh installs redis-server and "
                            "redis-tools)";
        ASSERT_TRUE(s.ok());
    }
    // A new store on the same data (a restarted or a second rankd).
    std::unique_ptr<rankd::RankStorage> open(bool empty = false) {
        if (GetParam() == Backend::Sqlite) return std::make_unique<rankd::SqliteRankStorage>(dir.file("s.db"));
        rankd::RedisOptions o;
        if (GetParam() == Backend::Cluster) {
            if (!cluster) cluster = &sharedCluster();
            if (!cluster->running()) return std::make_unique<rankd::SqliteRankStorage>(":memory:");
            if (empty) cluster->flushAll();
            o.port = cluster->port();
        } else {
            if (!redis) redis = std::make_unique<RedisServer>();
            if (!redis->running()) return std::make_unique<rankd::SqliteRankStorage>(":memory:");
            if (empty) redis->command({"FLUSHALL"});
            o.port = redis->port();
        }
        return std::make_unique<rankd::RedisRankStorage>(o);
    }
    int32_t user(const char* dev) { return s.createUser(19, dev); }
    void submit(int32_t flag, const std::string& key, int32_t value, char order = '1') {
        std::vector<int> codes;
        ASSERT_TRUE(s.setPoints(flag, {rankd::PointIn{key, value, order}}, codes));
    }
    std::vector<int32_t> order(const std::string& key) {
        std::vector<RankRow> rows;
        EXPECT_TRUE(s.top(key, 1, 100, rows));
        std::vector<int32_t> flags;
        for (const RankRow& r : rows) flags.push_back(r.gameFlag);
        return flags;
    }
};

std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
    const char* names[] = {"Sqlite", "Redis", "Cluster"};
    return names[static_cast<int>(info.param)];
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Backends, StorageFixture, ::testing::Values(Backend::Sqlite, Backend::Redis, Backend::Cluster),
                         backendName);

TEST_P(StorageFixture, OrderKeepsOnlyBetterValuesAndTiesGoToTheFirst) {
    int32_t a = user("a"), b = user("b"), c = user("c");
    submit(a, "hi", 100);
    submit(b, "hi", 200);
    submit(c, "hi", 100);
    EXPECT_EQ(order("hi"), (std::vector<int32_t>{b, a, c}));
    submit(b, "hi", 50);  // worse than b's 200: kept
    EXPECT_EQ(order("hi"), (std::vector<int32_t>{b, a, c}));
    submit(c, "hi", 300);
    EXPECT_EQ(order("hi"), (std::vector<int32_t>{c, b, a}));

    // Lower is better: fixed by the key's first submission, later order flags do not change it.
    submit(a, "lo", 30, '0');
    submit(b, "lo", 10, '1');
    submit(c, "lo", 20, '0');
    EXPECT_EQ(order("lo"), (std::vector<int32_t>{b, c, a}));
    submit(a, "lo", 5, '0');
    EXPECT_EQ(order("lo"), (std::vector<int32_t>{a, b, c}));

    int32_t counts[3];
    ASSERT_TRUE(s.rankOnce(a, "hi", 200, counts));  // a itself is left out
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[1], 0);
    EXPECT_EQ(counts[2], 1);
    ASSERT_TRUE(s.rankOnce(a, "unknown", 1, counts));
    EXPECT_EQ(counts[0] + counts[1] + counts[2], 0);

    int32_t r[4];
    ASSERT_TRUE(s.userRank(a, "hi", r));
    EXPECT_EQ(r[0], 100);
    EXPECT_EQ(r[1], 3);
    EXPECT_EQ(r[2], 3);
    EXPECT_EQ(r[3], 0);
}

TEST_P(StorageFixture, NearByWindowAndPositions) {
    std::vector<int32_t> flags;
    for (int i = 0; i < 7; ++i) {
        flags.push_back(user(("n" + std::to_string(i)).c_str()));
        submit(flags.back(), "k", 100 - i);  // flags[0] leads
    }
    struct Case {
        int who;
        int count;
        std::vector<int32_t> positions;
    } cases[] = {
        {3, 3, {3, 4, 5}}, {0, 3, {1, 2, 3}}, {6, 5, {5, 6, 7}}, {3, 1, {4}}, {3, 99, {1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        std::vector<RankRow> rows;
        ASSERT_TRUE(s.nearBy(flags[c.who], "k", c.count, rows));
        std::vector<int32_t> got;
        for (const RankRow& r : rows) got.push_back(r.position);
        EXPECT_EQ(got, c.positions) << c.who << "/" << c.count;
    }
    std::vector<RankRow> rows;
    ASSERT_TRUE(s.nearBy(user("unranked"), "k", 3, rows));
    EXPECT_TRUE(rows.empty());
    rows.clear();
    ASSERT_TRUE(s.top("k", 6, 10, rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].position, 6);
}

// What a ranking screen shows: the leaders, then five places either side of the player, each row
// once and in rank order; without an entry, the top ten.
TEST_P(StorageFixture, MyPositionGivesTheStandingsAroundThePlayer) {
    std::vector<int32_t> flags;
    for (int i = 0; i < 30; ++i) {
        flags.push_back(user(("m" + std::to_string(i)).c_str()));
        submit(flags.back(), "k", 1000 - i);  // flags[i] ranks i + 1
    }
    auto range = [](int from, int to) {
        std::vector<int32_t> v;
        for (int i = from; i <= to; ++i) v.push_back(i);
        return v;
    };
    auto join = [](std::vector<int32_t> a, const std::vector<int32_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        int rank;
        std::vector<int32_t> positions;
    } cases[] = {
        {1, range(1, 6)},                       // the leader: no row twice
        {2, range(1, 7)},                       // ranked 2: the leaders are the neighbourhood
        {6, range(1, 11)},                      // the windows touch
        {9, join(range(1, 3), range(4, 14))},   // they meet exactly
        {10, join(range(1, 3), range(5, 15))},  // a gap between them
        {20, join(range(1, 3), range(15, 25))},
        {29, join(range(1, 3), range(24, 30))},  // near the end: fewer below
        {30, join(range(1, 3), range(25, 30))},
    };
    for (const Case& c : cases) {
        std::vector<RankRow> rows;
        ASSERT_TRUE(s.myPosition(flags[c.rank - 1], "k", rows));
        std::vector<int32_t> got;
        for (const RankRow& r : rows) got.push_back(r.position);
        EXPECT_EQ(got, c.positions) << "ranked " << c.rank;
        bool own = false;
        for (const RankRow& r : rows) own |= r.gameFlag == flags[c.rank - 1] && r.position == c.rank;
        EXPECT_TRUE(own) << "ranked " << c.rank;
    }
    std::vector<RankRow> rows;
    ASSERT_TRUE(s.myPosition(user("newcomer"), "k", rows));
    std::vector<int32_t> got;
    for (const RankRow& r : rows) got.push_back(r.position);
    EXPECT_EQ(got, range(1, 10));
    rows.clear();
    ASSERT_TRUE(s.myPosition(flags[0], "empty-key", rows));
    EXPECT_TRUE(rows.empty());
}

// Positions, pages and counts come from the in-memory order; they must match a plain sort of
// what was stored, across blocks, after improvements, and after the file is opened again.
TEST_P(StorageFixture, DeepPagesMatchTheStoredOrder) {
    const std::string key = "19_1_0_rank";
    struct Entry {
        int32_t flag, value;
        int64_t seq;
    };
    std::vector<Entry> entries;
    {
        unsigned seed = 7;
        int64_t seq = 0;
        std::vector<rankd::PointIn> batch;
        for (int i = 0; i < 3000; ++i) {
            int32_t flag = s.createUser(19, "d" + std::to_string(i));
            seed = seed * 1103515245u + 12345u;
            int32_t value = static_cast<int32_t>((seed >> 8) % 500);  // many ties
            std::vector<int> codes;
            ASSERT_TRUE(s.setPoints(flag, {rankd::PointIn{key, value, '1'}}, codes));
            entries.push_back({flag, value, ++seq});
        }
        for (int i = 0; i < 3000; i += 7) {  // improvements move entries between blocks
            entries[size_t(i)].value += 300;
            entries[size_t(i)].seq = ++seq;
            std::vector<int> codes;
            ASSERT_TRUE(
                s.setPoints(entries[size_t(i)].flag, {rankd::PointIn{key, entries[size_t(i)].value, '1'}}, codes));
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.value != b.value ? a.value > b.value : a.seq < b.seq; });
    store.reset();
    std::unique_ptr<rankd::RankStorage> reopened = open();
    rankd::RankStorage& again = *reopened;
    ASSERT_TRUE(again.ok());
    for (int32_t first : {1, 2, 511, 512, 513, 1500, 2990, 3000}) {
        std::vector<RankRow> rows;
        ASSERT_TRUE(again.top(key, first, 20, rows));
        ASSERT_EQ(rows.size(), size_t(std::min(20, 3001 - first))) << first;
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].position, first + int32_t(i));
            EXPECT_EQ(rows[i].gameFlag, entries[size_t(first - 1) + i].flag) << first << "+" << i;
        }
    }
    std::vector<RankRow> none;
    ASSERT_TRUE(again.top(key, 3001, 10, none));
    ASSERT_TRUE(again.top(key, INT32_MAX, 10, none));
    EXPECT_TRUE(none.empty());
    for (size_t at : {size_t(0), size_t(1234), size_t(2999)}) {
        int32_t r[4];
        ASSERT_TRUE(again.userRank(entries[at].flag, key, r));
        EXPECT_EQ(r[1], int32_t(at + 1));
        EXPECT_EQ(r[2], 3000);
        std::vector<RankRow> standings;
        ASSERT_TRUE(again.myPosition(entries[at].flag, key, standings));
        bool own = false;
        for (const RankRow& row : standings) own |= row.gameFlag == entries[at].flag && row.position == r[1];
        EXPECT_TRUE(own) << at;
        int32_t counts[3];
        const int32_t score = entries[at].value;
        ASSERT_TRUE(again.rankOnce(entries[at].flag, key, score, counts));
        int32_t ahead = 0, level = 0;
        for (const Entry& e : entries)
            if (e.flag != entries[at].flag)
                (e.value > score ? ahead : e.value == score ? level : ahead) += e.value >= score;
        EXPECT_EQ(counts[0], ahead);
        EXPECT_EQ(counts[2], level);
        EXPECT_EQ(counts[0] + counts[1] + counts[2], 2999);
    }
}

// Readers on their own connections while a writer keeps committing (also run under TSan).
TEST_P(StorageFixture, ReadsDoNotWaitForWritesAndStayConsistent) {
    std::vector<int32_t> flags;
    for (int i = 0; i < 50; ++i) flags.push_back(s.createUser(19, "w" + std::to_string(i)));
    std::atomic<bool> done{false};
    std::atomic<int> bad{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t)
        readers.emplace_back([&] {
            while (!done) {
                std::vector<RankRow> rows;
                if (!s.top("k", 1, 50, rows)) ++bad;
                for (size_t i = 1; i < rows.size(); ++i)
                    if (rows[i].value > rows[i - 1].value) ++bad;
            }
        });
    for (int round = 0; round < 10; ++round)
        for (size_t i = 0; i < flags.size(); ++i) {
            std::vector<int> codes;
            ASSERT_TRUE(s.setPoints(flags[i], {rankd::PointIn{"k", int32_t(round * 100 + i), '1'}}, codes));
        }
    done = true;
    for (auto& t : readers) t.join();
    EXPECT_EQ(bad.load(), 0);
    int32_t r[4];
    ASSERT_TRUE(s.userRank(flags.back(), "k", r));
    EXPECT_EQ(r[1], 1);
    EXPECT_EQ(r[2], 50);
}

TEST_P(StorageFixture, GiftsAndReferees) {
    int32_t a = user("a"), b = user("b"), c = user("c");
    ASSERT_TRUE(s.addGift("ONE", 10, 1, "0,gold=10"));
    int32_t value = 0;
    std::string text;
    EXPECT_EQ(s.giftRequest(a, "ONE", value, text), 0);
    EXPECT_EQ(s.giftConfirm(a, "ONE"), 0);
    EXPECT_EQ(s.giftRequest(a, "ONE", value, text), rankd::kGiftAlreadyUsed);
    EXPECT_EQ(s.giftConfirm(a, "ONE"), rankd::kGiftAlreadyUsed);
    EXPECT_EQ(s.giftRequest(b, "ONE", value, text), rankd::kGiftUsedUp);
    EXPECT_EQ(s.giftConfirm(b, "ONE"), rankd::kGiftUsedUp);
    EXPECT_EQ(s.giftRequest(b, "NONE", value, text), rankd::kGiftUnknown);
    EXPECT_EQ(s.giftConfirm(b, "NONE"), rankd::kGiftUnknown);

    EXPECT_EQ(s.fixReferee(b, b), rankd::kRefereeUnknown);
    EXPECT_EQ(s.fixReferee(b, 999999), rankd::kRefereeUnknown);
    EXPECT_EQ(s.fixReferee(b, a), rankd::kRefereeAccepted);
    EXPECT_EQ(s.fixReferee(b, c), rankd::kRefereeAlreadySet);
    EXPECT_EQ(s.fixReferee(c, a), rankd::kRefereeAccepted);
    int32_t n = -1;
    ASSERT_TRUE(s.searchReferee(a, n));
    EXPECT_EQ(n, 2);
    ASSERT_TRUE(s.searchReferee(a, n));
    EXPECT_EQ(n, 0);
}

TEST_P(StorageFixture, SeedingAgainNeverRefillsSpentGiftCodes) {
    const std::string seed = "gift\tONCE\t10\t1\t0,gold=10\ngift\tTWICE\t20\t2\t0,gold=20\n";
    std::string err;
    ASSERT_TRUE(rankd::loadSeedText(seed, s, err)) << err;
    int32_t a = user("a"), b = user("b"), c = user("c");
    EXPECT_EQ(s.giftConfirm(a, "ONCE"), 0);
    EXPECT_EQ(s.giftConfirm(a, "TWICE"), 0);
    // A restart with the seed, and a second rankd over the same store starting with it.
    std::unique_ptr<rankd::RankStorage> restarted = open();
    ASSERT_TRUE(rankd::loadSeedText(seed, *restarted, err)) << err;
    std::unique_ptr<rankd::RankStorage> second = open();
    ASSERT_TRUE(rankd::loadSeedText(seed, *second, err)) << err;
    int32_t value = 0;
    std::string text;
    EXPECT_EQ(restarted->giftRequest(b, "ONCE", value, text), rankd::kGiftUsedUp);
    EXPECT_EQ(restarted->giftConfirm(b, "ONCE"), rankd::kGiftUsedUp);
    EXPECT_EQ(second->giftConfirm(b, "TWICE"), 0);
    EXPECT_EQ(second->giftConfirm(c, "TWICE"), rankd::kGiftUsedUp);
    // A seed that changes a code's text is followed; one that adds a code adds it.
    ASSERT_TRUE(rankd::loadSeedText("gift\tONCE\t10\t1\t0,gold=15\ngift\tNEW\t5\t1\t0,gold=5\n", *second, err));
    EXPECT_EQ(second->giftRequest(c, "NEW", value, text), 0);
    EXPECT_EQ(text, "0,gold=5");
    EXPECT_EQ(second->giftRequest(c, "ONCE", value, text), rankd::kGiftUsedUp);
}

TEST_P(StorageFixture, UsersNamesChaptersAndApps) {
    int32_t a = user("a");
    EXPECT_GE(a, 10000);
    EXPECT_EQ(user("a"), a);  // one number per device and game
    int32_t other = s.createUser(20, "a");
    EXPECT_NE(other, a);
    EXPECT_TRUE(s.checkUser(19, "a", a));
    EXPECT_FALSE(s.checkUser(20, "a", a));
    EXPECT_FALSE(s.checkUser(19, "nobody", a));
    EXPECT_TRUE(s.userExists(a));
    EXPECT_FALSE(s.userExists(1));
    EXPECT_TRUE(s.setUserName(a, "Ann"));
    EXPECT_FALSE(s.setUserName(999999, "Nobody"));
    submit(a, "k", 5);
    std::vector<RankRow> rows;
    ASSERT_TRUE(s.top("k", 1, 10, rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "Ann");
    EXPECT_EQ(rows[0].value, 5);

    ASSERT_TRUE(s.addChapter(1, 5, rankd::ChapterRow{1, 2, "x", "y", "z"}));
    ASSERT_TRUE(s.addChapter(1, 3, rankd::ChapterRow{3, 4, "p", "q", "r"}));
    ASSERT_TRUE(s.addChapter(2, 4, rankd::ChapterRow{}));
    std::vector<int32_t> numbers;
    ASSERT_TRUE(s.chapters(1, 0, numbers));
    EXPECT_EQ(numbers, (std::vector<int32_t>{3, 5}));
    numbers.clear();
    ASSERT_TRUE(s.chapters(1, 3, numbers));
    EXPECT_EQ(numbers, (std::vector<int32_t>{5}));
    rankd::ChapterRow ch;
    ASSERT_TRUE(s.chapterUrl(1, 5, ch));
    EXPECT_EQ(ch.flag, 1);
    EXPECT_EQ(ch.value, 2);
    EXPECT_EQ(ch.text3, "z");
    EXPECT_FALSE(s.chapterUrl(1, 4, ch));

    for (const char* p : {"p1", "p2", "p3", "p1"})
        ASSERT_TRUE(s.addApp(rankd::AppRow{p, std::string("name-") + p, "1M", "d", "pic", "url"}));
    std::vector<rankd::AppRow> apps;
    ASSERT_TRUE(s.appList("p2", apps));
    ASSERT_EQ(apps.size(), 2u);
    EXPECT_EQ(apps[0].package, "p3");  // a package added again moves to the end
    EXPECT_EQ(apps[1].package, "p1");
    EXPECT_EQ(apps[1].name, "name-p1");
    ASSERT_TRUE(s.setOpenApp("p1", 1, 2));
    uint8_t f1 = 9, f2 = 9;
    s.openAppFlags("p1", f1, f2);
    EXPECT_EQ(f1, 1);
    EXPECT_EQ(f2, 2);
    s.openAppFlags("unknown", f1, f2);
    EXPECT_EQ(f1 + f2, 0);
}

TEST(RankdSeed, BadLinesAreNamed) {
    rankd::SqliteRankStorage s(":memory:");
    std::string err;
    EXPECT_TRUE(rankd::loadSeedText("# comment\n\ngift\tA\t1\t-1\tt\r\n", s, err));
    for (const char* bad : {"gift\tA\tx\t1\tt\n", "gift\tA\t1\n", "nonsense\n", "openapp\tp\t300\t0\n",
                            "gift\tTHIS_CODE_IS_TOO_LONG\t1\t1\tt\n", "ranking\tk\t2\t0\t9\n", "ranking\tk\t1\t9\t0\n",
                            "ranking\tTHIS_KEY_IS_TOO_LONG\t1\t0\t9\n", "ranking\tk\t1\t0\n"}) {
        err.clear();
        EXPECT_FALSE(rankd::loadSeedText(bad, s, err)) << bad;
        EXPECT_NE(err.find("line 1"), std::string::npos) << bad;
    }
}

TEST_P(StorageFixture, RankingRulesAreKnownAndReorderWhatTheFirstSubmitterFixed) {
    rankd::RankRule rule;
    EXPECT_FALSE(s.rankingRule("19_1_0_rank", rule));
    EXPECT_FALSE(s.takeFailure());
    // Before the key had a rule, a peer claimed "lower is better" by submitting first.
    int32_t a = user("a"), b = user("b"), c = user("c");
    submit(a, "19_1_0_rank", 5000, '0');
    submit(b, "19_1_0_rank", 9000, '1');
    submit(c, "19_1_0_rank", 7000, '1');
    EXPECT_EQ(order("19_1_0_rank"), (std::vector<int32_t>{a, c, b}));
    std::string err;
    ASSERT_TRUE(rankd::loadSeedText("ranking\t19_1_0_rank\t1\t0\t100000\n", s, err)) << err;
    ASSERT_TRUE(s.rankingRule("19_1_0_rank", rule));
    EXPECT_EQ(rule.order, '1');
    EXPECT_EQ(rule.low, 0);
    EXPECT_EQ(rule.high, 100000);
    EXPECT_EQ(order("19_1_0_rank"), (std::vector<int32_t>{b, c, a}));
    std::vector<RankRow> rows;
    ASSERT_TRUE(s.top("19_1_0_rank", 1, 1, rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value, 9000);
    // The rule's order holds from now on, and a restarted store knows the rule.
    submit(a, "19_1_0_rank", 9500, '0');
    EXPECT_EQ(order("19_1_0_rank"), (std::vector<int32_t>{a, b, c}));
    std::unique_ptr<rankd::RankStorage> restarted = open();
    ASSERT_TRUE(restarted->rankingRule("19_1_0_rank", rule));
    EXPECT_EQ(rule.order, '1');
    ASSERT_TRUE(rankd::loadSeedText("ranking\t19_1_0_rank\t1\t0\t100000\n", *restarted, err)) << err;
    rows.clear();
    ASSERT_TRUE(restarted->top("19_1_0_rank", 1, 10, rows));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].gameFlag, a);
}

TEST(RankdHandler, OnlyTheServersKeysTakeValuesWithinTheirRange) {
    rankd::SqliteRankStorage s(":memory:");
    std::string err;
    ASSERT_TRUE(rankd::loadSeedText("ranking\tup\t1\t0\t100000\nranking\tdown\t0\t1\t3600\n", s, err)) << err;
    rankd::RankHandler h(s);
    int32_t flag = s.createUser(19, "dev");
    auto record = [](const char* key, int32_t value, char order) {
        std::string r;
        net::putI32(r, value);
        net::putText(r, key, 16);
        r += order;
        r.append(3, '\0');
        return r;
    };
    std::string body = request(3, identity(flag, "dev") + record("up", 9000, '1') + record("nobody", 5, '1') +
                                      record("up", INT32_MAX, '1') + record("up", INT32_MIN, '0') +
                                      record("down", 30, '1') + record("down", 0, '0') + record("", 1, '1'));
    std::string reply, why;
    ASSERT_TRUE(h.handleRank(reinterpret_cast<const uint8_t*>(body.data()), body.size(), reply, why));
    ASSERT_EQ(reply.size(), 12u + 7);
    EXPECT_EQ(reply.substr(12), std::string("\0\x07\x07\x07\0\x07\x07", 7));
    int32_t r[4];
    ASSERT_TRUE(s.userRank(flag, "up", r));
    EXPECT_EQ(r[0], 9000);
    rankd::RankRule rule;
    EXPECT_FALSE(s.rankingRule("nobody", rule));
    std::vector<RankRow> rows;
    ASSERT_TRUE(s.top("nobody", 1, 10, rows));
    EXPECT_TRUE(rows.empty());
    // "down" ranks lower as better whatever the record claimed: a later 20 beats 30, 40 does not.
    int32_t other = s.createUser(19, "dev2");
    body = request(3, identity(other, "dev2") + record("down", 20, '1'));
    ASSERT_TRUE(h.handleRank(reinterpret_cast<const uint8_t*>(body.data()), body.size(), reply, why));
    ASSERT_TRUE(s.top("down", 1, 10, rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].gameFlag, other);
    EXPECT_EQ(rows[0].value, 20);
}

namespace {
// One request through the handler: the answer body (empty when refused).
std::vector<uint8_t> through(rankd::RankHandler& h, const std::string& body) {
    std::string reply, why;
    if (!h.handleRank(reinterpret_cast<const uint8_t*>(body.data()), body.size(), reply, why)) return {};
    return std::vector<uint8_t>(reply.begin(), reply.end());
}
}  // namespace

// The gift and referee requests act only for a flag whose owner sent them: a flag with a key
// takes them only with its key; the older keyless form still serves a flag that never got one.
TEST(RankdHandler, GiftsAndRefereesOnlyForTheFlagsOwner) {
    rankd::SqliteRankStorage s(":memory:");
    std::string err;
    ASSERT_TRUE(rankd::loadSeedText("gift\tONCE\t5\t1\t0,gold=5\ngift\tMANY\t5\t-1\t0,gold=5\n", s, err));
    rankd::RankHandler h(s);
    auto claim = [&](const char* dev, SUserKeyResult& out) {
        SUserCreateParam cu;
        cu.gameId = 19;
        net::copyText(cu.devId, dev);
        std::vector<uint8_t> a = through(h, CCmdManager::BuildUserKey(cu));
        return CCmdManager::DecodeUserKey(a.data(), a.size(), out);
    };
    SUserKeyResult victim, attacker, again;
    ASSERT_EQ(claim("victim", victim), ERR_SUCCESS);
    ASSERT_TRUE(victim.key.known);
    ASSERT_EQ(claim("attacker", attacker), ERR_SUCCESS);
    // Asked again the device gets its flag, not the key.
    ASSERT_EQ(claim("victim", again), ERR_SUCCESS);
    EXPECT_EQ(again.gameFlag, victim.gameFlag);
    EXPECT_FALSE(again.key.known);

    SUserKey wrong = victim.key;
    wrong.bytes[0] ^= 1;
    struct Case {
        const char* name;
        SUserKey key;
        int expect;
    } cases[] = {{"no key", SUserKey{}, ERR_INVALID},
                 {"a wrong key", wrong, ERR_INVALID},
                 {"the attacker's key", attacker.key, ERR_INVALID},
                 {"the owner's key", victim.key, ERR_SUCCESS}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SGiftParam g;
        g.gameId = 19;
        g.gameFlag = victim.gameFlag;
        net::copyText(g.code, "ONCE");
        g.key = c.key;
        std::vector<uint8_t> a = through(h, CCmdManager::BuildGift(net::CMD_GIFT_CONFIRM, g));
        EXPECT_EQ(CCmdManager::DecodeGiftConfirm(a.data(), a.size()), c.expect);
        SFixReferee f;
        f.gameFlag = victim.gameFlag;
        net::copyText(f.name, std::to_string(attacker.gameFlag));
        f.key = c.key;
        SFixRefereeResult fr;
        a = through(h, CCmdManager::BuildFixReferee(f));
        EXPECT_EQ(CCmdManager::DecodeFixReferee(a.data(), a.size(), fr), c.expect);
        SSearchReferee q;
        q.gameFlag = victim.gameFlag;
        q.key = c.key;
        SSearchRefereeResult qr;
        a = through(h, CCmdManager::BuildSearchReferee(q));
        EXPECT_EQ(CCmdManager::DecodeSearchReferee(a.data(), a.size(), qr), c.expect);
    }
    EXPECT_EQ(s.fixReferee(victim.gameFlag, attacker.gameFlag), rankd::kRefereeAlreadySet);  // by its owner

    // With the key the reasons are told apart; the keyless form answers 8 for each, as before.
    SGiftParam g;
    g.gameId = 19;
    g.gameFlag = attacker.gameFlag;
    g.key = attacker.key;
    const struct {
        const char* code;
        bool keyed;
        int expect;
    } gifts[] = {{"NOSUCH", true, ERR_GIFT_UNKNOWN}, {"ONCE", true, ERR_GIFT_USED_UP}};
    for (const auto& c : gifts) {
        net::copyText(g.code, c.code);
        SGiftReply reply;
        std::vector<uint8_t> a = through(h, CCmdManager::BuildGift(net::CMD_GIFT_REQUEST, g));
        EXPECT_EQ(CCmdManager::DecodeGiftRequest(a.data(), a.size(), reply), c.expect) << c.code;
    }
    // A user from before keys (command 1): the keyless form serves it, for its own flag or any
    // other keyless one, until its device claims a key.
    SUserCreateParam cu;
    cu.gameId = 19;
    net::copyText(cu.devId, "old");
    std::vector<uint8_t> made = through(h, CCmdManager::BuildCreateUser(cu));
    const int old = CCmdManager::DecodeCreateUser(made.data(), made.size());
    ASSERT_NE(old, 0);
    SGiftParam legacy;
    legacy.gameId = 19;
    legacy.gameFlag = old;
    for (const char* code : {"NOSUCH", "ONCE"}) {
        net::copyText(legacy.code, code);
        SGiftReply reply;
        std::vector<uint8_t> a = through(h, CCmdManager::BuildGift(net::CMD_GIFT_REQUEST, legacy));
        EXPECT_EQ(CCmdManager::DecodeGiftRequest(a.data(), a.size(), reply), ERR_GIFT_UNUSABLE) << code;
    }
    net::copyText(legacy.code, "MANY");
    std::vector<uint8_t> a = through(h, CCmdManager::BuildGift(net::CMD_GIFT_CONFIRM, legacy));
    EXPECT_EQ(CCmdManager::DecodeGiftConfirm(a.data(), a.size()), ERR_SUCCESS);
    SUserKeyResult claimed;
    ASSERT_EQ(claim("old", claimed), ERR_SUCCESS);
    EXPECT_EQ(claimed.gameFlag, old);
    ASSERT_TRUE(claimed.key.known);
    SSearchReferee q;
    q.gameFlag = old;
    SSearchRefereeResult qr;
    a = through(h, CCmdManager::BuildSearchReferee(q));
    EXPECT_EQ(CCmdManager::DecodeSearchReferee(a.data(), a.size(), qr), ERR_INVALID);
    q.key = claimed.key;
    a = through(h, CCmdManager::BuildSearchReferee(q));
    EXPECT_EQ(CCmdManager::DecodeSearchReferee(a.data(), a.size(), qr), ERR_SUCCESS);
}

TEST(RankdHandler, MalformedRequestsGetSevenOrAreRefused) {
    rankd::SqliteRankStorage s(":memory:");
    rankd::RankHandler h(s);
    int32_t flag = s.createUser(19, "dev");
    std::string key(16, '\0');
    key.replace(0, 4, "k_k1");
    std::string nameNoNul(64, '7');
    struct Case {
        const char* name;
        std::string body;
        int expect;  // result code, or -1: refused
    } cases[] = {
        {"short header", std::string(11, '\0'), -1},
        {"answer kind", request(1, std::string(52, 'x'), -1, 0x1001), -1},
        {"another protocol version",
         [] {
             std::string b = request(1, std::string(52, 'x'));
             b[1] = 2;
             return b;
         }(),
         -1},
        {"reserved byte set",
         [] {
             std::string b = request(1, std::string(52, 'x'));
             b[0] = 1;
             return b;
         }(),
         -1},
        {"declared length differs", request(1, std::string(52, 'x'), 53), 7},
        {"unknown command", request(99, ""), 7},
        {"create with empty device", request(1, std::string(52, '\0')), 7},
        {"create of the wrong size", request(1, std::string(51, 'x')), 7},
        {"set with no records", request(3, identity(flag, "dev")), 7},
        {"set with a partial record", request(3, identity(flag, "dev") + std::string(23, 'x')), 7},
        {"set for someone else's number", request(3, identity(flag, "other") + std::string(24, 'x')), 7},
        {"set with too many records", request(3, identity(flag, "dev") + std::string(24 * 1001, 'x')), 7},
        {"top from position 0", request(5, identity(flag, "dev") + std::string(8, '\0') + key), 7},
        {"near-by even count", request(6, identity(flag, "dev") + std::string("\x02\0\0\0", 4) + key), 7},
        {"near-by negative count", request(6, identity(flag, "dev") + std::string("\xff\xff\xff\xff", 4) + key), 7},
        {"rank once with empty key", request(11, identity(flag, "dev") + std::string(20, '\0')), 7},
        {"referee not digits", request(13, std::string("\x10\x27\0\0", 4) + "12a4" + std::string(60, '\0')), 7},
        {"referee without NUL", request(13, std::string("\x10\x27\0\0", 4) + nameNoNul), 7},
        {"gift for an unknown user", request(7, std::string(8, '\x01') + "CODE" + std::string(12, '\0')), 7},
    };
    for (const Case& c : cases) {
        std::string reply, why;
        bool ok = h.handleRank(reinterpret_cast<const uint8_t*>(c.body.data()), c.body.size(), reply, why);
        if (c.expect < 0) {
            EXPECT_FALSE(ok) << c.name;
            EXPECT_FALSE(why.empty()) << c.name;
            continue;
        }
        ASSERT_TRUE(ok) << c.name;
        ASSERT_EQ(reply.size(), 13u) << c.name;
        EXPECT_EQ(net::getU16(reinterpret_cast<const uint8_t*>(reply.data()) + 2), 0x1001) << c.name;
        EXPECT_EQ(reply[12], c.expect) << c.name;
    }
    // The app-information port refuses what is not exactly a known request.
    std::string reply, why;
    std::string shortList = std::string("\0\x01\x02\0", 4) + std::string(100, 'p');
    EXPECT_FALSE(h.handleAppInfo(reinterpret_cast<const uint8_t*>(shortList.data()), shortList.size(), reply, why));
    std::string unknown = std::string("\0\x01\x03\0", 4) + std::string(132, 'p');
    EXPECT_FALSE(h.handleAppInfo(reinterpret_cast<const uint8_t*>(unknown.data()), unknown.size(), reply, why));
    for (const char* head : {"\0\x02\x02\0", "\x01\x01\x02\0"}) {
        std::string list = std::string(head, 4) + std::string(132, 'p');
        EXPECT_FALSE(h.handleAppInfo(reinterpret_cast<const uint8_t*>(list.data()), list.size(), reply, why));
    }
}

namespace {
// A store that notes the order of the requests it serves and holds the first long list until
// told, so that everything sent meanwhile waits in the server at once.
class OrderedStore : public rankd::SqliteRankStorage {
public:
    using SqliteRankStorage::SqliteRankStorage;
    bool top(const std::string& key, int32_t first, int32_t count, std::vector<RankRow>& out) override {
        {
            std::unique_lock<std::mutex> lock(m);
            if (count > 16 && !held) {
                held = true;
                cv.notify_all();
                cv.wait(lock, [this] { return released; });
            }
            served.push_back(count > 16 ? 'L' : 's');
        }
        return SqliteRankStorage::top(key, first, count, out);
    }
    std::mutex m;
    std::condition_variable cv;
    bool held = false, released = false;
    std::string served;
};
}  // namespace

// A flood of long lists does not hold up a cheap request that arrives behind them: it is
// answered after a few of them, not after all.
TEST(RankdServer, CheapRequestsGoBeforeAFloodOfLongLists) {
    TempDir dir;
    OrderedStore store(dir.file("o.db"));
    ASSERT_TRUE(store.ok());
    rankd::RankServer server(store, loopbackOptions(1, 10000));
    ASSERT_TRUE(server.start());
    auto frame = [](int count) {
        SPointSearchNtoMParam p;
        p.first = 1;
        p.count = count;
        net::copyText(p.key, "19_1_0_rank");
        std::string body = CCmdManager::BuildSearchMultiPoints(p);
        SPEncrypt2_0_Encrypt(reinterpret_cast<uint8_t*>(body.data()), body.size(), net::scrambleKey());
        std::string f;
        net::putU32(f, static_cast<uint32_t>(body.size()));
        return f + body;
    };
    std::vector<int> fds;
    auto send = [&](int count) {
        int fd = connectTo(server.port());
        ASSERT_GE(fd, 0);
        sendRaw(fd, frame(count));
        fds.push_back(fd);
    };
    send(1000);
    {
        std::unique_lock<std::mutex> lock(store.m);
        ASSERT_TRUE(store.cv.wait_for(lock, std::chrono::seconds(5), [&] { return store.held; }));
    }
    for (int i = 0; i < 40; ++i) send(1000);
    send(10);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // all of them in the server's queue
    {
        std::lock_guard<std::mutex> lock(store.m);
        store.released = true;
    }
    store.cv.notify_all();
    ASSERT_TRUE(waitUntil(
        [&] {
            std::lock_guard<std::mutex> lock(store.m);
            return store.served.size() == 42;
        },
        10000));
    const size_t cheapAt = store.served.find('s');
    EXPECT_LE(cheapAt, 6u) << store.served;
    for (int fd : fds) ::close(fd);
}

TEST(RankdServer, DropsSlowAndBrokenPeersAndKeepsServing) {
    TempDir dir;
    Rankd server(dir.file("r.db"), 200);
    ASSERT_TRUE(server.started());
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"silent", ""},
        {"half a length prefix", std::string("\x10\0", 2)},
        {"body never completes", std::string("\x40\0\0\0abc", 7)},
        {"absurd length", std::string("\xf0\xff\xff\xff", 4)},
        {"zero length", std::string("\0\0\0\0", 4)},
        {"garbage body", std::string("\x05\0\0\0hello", 9)},
    };
    for (const Case& c : cases) {
        int fd = connectTo(server.port());
        ASSERT_GE(fd, 0);
        sendRaw(fd, c.bytes);
        char b[64];
        // The server closes the connection (within its peer time-out) without an answer.
        pollfd pf{fd, POLLIN, 0};
        ASSERT_EQ(::poll(&pf, 1, 2000), 1) << c.name;
        EXPECT_LE(::recv(fd, b, sizeof b, 0), 0) << c.name;
        ::close(fd);
    }
    EXPECT_GE(server.server().dropped(), std::size(cases));
    CCmdManager mgr;
    ASSERT_TRUE(mgr.init("127.0.0.1", server.port()));
    SUserCreateParam cu;
    net::copyText(cu.devId, "still-here");
    EXPECT_NE(mgr.CreateUser(cu), 0);
}

namespace {
// True when the server closes `fd` within `ms` (what it sent before closing is ignored).
bool closedWithin(int fd, int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    char b[64];
    while (std::chrono::steady_clock::now() < end) {
        pollfd pf{fd, POLLIN, 0};
        if (::poll(&pf, 1, 20) == 1 && ::recv(fd, b, sizeof b, MSG_DONTWAIT) <= 0) return true;
    }
    return false;
}
}  // namespace

// A peer that keeps its connection alive with a byte now and then is cut off once its request
// is overdue; a length longer than the command in the header can take is refused as soon as
// the header arrives, before the body is buffered.
TEST(RankdServer, DrippingAndOversizedRequestsAreCutOff) {
    TempDir dir;
    Rankd server(dir.file("r.db"), 300);
    ASSERT_TRUE(server.started());
    int drip = connectTo(server.port());
    ASSERT_GE(drip, 0);
    sendRaw(drip, std::string("\x50\0\0\0", 4));  // 80 bytes announced, one byte every 50 ms
    bool closed = false;
    for (int i = 0; i < 80 && !closed; ++i) {
        sendRaw(drip, std::string(1, '\0'));
        closed = closedWithin(drip, 50);
    }
    EXPECT_TRUE(closed) << "a dripping peer kept its connection for 4 s against a 300 ms deadline";
    ::close(drip);

    Rankd patient(dir.file("p.db"), 60000);
    ASSERT_TRUE(patient.started());
    struct Case {
        const char* name;
        uint32_t command;
        uint32_t length;  // the length prefix
    } cases[] = {
        {"top with a set-points length", net::CMD_SEARCH_MULTI_POINTS, 24056},
        {"create user, one byte long", net::CMD_CREATE_USER, 12 + 53},
        {"set points beyond 1000 records", net::CMD_SET_MISSION_POINTS, 12 + 56 + 24 * 1001},
        {"unknown command, 1 KiB", 99, 1024},
    };
    for (const Case& c : cases) {
        std::string head;
        net::putHeader(head, net::kKindRankRequest, c.command, c.length - 12);
        std::string f = frame(head);
        f.replace(0, 4, std::string(reinterpret_cast<const char*>(&c.length), 4));
        int fd = connectTo(patient.port());
        ASSERT_GE(fd, 0);
        sendRaw(fd, f);
        EXPECT_TRUE(closedWithin(fd, 3000)) << c.name;
        ::close(fd);
    }
    // The largest valid request still goes through.
    CCmdManager mgr;
    ASSERT_TRUE(mgr.init("127.0.0.1", patient.port()));
    SUserCreateParam cu;
    cu.gameId = 19;
    net::copyText(cu.devId, "big");
    SPointSetParam set;
    set.id.gameId = 19;
    set.id.gameFlag = mgr.CreateUser(cu);
    net::copyText(set.id.devId, "big");
    for (int i = 0; i < 1000; ++i) {
        SPointPerTab t;
        t.value = i;
        net::copyText(t.key, "19_" + std::to_string(i) + "_0_r");
        set.points.push_back(t);
    }
    std::vector<eErrCode> codes;
    EXPECT_EQ(mgr.SetMissionPoints(set, codes), ERR_SUCCESS);
    EXPECT_EQ(codes.size(), 1000u);
}

// Beyond the connection limit the oldest connections go first; a valid client is answered.
TEST(RankdServer, ConnectionLimitDropsTheOldestAndKeepsServing) {
    TempDir dir;
    Rankd server(dir.file("r.db"), 60000, 8);
    ASSERT_TRUE(server.started());
    std::vector<int> idle;
    for (int i = 0; i < 24; ++i) {
        int fd = connectTo(server.port());
        ASSERT_GE(fd, 0);
        sendRaw(fd, std::string("\x50", 1));
        idle.push_back(fd);
    }
    ASSERT_TRUE(waitUntil([&] { return server.server().dropped() >= 16; }));
    EXPECT_LE(server.server().open(), 8u);
    EXPECT_TRUE(closedWithin(idle.front(), 1000));
    CCmdManager mgr;
    ASSERT_TRUE(mgr.init("127.0.0.1", server.port()));
    SUserCreateParam cu;
    net::copyText(cu.devId, "valid");
    EXPECT_NE(mgr.CreateUser(cu), 0);
    for (int fd : idle) ::close(fd);
}

// A server process out of descriptors (its limit lowered below what its connection limit
// assumed) keeps answering: it drops the oldest peers instead of spinning on accept.
TEST(RankdServer, OutOfDescriptorsKeepsServing) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(ready[0]);
        rankd::SqliteRankStorage storage(":memory:");
        rankd::RankServer server(storage, loopbackOptions(1, 60000));
        if (!server.start()) ::_exit(1);
        int open = 0;
        for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) open += e.path().empty() ? 0 : 1;
        rlimit lim{};
        ::getrlimit(RLIMIT_NOFILE, &lim);
        lim.rlim_cur = static_cast<rlim_t>(open + 16);
        ::setrlimit(RLIMIT_NOFILE, &lim);
        uint16_t port = server.port();
        [[maybe_unused]] ssize_t w = ::write(ready[1], &port, sizeof port);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    struct Reap {
        pid_t pid;
        ~Reap() {
            ::kill(pid, SIGKILL);
            int status;
            ::waitpid(pid, &status, 0);
        }
    } reap{pid};
    uint16_t port = 0;
    pollfd pf{ready[0], POLLIN, 0};
    ASSERT_EQ(::poll(&pf, 1, 5000), 1);
    ASSERT_EQ(::read(ready[0], &port, sizeof port), ssize_t(sizeof port));
    ::close(ready[0]);
    std::vector<int> idle;
    for (int i = 0; i < 60; ++i) {
        int fd = connectTo(port);
        if (fd >= 0) idle.push_back(fd);
    }
    CCmdManager mgr;
    ASSERT_TRUE(mgr.init("127.0.0.1", port));
    int answered = 0;
    for (int i = 0; i < 3; ++i) {
        SUserCreateParam cu;
        net::copyText(cu.devId, "valid" + std::to_string(i));
        answered += mgr.CreateUser(cu) != 0;
    }
    EXPECT_EQ(answered, 3);
    for (int fd : idle) ::close(fd);
}

TEST(RankdServer, StopFinishesARequestAlreadyUnderWay) {
    TempDir dir;
    auto server = std::make_unique<Rankd>(dir.file("r.db"), 2000);
    ASSERT_TRUE(server->started());
    SUserCreateParam cu;
    cu.gameId = 19;
    net::copyText(cu.devId, "late");
    std::string f = frame(CCmdManager::BuildCreateUser(cu));
    int fd = connectTo(server->port());
    ASSERT_GE(fd, 0);
    sendRaw(fd, f.substr(0, 10));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // accepted and half read
    std::thread stopper([&] { server->server().stop(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    sendRaw(fd, f.substr(10));
    uint8_t head[4];
    ASSERT_TRUE(readFull(fd, head, 4, 2000));
    std::vector<uint8_t> ans(net::getU32(head));
    ASSERT_TRUE(readFull(fd, ans.data(), ans.size(), 2000));
    SPEncrypt2_0_Decode(ans.data(), ans.size(), net::scrambleKey());
    int flag = CCmdManager::DecodeCreateUser(ans.data(), ans.size());
    EXPECT_NE(flag, 0);
    ::close(fd);
    stopper.join();
    server.reset();
    rankd::SqliteRankStorage reopened(dir.file("r.db"));
    EXPECT_TRUE(reopened.checkUser(19, "late", flag));
}

// The real binary: started on free ports, answers, and on SIGTERM exits 0 with the write kept.
TEST(RankdBinary, ServesAndStopsCleanlyOnSigterm) {
    TempDir dir;
    std::string db = dir.file("bin.db");
    RankdProcess proc = startRankd(RANKD_BINARY, {"--port", "0", "--appinfo-port", "0", "--db", db, "--threads", "2"});
    const pid_t pid = proc.pid;
    const unsigned port = proc.port;
    ASSERT_NE(port, 0u);
    CCmdManager mgr;
    ASSERT_TRUE(mgr.init("127.0.0.1", static_cast<uint16_t>(port)));
    SUserCreateParam cu;
    cu.gameId = 19;
    net::copyText(cu.devId, "bin");
    int flag = mgr.CreateUser(cu);
    EXPECT_NE(flag, 0);
    ::kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    rankd::SqliteRankStorage reopened(db);
    EXPECT_TRUE(reopened.checkUser(19, "bin", flag));
}
