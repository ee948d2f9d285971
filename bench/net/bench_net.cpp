// Load generator for rankd. Starts the rankd binary on free loopback ports, then 64 client
// threads each make requests the way the game does: one connection per request, a
// SetMissionPoints followed by a SearchRankOnce, through CCmdManager/VELClient.
//   1. flat out for --seconds: sustained requests per second;
//   2. paced at --rate requests per second (default 10000, half the 20000 target): p50/p99.
// Then, as the reference for what loopback allows, redis-benchmark's ZADD against a private
// redis-server (when both are installed), with keep-alive and with a new connection per request.
// Options: --seconds N  --clients N  --rate R  --rankd PATH  --no-redis  --port P (use a running rankd)
//   --store URL|redis (redis: a private redis-server)  --rankds N  --share-port  --rankd-threads N
//   --scale: one rankd, then two over one Redis (clients split over them), then redis-benchmark
//   on that Redis, in one run; --taskset gives each rankd, redis-server and the clients own cores.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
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
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/net/ChildProcess.h"
#include "net/CmdManager.h"
#include "tests/support/FreePort.h"
#include "tests/support/TempFolder.h"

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

struct Result {
    uint64_t requests = 0;
    uint64_t failures = 0;
    double seconds = 0;
    std::vector<double> latMs;
};

