// Load generator for rankd. Starts the rankd binary on free loopback ports, then 64 client
// threads each make requests the way the game does: one connection per request, a
// SetMissionPoints followed by a SearchRankOnce, through CCmdManager/VELClient.
//   1. flat out for --seconds: sustained requests per second;
//   2. paced at --rate requests per second (default 10000, half the 20000 target): p50/p99.
// Then, as the reference for what loopback allows, redis-benchmark's ZADD against a private
// redis-server (when both are installed), with keep-alive and with a new connection per request.
// Options: --seconds N  --clients N  --rate R  --rankd PATH  --no-redis  --port P (use a running rankd)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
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
#include <string>
#include <thread>
#include <vector>

#include "bench/net/ChildProcess.h"
#include "net/CmdManager.h"

namespace {

using Clock = std::chrono::steady_clock;

using benchnet::Child;
using benchnet::spawn;
using benchnet::stopChild;

std::string run(const std::string& cmd) {
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    ::pclose(p);
    return out;
}

uint16_t freePort() {
    // Let the kernel choose: bind to 0 and read it back.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    socklen_t len = sizeof sa;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    ::close(fd);
    return ntohs(sa.sin_port);
}

struct Result {
    uint64_t requests = 0;
    uint64_t failures = 0;
    double seconds = 0;
    std::vector<double> latMs;
};

// Each client: SetMissionPoints then SearchRankOnce, forever until `end`; `intervalUs` > 0
// paces each client to one request per interval.
Result load(uint16_t port, int clients, double seconds, double totalRate) {
    std::vector<std::thread> threads;
    std::vector<Result> parts(static_cast<size_t>(clients));
    std::vector<int> flags(static_cast<size_t>(clients));
    {
        CCmdManager mgr;
        mgr.init("127.0.0.1", port);
        for (int i = 0; i < clients; ++i) {
            SUserCreateParam p;
            p.gameId = 19;
            net::copyText(p.devId, "bench-" + std::to_string(i));
            flags[static_cast<size_t>(i)] = mgr.CreateUser(p);
        }
    }
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration<double>(seconds);
    const double interval = totalRate > 0 ? clients / totalRate : 0;  // seconds between one client's requests
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back([&, i] {
            CCmdManager mgr;
            mgr.init("127.0.0.1", port);
            Result& r = parts[static_cast<size_t>(i)];
            SPointSetParam set;
            set.id.gameId = 19;
            set.id.gameFlag = flags[static_cast<size_t>(i)];
            net::copyText(set.id.devId, "bench-" + std::to_string(i));
            SPointPerTab t;
            net::copyText(t.key, "19_" + std::to_string(i % 8) + "_0_rank");
            set.points.push_back(t);
            SRankParam once;
            once.id = set.id;
            net::copyText(once.key, t.key);
            unsigned seed = static_cast<unsigned>(i * 7919 + 1);
            auto next = start + std::chrono::duration<double>(interval * i / clients);
            for (uint64_t n = 0;; ++n) {
                if (interval > 0) {
                    std::this_thread::sleep_until(next);
                    next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
                }
                auto t0 = Clock::now();
                if (t0 >= end) break;
                int rc;
                seed = seed * 1103515245u + 12345u;
                if (n % 2 == 0) {
                    set.points[0].value = static_cast<int>(seed >> 8) % 100000;
                    std::vector<eErrCode> codes;
                    rc = mgr.SetMissionPoints(set, codes);
                } else {
                    once.score = static_cast<int>(seed >> 8) % 100000;
                    SRankResult res;
                    rc = mgr.SearchRankOnce(once, res);
                }
                auto t1 = Clock::now();
                ++r.requests;
                if (rc != ERR_SUCCESS) ++r.failures;
                r.latMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            }
        });
    }
    for (auto& th : threads) th.join();
    Result all;
    all.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (Result& r : parts) {
        all.requests += r.requests;
        all.failures += r.failures;
        all.latMs.insert(all.latMs.end(), r.latMs.begin(), r.latMs.end());
    }
    std::sort(all.latMs.begin(), all.latMs.end());
    return all;
}

double pct(const std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    size_t i = static_cast<size_t>(p * (v.size() - 1));
    return v[i];
}

