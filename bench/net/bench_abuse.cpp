// rankd and the client under abuse. Each case prints one or two lines of figures:
//   slow    N peers dripping one byte per second into rankd (--peer-timeout 2000) while a valid
//           client asks every 200 ms: peers still connected after --seconds, valid answers, worst
//           valid latency. --emfile runs rankd with a descriptor limit of 1024 (EMFILE case).
//   memory  200 unfinished requests (a 1 MiB and a 24 KB length prefix, all but one byte sent):
//           rankd's RSS before and while they are held.
//   deep    a ranking of --entries entries: one request for a far first position, one beyond
//           the entries, near-by / my position of the last entry, and a cheap request's p50/max
//           while 8 clients ask for far pages.
//   client  a server announcing 1 MiB and dripping one byte every 2 s: the client's request time
//           (capped at 60 s) and the net worker's stop time during such a request.
// Options: --case slow|memory|deep|client  --peers N  --seconds S  --entries N  --emfile
//          --rankd PATH (default: the built rankd)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/net/ChildProcess.h"
#include "net/CmdManager.h"
#include "net/NetConfig.h"
#include "net/NetOper.h"
#include "net/NetProtocol.h"
#include "net/SPEncrypt.h"
#include "net/SWL.h"
#include "server/rankd/SqliteRankStorage.h"
#include "tests/net/NetTestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

struct Rankd {
    benchnet::Child child;
    pid_t pid = -1;
    uint16_t port = 0;
};

Rankd spawnRankd(const std::string& binary, const std::vector<std::string>& extra, rlim_t nofile) {
    std::vector<std::string> args = {binary, "--port", "0", "--appinfo-port", "0", "--threads", "2"};
    args.insert(args.end(), extra.begin(), extra.end());
    Rankd r;
    r.child = benchnet::spawn(args, nofile);
    r.pid = r.child.pid;
    unsigned p = 0;
    if (std::sscanf(r.child.firstLine.c_str(), "rankd ready port=%u", &p) == 1) r.port = static_cast<uint16_t>(p);
    return r;
}

void stopChild(Rankd& r) { benchnet::stopChild(r.child); }

using benchnet::rssKb;

using nettest::connectTo;

bool closedByPeer(int fd) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return false;
    char b;
    return ::recv(fd, &b, 1, MSG_DONTWAIT) <= 0;
}

void pct(const char* name, std::vector<double> v, int failed) {
    std::sort(v.begin(), v.end());
    auto at = [&](double p) { return v.empty() ? 0.0 : v[static_cast<size_t>(p * (v.size() - 1))]; };
    std::printf("  %-28s %zu answers, %d failed, p50 %.1f ms, p99 %.1f ms, max %.1f ms\n", name, v.size(), failed,
                at(0.5), at(0.99), v.empty() ? 0.0 : v.back());
}

