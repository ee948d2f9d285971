// rankd against a hostile peer, and what its rankings cost in memory. Each case prints figures:
//   memory  resident memory of rankd per ranking key and per entry: a store of --keys keys with
//           one entry each, and one key of --entries entries (built straight into the store),
//           rankd's RSS at start and after every key was read once (command 11 from 16 client
//           threads); on Redis (--store redis, a private redis-server) also Redis's own memory.
//   flood   a peer submitting --requests set-points requests of 1000 records, each record for a
//           key never seen before (24 KB a request): rankd's RSS before and after, and how many
//           of the records the server stored.
//   takeover  50 victims (each created as the game does, with its key when the server gives one);
//           a peer that knows only their flags (shown in every ranking) names itself their
//           referee, takes their new-referral counts and spends their use of a one-use code:
//           how many of those the server accepted.
//   pages   --peers N (5000) connections each asking for the top 1000 of a 2000-entry ranking at
//           once, while a valid client asks for its rank (command 11) every 20 ms: the valid
//           requests' latency during the flood, and how long the flood took.
// Options: --case memory|flood|takeover|pages  --peers N  --store sqlite|redis  --keys N (1000000)  --entries N (1000000)
//          --requests N (100)  --rankd PATH (default: the built rankd; another binary for
//          before/after figures)
#include <hiredis/hiredis.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/net/ChildProcess.h"
#include "net/CmdManager.h"
#include "net/NetConfig.h"
#include "net/NetProtocol.h"
#include "net/SPEncrypt.h"
#include "net/SWL.h"
#include "server/rankd/SqliteRankStorage.h"
#include "tests/net/NetTestSupport.h"
#include "tests/net/RedisTestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

struct Rankd {
    benchnet::Child child;
    uint16_t port = 0;
};

Rankd spawnRankd(const std::string& binary, const std::vector<std::string>& extra) {
    std::vector<std::string> args = {binary, "--port", "0", "--appinfo-port", "0", "--threads", "4"};
    args.insert(args.end(), extra.begin(), extra.end());
    Rankd r;
    r.child = benchnet::spawn(args);
    unsigned p = 0;
    if (std::sscanf(r.child.firstLine.c_str(), "rankd ready port=%u", &p) == 1) r.port = static_cast<uint16_t>(p);
    return r;
}

using benchnet::rssKb;

std::string keyName(int i) { return "k" + std::to_string(i); }