void report(const char* name, const Result& r) {
    std::printf("%-34s %9.0f req/s  (%llu requests, %llu failed, %.1f s)  p50 %.3f ms  p99 %.3f ms  max %.3f ms\n",
                name, r.requests / r.seconds, static_cast<unsigned long long>(r.requests),
                static_cast<unsigned long long>(r.failures), r.seconds, pct(r.latMs, 0.5), pct(r.latMs, 0.99),
                r.latMs.empty() ? 0 : r.latMs.back());
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 5, rate = 10000;
    int clients = 64;
    bool redis = true;
    unsigned fixedPort = 0;  // a rankd already running there (for profiling it)
    std::string rankd = RANKD_BINARY;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
        else if (a == "--clients" && i + 1 < argc) clients = std::max(1, std::atoi(argv[++i]));
        else if (a == "--rate" && i + 1 < argc) rate = std::atof(argv[++i]);
        else if (a == "--rankd" && i + 1 < argc) rankd = argv[++i];
        else if (a == "--no-redis") redis = false;
        else if (a == "--port" && i + 1 < argc) fixedPort = static_cast<unsigned>(std::atoi(argv[++i]));
        else {
            std::fprintf(stderr,
                         "usage: bench_net [--seconds N] [--clients N] [--rate R] [--rankd PATH] "
                         "[--no-redis] [--port P]\n");
            return 2;
        }
    }
    signal(SIGPIPE, SIG_IGN);
    char tmpl[] = "/tmp/bench-net-XXXXXX";
    std::string dir = ::mkdtemp(tmpl) ? tmpl : "/tmp";
    Child server;
    unsigned port = fixedPort, app = 0;
    if (!fixedPort) server = spawn({rankd, "--port", "0", "--appinfo-port", "0", "--db", dir + "/bench.db"});
    if (!fixedPort && std::sscanf(server.firstLine.c_str(), "rankd ready port=%u appinfo=%u", &port, &app) != 2) {
        std::fprintf(stderr, "bench_net: rankd did not start (%s)\n", server.firstLine.c_str());
        stopChild(server);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        return 1;
    }
    std::printf(
        "rankd on loopback, %d clients, one connection per request "
        "(SetMissionPoints + SearchRankOnce alternating), %u cores\n",
        clients, std::thread::hardware_concurrency());
    Result flat = load(static_cast<uint16_t>(port), clients, seconds, 0);
    report("rankd flat out", flat);
    Result paced = load(static_cast<uint16_t>(port), clients, seconds, rate);
    char name[64];
    std::snprintf(name, sizeof name, "rankd paced at %.0f req/s", rate);
    report(name, paced);
    stopChild(server);

    if (redis && std::system("command -v redis-server >/dev/null && command -v redis-benchmark >/dev/null") == 0) {
        uint16_t rp = freePort();
        std::string ps = std::to_string(rp);
        Child r = spawn({"sh", "-c",
                         "redis-server --port " + ps +
                             " --bind 127.0.0.1 --save '' --appendonly no --daemonize no "
                             "--dir " +
                             dir + " >/dev/null 2>&1 & echo started; wait"});
        for (int i = 0; i < 50 && run("redis-cli -p " + ps + " ping 2>/dev/null").find("PONG") == std::string::npos;
             ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::string c = std::to_string(clients);
        std::printf(
            "redis-benchmark ZADD, %d clients, keep-alive:\n%s", clients,
            run("redis-benchmark -p " + ps + " -c " + c + " -n 400000 -t zadd -q 2>&1 | tr '\\r' '\\n' | tail -n 2")
                .c_str());
        std::printf("redis-benchmark ZADD, %d clients, new connection per request (-k 0):\n%s", clients,
                    run("redis-benchmark -p " + ps + " -c " + c +
                        " -n 100000 -k 0 -t zadd -q 2>&1 | tr '\\r' '\\n' | tail -n 2")
                        .c_str());
        run("redis-cli -p " + ps + " shutdown nosave >/dev/null 2>&1");
        stopChild(r);
    } else if (redis) {
        std::printf("redis-server / redis-benchmark not installed: no reference figure\n");
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