// Each client: SetMissionPoints then SearchRankOnce, forever until `end`; `intervalUs` > 0
// paces each client to one request per interval.
Result load(const std::vector<uint16_t>& ports, int clients, double seconds, double totalRate) {
    std::vector<std::thread> threads;
    std::vector<Result> parts(static_cast<size_t>(clients));
    std::vector<int> flags(static_cast<size_t>(clients));
    {
        CCmdManager mgr;
        mgr.init("127.0.0.1", ports[0]);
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
            // Clients are spread evenly over the rankd processes (ports).
            CCmdManager mgr;
            mgr.init("127.0.0.1", ports[static_cast<size_t>(i) % ports.size()]);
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

// Where each process runs with --taskset: rankd k on cpus [k*T, k*T+T) for T rankd threads, the
// private redis-server on the next cpu, this process (the clients, redis-benchmark) on the rest.
struct Cpus {
    bool pin = false;
    int rankdThreads = 0;  // 0: rankd's own default (one per core, at most 8)
    std::string rankd(int k) const {
        return std::to_string(k * rankdThreads) + "-" + std::to_string(k * rankdThreads + rankdThreads - 1);
    }
    int redis() const { return 2 * rankdThreads; }
    int firstClient() const { return redis() + 1; }
    std::vector<std::string> prefix(const std::string& list) const {
        return pin ? std::vector<std::string>{"taskset", "-c", list} : std::vector<std::string>{};
    }
};

void pinSelf(const Cpus& cpus) {
    if (!cpus.pin) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    const int n = static_cast<int>(std::thread::hardware_concurrency());
    for (int c = cpus.firstClient(); c < n; ++c) CPU_SET(c, &set);
    if (::sched_setaffinity(0, sizeof set, &set) != 0) std::fprintf(stderr, "bench_net: cannot pin the clients\n");
}

// A private redis-server (append-only, fsync every second: what rankd on Redis expects).
uint16_t startRedis(const std::string& dir, const Cpus& cpus, Child& out) {
    uint16_t rp = qelvar_test::refusedPort();
    std::string ps = std::to_string(rp);
    std::string pin = cpus.pin ? "taskset -c " + std::to_string(cpus.redis()) + " " : "";
    out = spawn({"sh", "-c",
                 pin + "redis-server --port " + ps +
                     " --bind 127.0.0.1 --save '' --appendonly yes --appendfsync everysec --daemonize no --dir " + dir +
                     " >/dev/null 2>&1 & echo started; wait"});
    for (int i = 0; i < 50; ++i) {
        if (run("redis-cli -p " + ps + " ping 2>/dev/null").find("PONG") != std::string::npos) return rp;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
}

void stopRedis(uint16_t port, Child& c) {
    run("redis-cli -p " + std::to_string(port) + " shutdown nosave >/dev/null 2>&1");
    stopChild(c);
}

// `count` rankd processes on `store`, on their own ports or all on one (--reuse-port).
bool startRankds(const std::string& binary, int count, bool sharePort, const std::string& store, const Cpus& cpus,
                 std::vector<Child>& out, std::vector<uint16_t>& ports) {
    const std::string shared = std::to_string(qelvar_test::refusedPort());
    // The rankings the clients submit to (rankd takes values only for the keys it knows).
    static qelvar_test::TempFolder seedDir("qelvar-bench-net");
    const std::string seed = seedDir.file("seed.tsv");
    {
        std::ofstream f(seed);
        for (int i = 0; i < 8; ++i) f << "ranking\t19_" << i << "_0_rank\t1\t0\t2147483647\n";
    }
    for (int k = 0; k < count; ++k) {
        std::vector<std::string> args = cpus.prefix(cpus.rankd(k));
        args.insert(args.end(), {binary, "--port", sharePort ? shared : "0", "--appinfo-port", "0", "--store", store,
                                 "--seed", seed});
        if (cpus.rankdThreads > 0) args.insert(args.end(), {"--threads", std::to_string(cpus.rankdThreads)});
        if (sharePort) args.push_back("--reuse-port");
        out.push_back(spawn(args));
        unsigned port = 0, app = 0;
        if (std::sscanf(out.back().firstLine.c_str(), "rankd ready port=%u appinfo=%u", &port, &app) != 2) {
            std::fprintf(stderr, "bench_net: rankd did not start (%s)\n", out.back().firstLine.c_str());
            return false;
        }
        if (!sharePort || k == 0) ports.push_back(static_cast<uint16_t>(port));
    }
    return true;
}

void stopAll(std::vector<Child>& children) {
    for (Child& c : children) stopChild(c);
    children.clear();
}

std::string redisBenchmark(uint16_t port, int clients, const char* extra, int requests) {
    return run("redis-benchmark -p " + std::to_string(port) + " -c " + std::to_string(clients) + " -n " +
               std::to_string(requests) + " " + extra + " -t zadd -q 2>&1 | tr '\\r' '\\n' | tail -n 2");
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 5, rate = 10000;
    int clients = 64, rankds = 1;
    bool redis = true, scale = false, sharePort = false;
    unsigned fixedPort = 0;  // a rankd already running there (for profiling it)
    std::string rankd = RANKD_BINARY, store;
    Cpus cpus;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
        else if (a == "--clients" && i + 1 < argc) clients = std::max(1, std::atoi(argv[++i]));
        else if (a == "--rate" && i + 1 < argc) rate = std::atof(argv[++i]);
        else if (a == "--rankd" && i + 1 < argc) rankd = argv[++i];
        else if (a == "--no-redis") redis = false;
        else if (a == "--port" && i + 1 < argc) fixedPort = static_cast<unsigned>(std::atoi(argv[++i]));
        else if (a == "--store" && i + 1 < argc) store = argv[++i];
        else if (a == "--rankds" && i + 1 < argc) rankds = std::clamp(std::atoi(argv[++i]), 1, 16);
        else if (a == "--share-port") sharePort = true;
        else if (a == "--scale") scale = true;
        else if (a == "--taskset") cpus.pin = true;
        else if (a == "--rankd-threads" && i + 1 < argc) cpus.rankdThreads = std::clamp(std::atoi(argv[++i]), 1, 64);
        else {
            std::fprintf(stderr,
                         "usage: bench_net [--seconds N] [--clients N] [--rate R] [--rankd PATH] [--no-redis] "
                         "[--port P]\n"
                         "                 [--store URL|redis] [--rankds N] [--share-port] [--rankd-threads N]\n"
                         "                 [--scale] [--taskset]\n");
            return 2;
        }
    }
    signal(SIGPIPE, SIG_IGN);
    char tmpl[] = "/tmp/bench-net-XXXXXX";
    std::string dir = ::mkdtemp(tmpl) ? tmpl : "/tmp";
    auto cleanup = [&] {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    };
    const bool haveRedis =
        std::system("command -v redis-server >/dev/null && command -v redis-benchmark >/dev/null") == 0;
    // Pinned or compared, each rankd gets a known number of threads (2 unless told).
    if ((cpus.pin || scale) && cpus.rankdThreads == 0) cpus.rankdThreads = 2;
    if (cpus.pin && static_cast<int>(std::thread::hardware_concurrency()) <= cpus.firstClient()) {
        std::fprintf(stderr, "bench_net: --taskset needs more than %d cpus\n", cpus.firstClient());
        return 2;
    }
    // "--store redis" (and --scale without a store): a private redis-server for the run.
    Child privateRedis;
    uint16_t redisPort = 0;
    if (store == "redis" || (scale && store.empty())) {
        if (!haveRedis || !(redisPort = startRedis(dir, cpus, privateRedis))) {
            std::fprintf(stderr, "bench_net: no redis-server to run on\n");
            cleanup();
            return 1;
        }
        store = "redis://127.0.0.1:" + std::to_string(redisPort);
    }
    if (store.empty()) store = "sqlite:" + dir + "/bench.db";
    // A SQLite store belongs to one rankd (its order index lives in that process).
    if (store.rfind("sqlite:", 0) == 0 && (rankds > 1 || scale)) {
        std::fprintf(stderr, "bench_net: several rankd processes need a Redis store (--store redis)\n");
        if (redisPort) stopRedis(redisPort, privateRedis);
        cleanup();
        return 2;
    }
    std::printf("%d clients, one connection per request (SetMissionPoints + SearchRankOnce alternating), %u cores%s\n",
                clients, std::thread::hardware_concurrency(),
                cpus.pin ? ", each process pinned to its own cores (taskset)" : "");
    if (cpus.rankdThreads > 0) std::printf("store %s, %d rankd threads each\n", store.c_str(), cpus.rankdThreads);
    else std::printf("store %s\n", store.c_str());

    if (scale) {
        // One rankd, then two over the same Redis, then redis-benchmark on that Redis: one run.
        if (cpus.pin)
            std::printf("cpus: rankd 1 on %s, rankd 2 on %s, redis-server on %d, clients on %d-%u\n",
                        cpus.rankd(0).c_str(), cpus.rankd(1).c_str(), cpus.redis(), cpus.firstClient(),
                        std::thread::hardware_concurrency() - 1);
        pinSelf(cpus);
        double rates[2] = {0, 0};
        for (int n = 1; n <= 2; ++n) {
            std::vector<Child> servers;
            std::vector<uint16_t> ports;
            if (!startRankds(rankd, n, sharePort, store, cpus, servers, ports)) {
                stopAll(servers);
                stopRedis(redisPort, privateRedis);
                cleanup();
                return 1;
            }
            Result r = load(ports, clients, seconds, 0);
            char name[64];
            std::snprintf(name, sizeof name, "%d rankd%s flat out", n, n > 1 && sharePort ? " (one port)" : "");
            report(name, r);
            rates[n - 1] = r.requests / r.seconds;
            stopAll(servers);
        }
        std::printf("two rankd / one rankd: %.2fx\n", rates[1] / std::max(rates[0], 1.0));
        if (redisPort)
            std::printf("redis-benchmark ZADD on the same redis-server, %d clients, keep-alive:\n%s", clients,
                        redisBenchmark(redisPort, clients, "", 400000).c_str());
        stopRedis(redisPort, privateRedis);
        cleanup();
        return 0;
    }

    std::vector<Child> servers;
    std::vector<uint16_t> ports;
    if (fixedPort) ports.push_back(static_cast<uint16_t>(fixedPort));
    else if (!startRankds(rankd, rankds, sharePort, store, cpus, servers, ports)) {
        stopAll(servers);
        if (redisPort) stopRedis(redisPort, privateRedis);
        cleanup();
        return 1;
    }
    pinSelf(cpus);
    Result flat = load(ports, clients, seconds, 0);
    report("rankd flat out", flat);
    Result paced = load(ports, clients, seconds, rate);
    char name[64];
    std::snprintf(name, sizeof name, "rankd paced at %.0f req/s", rate);
    report(name, paced);
    stopAll(servers);
    if (redisPort) stopRedis(redisPort, privateRedis);

    if (redis && haveRedis) {
        Child r;
        uint16_t rp = startRedis(dir, Cpus{}, r);
        std::printf("redis-benchmark ZADD, %d clients, keep-alive:\n%s", clients,
                    redisBenchmark(rp, clients, "", 400000).c_str());
        std::printf("redis-benchmark ZADD, %d clients, new connection per request (-k 0):\n%s", clients,
                    redisBenchmark(rp, clients, "-k 0", 100000).c_str());
        stopRedis(rp, r);
    } else if (redis) {
        std::printf("redis-server / redis-benchmark not installed: no reference figure\n");
    }
    cleanup();
    return 0;
}
