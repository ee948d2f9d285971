// The ranking stores side by side: one ranking of --entries entries (loaded through the store's
// own createUser/setPoints by 8 threads), then my position (command 12) and near-by (11 rows)
// for the players at ranks 1, 1000, half and last-but-one: p50 and p99 of --reps calls each,
// per backend. The Redis backend runs on a private redis-server (no persistence) on loopback.
// Options: --entries N (100000)  --reps N (2000)  --backend sqlite|redis|both
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/rankd/RedisRankStorage.h"
#include "server/rankd/SqliteRankStorage.h"
#include "tests/net/NetTestSupport.h"
#include "tests/net/RedisTestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;
const char* kKey = "19_1_0_rank";

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

bool load(rankd::RankStorage& s, int entries) {
    std::atomic<int> next{0}, bad{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i; (i = next.fetch_add(1)) < entries;) {
                int32_t flag = s.createUser(19, "bench" + std::to_string(i));
                std::vector<int> codes;
                // Distinct values, many ties broken by first reach in between.
                if (!flag || !s.setPoints(flag, {rankd::PointIn{kKey, (i * 7919) % (entries / 2 + 1), '1'}}, codes))
                    ++bad;
            }
        });
    for (auto& t : threads) t.join();
    return bad.load() == 0;
}

struct Figures {
    double p50, p99;
};

template <class F>
Figures measure(int reps, F&& call) {
    std::vector<double> us;
    us.reserve(size_t(reps));
    for (int i = 0; i < reps; ++i) {
        auto t0 = Clock::now();
        call();
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    std::sort(us.begin(), us.end());
    return {us[us.size() / 2], us[std::min(us.size() - 1, us.size() * 99 / 100)]};
}

void run(const char* name, rankd::RankStorage& s, int entries, int reps) {
    auto t0 = Clock::now();
    if (!load(s, entries)) {
        std::printf("%s: loading failed\n", name);
        return;
    }
    std::printf("%s: loaded %d entries in %.1f s\n", name, entries, msSince(t0) / 1000);
    for (int rank : {1, 1000, entries / 2, entries - 1}) {
        if (rank < 1 || rank > entries) continue;
        std::vector<rankd::RankRow> at;
        if (!s.top(kKey, rank, 1, at) || at.empty()) {
            std::printf("%s: no entry at rank %d\n", name, rank);
            continue;
        }
        const int32_t flag = at[0].gameFlag;
        bool ok = true;
        Figures my = measure(reps, [&] {
            std::vector<rankd::RankRow> rows;
            ok &= s.myPosition(flag, kKey, rows) && !rows.empty();
        });
        Figures near = measure(reps, [&] {
            std::vector<rankd::RankRow> rows;
            ok &= s.nearBy(flag, kKey, 11, rows) && !rows.empty();
        });
        std::printf("%s rank %7d: my position p50 %6.1f us p99 %6.1f us | near-by p50 %6.1f us p99 %6.1f us%s\n", name,
                    rank, my.p50, my.p99, near.p50, near.p99, ok ? "" : "  (FAILED CALLS)");
    }
}

}  // namespace

int main(int argc, char** argv) {
    int entries = 100000, reps = 2000;
    std::string backend = "both";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--entries")) entries = std::max(2, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--reps")) reps = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--backend")) backend = argv[i + 1];
    }
    if (backend != "redis") {
        nettest::TempDir dir;
        rankd::SqliteRankStorage s(dir.file("bench.db"));
        if (!s.ok()) return 1;
        run("sqlite", s, entries, reps);
    }
    if (backend != "sqlite") {
        nettest::RedisServer redis;
        if (!redis.running()) {
            std::printf("redis: redis-server not available\n");
            return 1;
        }
        rankd::RedisOptions o;
        o.port = redis.port();
        rankd::RedisRankStorage s(o);
        if (!s.ok()) return 1;
        run("redis", s, entries, reps);
    }
    return 0;
}