// Keys k0.. with one entry each (user 10000), or one key k0 with `entries` users; written
// straight into the tables rankd reads (its schema made by opening the store once).
bool buildSqlite(const std::string& path, int keys, int entries) {
    { rankd::SqliteRankStorage made(path); }
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return false;
    sqlite3_exec(db, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* u = nullptr;
    sqlite3_stmt* k = nullptr;
    sqlite3_stmt* r = nullptr;
    sqlite3_stmt* p = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO users(flag, game_id, dev_id) VALUES(?1, 19, 'd' || ?1)", -1, &u, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO rank_keys(key, ord) VALUES(?1, 1)", -1, &k, nullptr);
    // Older rankd has no rule table: then the keys go without (reads do not need them).
    sqlite3_prepare_v2(db, "INSERT INTO rank_rules(key, ord, lo, hi) VALUES(?1, 1, 0, 1000000000)", -1, &r, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO points(key, flag, value, score, seq) VALUES(?1, ?2, ?3, -?3, ?4)", -1, &p,
                       nullptr);
    auto step = [](sqlite3_stmt* s) {
        if (!s) return;
        sqlite3_step(s);
        sqlite3_reset(s);
    };
    for (int i = 0; i < std::max(entries, 1); ++i) {
        sqlite3_bind_int(u, 1, 10000 + i);
        step(u);
    }
    int64_t seq = 0;
    for (int i = 0; i < keys; ++i) {
        const std::string key = keyName(i);
        for (sqlite3_stmt* s : {k, r})
            if (s) sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        step(k);
        step(r);
        const int n = keys == 1 ? entries : 1;
        for (int e = 0; e < n; ++e) {
            sqlite3_bind_text(p, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(p, 2, 10000 + e);
            sqlite3_bind_int(p, 3, (e * 7919) % 1000000);
            sqlite3_bind_int64(p, 4, ++seq);
            step(p);
        }
    }
    for (sqlite3_stmt* s : {u, k, r, p}) sqlite3_finalize(s);
    bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The same in Redis, in rankd's key layout (see server/rankd/README.md).
bool buildRedis(uint16_t port, int keys, int entries) {
    redisContext* c = redisConnect("127.0.0.1", port);
    if (!c || c->err) return false;
    long pending = 0;
    auto drain = [&](long keep) {
        while (pending > keep) {
            void* r = nullptr;
            if (redisGetReply(c, &r) != REDIS_OK) return false;
            freeReplyObject(r);
            --pending;
        }
        return true;
    };
    for (int i = 0; i < std::max(entries, 1); ++i) {
        std::string user = "{u:" + std::to_string(10000 + i) + "}";
        redisAppendCommand(c, "HSET %s g 19 d d%d n ----", user.c_str(), i);
        if (++pending > 10000 && !drain(0)) return false;
    }
    for (int i = 0; i < keys; ++i) {
        const std::string key = keyName(i);
        const std::string h = "{rk:" + key + "}:h", z = "{rk:" + key + "}:z", m = "{rk:" + key + "}:m";
        const int n = keys == 1 ? entries : 1;
        redisAppendCommand(c, "HSET %s ord 1 lo 0 hi 1000000000 seq %d", h.c_str(), n);
        ++pending;
        for (int e = 0; e < n; ++e) {
            char member[40];
            std::snprintf(member, sizeof member, "%015d:%d", e + 1, 10000 + e);
            redisAppendCommand(c, "ZADD %s %d %s", z.c_str(), -((e * 7919) % 1000000), member);
            redisAppendCommand(c, "HSET %s %d %s", m.c_str(), 10000 + e, member);
            pending += 2;
            if (pending > 10000 && !drain(0)) return false;
        }
        if (pending > 10000 && !drain(0)) return false;
    }
    bool ok = drain(0);
    redisFree(c);
    return ok;
}

long redisUsedKb(uint16_t port) {
    redisContext* c = redisConnect("127.0.0.1", port);
    if (!c || c->err) return -1;
    auto* r = static_cast<redisReply*>(redisCommand(c, "INFO memory"));
    long kb = -1;
    if (r && r->type == REDIS_REPLY_STRING) {
        const char* at = std::strstr(r->str, "used_memory:");
        if (at) kb = std::atol(at + 12) / 1024;
    }
    if (r) freeReplyObject(r);
    redisFree(c);
    return kb;
}

// Reads every key once (command 11) from 16 threads; the number of failed requests.
int readEveryKey(uint16_t port, int keys) {
    std::atomic<int> next{0}, failed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 16; ++t)
        threads.emplace_back([&] {
            CCmdManager mgr;
            mgr.init("127.0.0.1", port);
            for (int i; (i = next.fetch_add(1)) < keys;) {
                SRankParam p;
                p.id.gameId = 19;
                p.id.gameFlag = 10000;
                net::copyText(p.id.devId, "d0");
                p.score = 5;
                net::copyText(p.key, keyName(i));
                SRankResult r;
                if (mgr.SearchRankOnce(p, r) != ERR_SUCCESS) ++failed;
            }
        });
    for (auto& t : threads) t.join();
    return failed.load();
}

void memoryCase(const std::string& binary, const std::string& store, int keys, int entries) {
    for (bool manyKeys : {true, false}) {
        const int k = manyKeys ? keys : 1, n = manyKeys ? 1 : entries;
        nettest::TempDir dir;
        std::unique_ptr<nettest::RedisServer> redis;
        std::vector<std::string> args;
        auto t0 = Clock::now();
        bool built = false;
        long redisBefore = 0;
        if (store == "redis") {
            redis = std::make_unique<nettest::RedisServer>();
            if (!redis->running()) {
                std::printf("memory: redis-server not available\n");
                return;
            }
            redisBefore = redisUsedKb(redis->port());
            built = buildRedis(redis->port(), k, n);
            args = {"--store", "redis://127.0.0.1:" + std::to_string(redis->port())};
        } else {
            built = buildSqlite(dir.file("m.db"), k, n);
            args = {"--db", dir.file("m.db")};
        }
        if (!built) {
            std::printf("memory: building the store failed\n");
            return;
        }
        const double buildS = secondsSince(t0);
        Rankd empty = spawnRankd(binary, {"--db", dir.file("empty.db")});
        const long base = rssKb(empty.child.pid);
        benchnet::stopChild(empty.child);
        t0 = Clock::now();
        Rankd rd = spawnRankd(binary, args);
        const double startS = secondsSince(t0);
        if (!rd.port) {
            std::printf("memory: rankd did not start (%s)\n", rd.child.firstLine.c_str());
            return;
        }
        const long atStart = rssKb(rd.child.pid);
        t0 = Clock::now();
        const int failed = readEveryKey(rd.port, k);
        const double readS = secondsSince(t0);
        const long afterRead = rssKb(rd.child.pid);
        const double count = manyKeys ? k : n;
        std::printf(
            "memory %s, %d key%s x %d entr%s (built in %.1f s): rankd RSS empty %ld KB, at start %ld KB "
            "(ready in %.2f s), after reading every key %ld KB (%.1f s, %d failed)\n",
            store.c_str(), k, k == 1 ? "" : "s", n, n == 1 ? "y" : "ies", buildS, base, atStart, startS, afterRead,
            readS, failed);
        std::printf("  rankd: %.1f bytes per %s at start, %.1f bytes per %s once read\n",
                    (atStart - base) * 1024.0 / count, manyKeys ? "key" : "entry", (afterRead - base) * 1024.0 / count,
                    manyKeys ? "key" : "entry");
        if (redis)
            std::printf("  redis: %.1f bytes per %s (used_memory)\n",
                        (redisUsedKb(redis->port()) - redisBefore) * 1024.0 / count, manyKeys ? "key" : "entry");
        benchnet::stopChild(rd.child);
    }
}

void floodCase(const std::string& binary, int requests) {
    nettest::TempDir dir;
    {
        rankd::SqliteRankStorage made(dir.file("f.db"));
        made.createUser(19, "attacker");  // 10000
    }
    Rankd rd = spawnRankd(binary, {"--db", dir.file("f.db")});
    if (!rd.port) return;
    const long before = rssKb(rd.child.pid);
    CCmdManager mgr;
    mgr.init("127.0.0.1", rd.port);
    long stored = 0, refused = 0, failed = 0;
    auto t0 = Clock::now();
    for (int r = 0; r < requests; ++r) {
        SPointSetParam set;
        set.id.gameId = 19;
        set.id.gameFlag = 10000;
        net::copyText(set.id.devId, "attacker");
        for (int i = 0; i < 1000; ++i) {
            SPointPerTab t;
            t.value = INT32_MAX;
            net::copyText(t.key, "x" + std::to_string(r * 1000 + i));
            set.points.push_back(t);
        }
        std::vector<eErrCode> codes;
        if (mgr.SetMissionPoints(set, codes) != ERR_SUCCESS) {
            ++failed;
            continue;
        }
        for (eErrCode c : codes) (c == ERR_SUCCESS ? stored : refused) += 1;
    }
    const double took = secondsSince(t0);
    const long after = rssKb(rd.child.pid);
    std::printf(
        "flood: %d requests of 1000 new keys (%.1f MB sent in %.1f s): %ld records stored, %ld refused, "
        "%ld requests failed; rankd RSS %ld KB -> %ld KB (%+.0f bytes per record sent)\n",
        requests, requests * (12 + 56 + 24000) / 1e6, took, stored, refused, failed, before, after,
        (after - before) * 1024.0 / (requests * 1000.0));
    benchnet::stopChild(rd.child);
}

void takeoverCase(const std::string& binary) {
    nettest::TempDir dir;
    std::ofstream(dir.file("seed.tsv")) << "gift\tONCE\t300\t1\t0,gold=300\n";
    Rankd rd = spawnRankd(binary, {"--db", dir.file("t.db"), "--seed", dir.file("seed.tsv")});
    if (!rd.port) return;
    CCmdManager mgr;
    mgr.init("127.0.0.1", rd.port);
    SUserCreateParam cu;
    cu.gameId = 19;
    net::copyText(cu.devId, "attacker");
    const int attacker = mgr.CreateUser(cu);
    int keyed = 0, referees = 0, counts = 0, gifts = 0;
    const int victims = 50;
    for (int i = 0; i < victims; ++i) {
        net::copyText(cu.devId, "victim" + std::to_string(i));
        SUserKeyResult v;
        int flag = mgr.UserKey(cu, v) == ERR_SUCCESS ? v.gameFlag : mgr.CreateUser(cu);
        keyed += v.key.known ? 1 : 0;
        SFixReferee f;
        f.gameFlag = flag;
        net::copyText(f.name, std::to_string(attacker));
        SFixRefereeResult fr;
        if (mgr.FixReferee(f, fr) == ERR_SUCCESS && fr.result == 0) ++referees;
        SSearchReferee q;
        q.gameFlag = flag;
        SSearchRefereeResult qr;
        if (mgr.SearchReferee(q, qr) == ERR_SUCCESS) ++counts;
        SGiftParam g;
        g.gameId = 19;
        g.gameFlag = flag;
        net::copyText(g.code, "ONCE");
        if (i == 0 && mgr.GiftConfirm(g) == ERR_SUCCESS) ++gifts;
    }
    std::printf(
        "takeover: %d victims (%d with a key): the peer set %d referees, read %d referral counts, "
        "spent %d of 1 one-use code for a victim\n",
        victims, keyed, referees, counts, gifts);
    benchnet::stopChild(rd.child);
}

void pagesCase(const std::string& binary, int peers) {
    nettest::TempDir dir;
    if (!buildSqlite(dir.file("p.db"), 1, 2000)) return;
    Rankd rd = spawnRankd(binary, {"--db", dir.file("p.db")});
    if (!rd.port) return;
    SPointSearchNtoMParam top;
    top.first = 1;
    top.count = 1000;
    net::copyText(top.key, keyName(0));
    std::string body = CCmdManager::BuildSearchMultiPoints(top);
    SPEncrypt2_0_Encrypt(reinterpret_cast<uint8_t*>(body.data()), body.size(), net::scrambleKey());
    std::string frame;
    net::putU32(frame, static_cast<uint32_t>(body.size()));
    frame += body;
    std::vector<int> fds;
    for (int i = 0; i < peers; ++i) {
        int fd = nettest::connectTo(rd.port);
        if (fd < 0) break;
        fds.push_back(fd);
    }
    std::atomic<bool> done{false};
    std::atomic<long> answered{0};
    // Every flood answer is read (and dropped) as it comes, so rankd never waits on us.
    std::thread reader([&] {
        std::vector<pollfd> set;
        for (int fd : fds) set.push_back(pollfd{fd, POLLIN, 0});
        char buf[65536];
        size_t open = set.size();
        while (!done && open > 0) {
            if (::poll(set.data(), set.size(), 50) <= 0) continue;
            for (pollfd& p : set) {
                if (p.fd < 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
                ssize_t n = ::recv(p.fd, buf, sizeof buf, MSG_DONTWAIT);
                if (n <= 0) {
                    ::close(p.fd);
                    p.fd = -1;
                    --open;
                    answered.fetch_add(1);
                }
            }
        }
    });
    auto t0 = Clock::now();
    for (int fd : fds) ::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
    std::vector<double> lat;
    int failed = 0;
    CCmdManager mgr;
    mgr.init("127.0.0.1", rd.port);
    while (answered.load() < long(fds.size()) && secondsSince(t0) < 60) {
        SRankParam p;
        p.id.gameId = 19;
        p.id.gameFlag = 10000;
        net::copyText(p.id.devId, "d0");
        p.score = 5;
        net::copyText(p.key, keyName(0));
        SRankResult r;
        auto q0 = Clock::now();
        if (mgr.SearchRankOnce(p, r) == ERR_SUCCESS) lat.push_back(secondsSince(q0) * 1000);
        else ++failed;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const double took = secondsSince(t0);
    done = true;
    reader.join();
    std::sort(lat.begin(), lat.end());
    auto at = [&](double q) { return lat.empty() ? 0.0 : lat[size_t(q * double(lat.size() - 1))]; };
    std::printf(
        "pages: %zu peers asked for the top 1000 at once, all answered in %.1f s; a valid rank request "
        "meanwhile: %zu answered, %d failed, p50 %.1f ms, p99 %.1f ms, max %.1f ms\n",
        fds.size(), took, lat.size(), failed, at(0.5), at(0.99), lat.empty() ? 0.0 : lat.back());
    benchnet::stopChild(rd.child);
}

}  // namespace

int main(int argc, char** argv) {
    std::string which = "all", binary = RANKD_BINARY, store = "sqlite";
    int keys = 1000000, entries = 1000000, requests = 100, peers = 5000;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--case" && i + 1 < argc) which = argv[++i];
        else if (a == "--store" && i + 1 < argc) store = argv[++i];
        else if (a == "--keys" && i + 1 < argc) keys = std::max(1, std::atoi(argv[++i]));
        else if (a == "--entries" && i + 1 < argc) entries = std::max(1, std::atoi(argv[++i]));
        else if (a == "--requests" && i + 1 < argc) requests = std::max(1, std::atoi(argv[++i]));
        else if (a == "--peers" && i + 1 < argc) peers = std::max(1, std::atoi(argv[++i]));
        else if (a == "--rankd" && i + 1 < argc) binary = argv[++i];
        else {
            std::fprintf(stderr,
                         "usage: bench_hostile [--case memory|flood|takeover|pages] [--peers N] [--store sqlite|redis] "
                         "[--keys N] "
                         "[--entries N] [--requests N] [--rankd PATH]\n");
            return 2;
        }
    }
    ::signal(SIGPIPE, SIG_IGN);
    benchnet::raiseDescriptorLimit();
    SWL_Init();
    if (which == "all" || which == "memory") memoryCase(binary, store, keys, entries);
    if (which == "all" || which == "flood") floodCase(binary, requests);
    if (which == "all" || which == "takeover") takeoverCase(binary);
    if (which == "all" || which == "pages") pagesCase(binary, peers);
    return 0;
}
