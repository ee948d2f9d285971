// Record store speed. Write includes every durability step (temporary file, fsync, rename,
// directory fsync), so it measures what a chess move costs the interface thread. Write_v2 is
// what a game loop pays per save. Both report the median and the 99th percentile per call.
//   bench_persistence [--benchmark_filter=...]   (QELVAR_BENCH_DIR picks the directory)
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "persistence/CFileRD.h"

namespace {

using Clock = std::chrono::steady_clock;

struct BenchDir {
    BenchDir() {
        std::string base = "/tmp";
        if (const char* d = std::getenv("QELVAR_BENCH_DIR")) base = d;
        std::string tmpl = base + "/qelvar-bench-XXXXXX";
        if (!::mkdtemp(tmpl.data())) std::abort();
        dir = tmpl;
        qe::FileUtils::getInstance().setWritablePath(dir);
    }
    ~BenchDir() { std::filesystem::remove_all(dir); }
    std::string dir;
};

void report(benchmark::State& state, std::vector<double>& us) {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

void BM_Write(benchmark::State& state) {
    BenchDir dir;
    const std::vector<char> rec(size_t(state.range(0)), 'x');
    CFileRD store("bench.dat");
    std::vector<double> us;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!store.Write(rec.data(), int(rec.size()))) state.SkipWithError("write failed");
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    report(state, us);
}
BENCHMARK(BM_Write)->Arg(2725)->Arg(320)->Iterations(400)->Unit(benchmark::kMillisecond);

void BM_Write_v2(benchmark::State& state) {
    BenchDir dir;
    const std::vector<char> rec(size_t(state.range(0)), 'y');
    std::vector<double> us;
    {
        CFileRD store("bench.dat");
        // The first call also starts the writer thread; reported apart from the steady state.
        const auto first = Clock::now();
        store.Write_v2(rec.data(), int(rec.size()));
        state.counters["first_call_us"] = std::chrono::duration<double, std::micro>(Clock::now() - first).count();
        for (auto _ : state) {
            const auto t0 = Clock::now();
            store.Write_v2(rec.data(), int(rec.size()));
            us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
    }
    report(state, us);
}
BENCHMARK(BM_Write_v2)->Arg(2725)->Iterations(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