void caseSlow(const std::string& binary, int peers, double seconds, bool emfile) {
    Rankd rd = spawnRankd(binary, {"--db", ":memory:", "--peer-timeout", "2000"}, emfile ? 1024 : 0);
    if (!rd.port) return;
    std::vector<int> fds;
    for (int i = 0; i < peers; ++i) {
        int fd = connectTo(rd.port);
        if (fd < 0) break;
        fds.push_back(fd);
        uint8_t head[4] = {80, 0, 0, 0};  // a valid length for command 5, then a drip
        ::send(fd, head, 4, MSG_NOSIGNAL);
    }
    std::printf("slow peers: %zu connected to rankd%s\n", fds.size(), emfile ? " (descriptor limit 1024)" : "");
    std::atomic<bool> done{false};
    std::thread drip([&] {
        while (!done) {
            for (int fd : fds) {
                if (fd < 0) continue;
                char b = 0;
                ::send(fd, &b, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            }
            for (int k = 0; k < 10 && !done; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    CCmdManager mgr;
    mgr.init("127.0.0.1", rd.port);
    std::vector<double> lat;
    int failed = 0;
    auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        SPointSearchNtoMParam p;
        p.first = 1;
        p.count = 10;
        net::copyText(p.key, "19_1_0_rank");
        std::vector<SPointSearchNtoMResult> rows;
        auto t0 = Clock::now();
        int rc = mgr.SearchMultiPoints(p, rows);
        (rc == ERR_SUCCESS ? (lat.push_back(msSince(t0)), 0) : ++failed);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    done = true;
    drip.join();
    size_t held = 0;
    for (int fd : fds) held += closedByPeer(fd) ? 0 : 1;
    std::printf("  after %.0f s: %zu of %zu slow peers still connected\n", seconds, held, fds.size());
    pct("valid client (top 10):", lat, failed);
    for (int fd : fds) ::close(fd);
    stopChild(rd);
}

void caseMemory(const std::string& binary) {
    for (uint32_t announce : {net::kMaxBodySize, 24056u}) {
        Rankd rd = spawnRankd(binary, {"--db", ":memory:", "--peer-timeout", "30000"}, 0);
        if (!rd.port) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        long before = rssKb(rd.pid);
        std::vector<int> fds;
        // A real header (command 3 with the announced size), then all of the body but one byte.
        std::string body(announce, '\0');
        body[1] = 1;
        body[2] = 1;
        body[4] = 3;
        uint32_t payload = announce - 12;
        std::memcpy(&body[8], &payload, 4);
        SPEncrypt2_0_Encrypt(reinterpret_cast<uint8_t*>(body.data()), body.size(), net::scrambleKey());
        std::string msg;
        net::putU32(msg, announce);
        msg += body;
        msg.pop_back();
        for (int i = 0; i < 200; ++i) {
            int fd = connectTo(rd.port);
            if (fd < 0) break;
            size_t off = 0;
            while (off < msg.size()) {
                pollfd p{fd, POLLOUT, 0};
                if (::poll(&p, 1, 200) <= 0) break;
                ssize_t n = ::send(fd, msg.data() + off, msg.size() - off, MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n <= 0) break;
                off += static_cast<size_t>(n);
            }
            fds.push_back(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        long during = rssKb(rd.pid);
        size_t held = 0;
        for (int fd : fds) held += closedByPeer(fd) ? 0 : 1;
        std::printf(
            "memory: 200 unfinished requests announcing %u bytes: rankd RSS %ld kB before, %ld kB while "
            "held (%zu still connected)\n",
            announce, before, during, held);
        for (int fd : fds) ::close(fd);
        stopChild(rd);
    }
}

// Writes `entries` users and points under one key straight into a fresh rankd database.
bool buildRanking(const std::string& path, int entries) {
    std::filesystem::remove(path);
    { rankd::SqliteRankStorage schema(path); }
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return false;
    sqlite3_exec(db, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "INSERT INTO rank_keys(key, ord) VALUES('19_1_0_rank', 1)", nullptr, nullptr, nullptr);
    sqlite3_stmt* u = nullptr;
    sqlite3_stmt* p = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO users(flag, game_id, dev_id, name) VALUES(?1, 19, ?2, ?3)", -1, &u, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO points(key, flag, value, score, seq) VALUES('19_1_0_rank', ?1, ?2, ?3, ?1)", -1,
                       &p, nullptr);
    unsigned seed = 12345;
    for (int i = 0; i < entries; ++i) {
        int flag = 10000 + i;
        std::string dev = "dev" + std::to_string(i);
        sqlite3_bind_int(u, 1, flag);
        sqlite3_bind_text(u, 2, dev.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(u, 3, dev.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(u);
        sqlite3_reset(u);
        seed = seed * 1103515245u + 12345u;
        int value = static_cast<int>((seed >> 4) % 10000000);
        sqlite3_bind_int(p, 1, flag);
        sqlite3_bind_int(p, 2, value);
        sqlite3_bind_int64(p, 3, -int64_t(value));
        sqlite3_step(p);
        sqlite3_reset(p);
    }
    sqlite3_finalize(u);
    sqlite3_finalize(p);
    bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

double timedTop(uint16_t port, int32_t first, size_t* rowsOut = nullptr) {
    CCmdManager mgr;
    mgr.init("127.0.0.1", port);
    SPointSearchNtoMParam p;
    p.first = first;
    p.count = 10;
    net::copyText(p.key, "19_1_0_rank");
    std::vector<SPointSearchNtoMResult> rows;
    auto t0 = Clock::now();
    int rc = mgr.SearchMultiPoints(p, rows);
    double ms = msSince(t0);
    if (rowsOut) *rowsOut = rows.size();
    return rc == ERR_SUCCESS ? ms : -1;
}

void caseDeep(const std::string& binary, int entries) {
    std::string path = "/tmp/qelvar-bench-deep-" + std::to_string(::getpid()) + ".db";
    auto t0 = Clock::now();
    if (!buildRanking(path, entries)) return;
    std::printf("deep pages: %d entries (built in %.1f s)\n", entries, msSince(t0) / 1000);
    Rankd rd = spawnRankd(binary, {"--db", path}, 0);
    if (!rd.port) return;
    timedTop(rd.port, 1);  // first touch of the key
    size_t rows = 0;
    double far = timedTop(rd.port, entries - 20, &rows);
    std::printf("  top 10 from position %d: %.1f ms (%zu rows)\n", entries - 20, far, rows);
    double beyond = timedTop(rd.port, entries + 5, &rows);
    std::printf("  top 10 from position %d (beyond): %.1f ms (%zu rows)\n", entries + 5, beyond, rows);
    {
        CCmdManager mgr;
        mgr.init("127.0.0.1", rd.port);
        SPointSearchNearByParam nb;
        SUserCreateParam cu;
        cu.gameId = 19;
        // The weakest entry's device: its position is the deepest.
        int32_t worst = 0;
        {
            sqlite3* db = nullptr;
            sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db, "SELECT flag FROM points ORDER BY score DESC, seq DESC LIMIT 1", -1, &s, nullptr);
            if (sqlite3_step(s) == SQLITE_ROW) worst = sqlite3_column_int(s, 0);
            sqlite3_finalize(s);
            sqlite3_close(db);
        }
        nb.id.gameId = 19;
        nb.id.gameFlag = worst;
        net::copyText(nb.id.devId, "dev" + std::to_string(worst - 10000));
        nb.count = 11;
        net::copyText(nb.key, "19_1_0_rank");
        std::vector<SPointSearchNearByResult> near;
        auto t1 = Clock::now();
        int rc = mgr.SearchUserNearByPoints(nb, near);
        std::printf("  near-by 11 of the last entry: %.1f ms (rc %d, %zu rows)\n", msSince(t1), rc, near.size());
        SPointSearchMyPostion mp;
        mp.id = nb.id;
        net::copyText(mp.key, "19_1_0_rank");
        std::vector<SPointSearchMyPostionResult> mine;
        t1 = Clock::now();
        rc = mgr.SearchMyPostion(mp, mine);
        int32_t position = 0;
        for (const SPointSearchMyPostionResult& e : mine)
            if (e.gameFlag == worst) position = e.position;
        std::printf("  standings around the last entry: %.1f ms (rc %d, %zu rows, own position %d)\n", msSince(t1), rc,
                    mine.size(), position);
        SRankParam once;
        once.id = nb.id;
        once.score = 5000000;
        net::copyText(once.key, "19_1_0_rank");
        SRankResult rr;
        t1 = Clock::now();
        rc = mgr.SearchRankOnce(once, rr);
        std::printf("  rank once (middle score): %.1f ms (rc %d)\n", msSince(t1), rc);
    }
    std::atomic<bool> done{false};
    std::vector<std::thread> deep;
    std::atomic<int> deepDone{0};
    for (int i = 0; i < 8; ++i)
        deep.emplace_back([&, i] {
            while (!done) {
                timedTop(rd.port, entries / 2 + i * 1000);
                deepDone.fetch_add(1);
            }
        });
    std::vector<double> lat;
    int failed = 0;
    auto end = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < end) {
        double ms = timedTop(rd.port, 1);
        (ms >= 0 ? (lat.push_back(ms), 0) : ++failed);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    done = true;
    for (auto& t : deep) t.join();
    std::printf("  8 clients asking for far pages: %d far answers in 5 s\n", deepDone.load());
    pct("cheap request meanwhile:", lat, failed);
    stopChild(rd);
    std::filesystem::remove(path);
    std::filesystem::remove(path + "-wal");
    std::filesystem::remove(path + "-shm");
}

// Announces 1 MiB in answer to a request and drips a byte every 2 s until told to stop.
struct DripServer {
    std::atomic<bool> stop{false};
    std::atomic<int> accepted{0};
    nettest::ScriptedServer server{[this](int c, const std::string&) {
        accepted.fetch_add(1);
        uint8_t head[4] = {0, 0, 0x10, 0};  // 1 MiB
        ::send(c, head, 4, MSG_NOSIGNAL);
        while (!stop) {
            for (int k = 0; k < 40 && !stop; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            char b = 0;
            if (::send(c, &b, 1, MSG_NOSIGNAL) <= 0) break;
        }
    }};
    ~DripServer() { stop = true; }
    uint16_t port() const { return server.port(); }
};

void caseClient(double capSeconds) {
    {
        DripServer s;
        std::atomic<bool> finished{false};
        double took = 0;
        std::thread t([&] {
            CCmdManager mgr;
            mgr.init("127.0.0.1", s.port());
            SRankParam once;
            once.id.gameId = 19;
            once.id.gameFlag = 10000;
            net::copyText(once.key, "19_1_0_rank");
            SRankResult r;
            auto t0 = Clock::now();
            mgr.SearchRankOnce(once, r);
            took = msSince(t0);
            finished = true;
        });
        auto t0 = Clock::now();
        while (!finished && msSince(t0) < capSeconds * 1000) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        bool capped = !finished;
        s.stop = true;
        t.join();
        if (capped)
            std::printf("client: request against a dripping server still running after %.0f s (capped)\n", capSeconds);
        else std::printf("client: request against a dripping server ended after %.1f s\n", took / 1000);
    }
    {
        DripServer s;
        CNetOper* op = CNetOper::GetInstance();
        op->Start("127.0.0.1", s.port());
        _net_oper_cmd cmd{};
        cmd.type = NET_CMD_SCORE_RANK;
        cmd.u.scoreRank.gameId = 19;
        cmd.u.scoreRank.gameFlag = 10000;
        std::strcpy(cmd.u.scoreRank.tabName, "rank");
        cmd.u.scoreRank.order = '1';
        op->PushCmd(cmd);
        while (s.accepted.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        std::atomic<bool> stopped{false};
        double took = 0;
        std::thread t([&] {
            auto t0 = Clock::now();
            op->Stop();
            took = msSince(t0);
            stopped = true;
        });
        auto t0 = Clock::now();
        while (!stopped && msSince(t0) < capSeconds * 1000) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        bool capped = !stopped;
        s.stop = true;
        t.join();
        if (capped)
            std::printf("client: net worker stop during a dripping request still waiting after %.0f s (capped)\n",
                        capSeconds);
        else std::printf("client: net worker stop during a dripping request took %.1f ms\n", took);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string which = "all", binary = RANKD_BINARY;
    int peers = 15000, entries = 100000;
    double seconds = 12;
    bool emfile = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--case" && i + 1 < argc) which = argv[++i];
        else if (a == "--peers" && i + 1 < argc) peers = std::atoi(argv[++i]);
        else if (a == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
        else if (a == "--entries" && i + 1 < argc) entries = std::atoi(argv[++i]);
        else if (a == "--rankd" && i + 1 < argc) binary = argv[++i];
        else if (a == "--emfile") emfile = true;
        else {
            std::fprintf(stderr,
                         "usage: bench_abuse [--case slow|memory|deep|client] [--peers N] [--seconds S] "
                         "[--entries N] [--emfile] [--rankd PATH]\n");
            return 2;
        }
    }
    ::signal(SIGPIPE, SIG_IGN);
    benchnet::raiseDescriptorLimit();
    SWL_Init();
    if (which == "all" || which == "slow") caseSlow(binary, peers, seconds, emfile);
    if (which == "all" || which == "memory") caseMemory(binary);
    if (which == "all" || which == "deep") caseDeep(binary, entries);
    if (which == "all" || which == "client") caseClient(60);
    return 0;
}
