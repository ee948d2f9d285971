// The game library at its largest (200 games of 120 plies): opening it (read, checksum, every
// game replayed move by move) and keeping one more game (open, then an atomic, synced rewrite),
// which is what the end of a game costs the interface thread.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "chess_ui/logic/GameLibrary.h"
#include "engine/core/Log.h"
#include "persistence/AtomicFile.h"
#include "rules/Notation.h"
#include "rules/PositionStructMD.h"

namespace {

struct BenchDir {
    BenchDir() {
        std::string base = "/tmp";
        if (const char* d = std::getenv("QELVAR_BENCH_DIR")) base = d;
        std::string tmpl = base + "/qelvar-bench-XXXXXX";
        if (!::mkdtemp(tmpl.data())) std::abort();
        dir = tmpl;
    }
    ~BenchDir() { std::filesystem::remove_all(dir); }
    std::string dir;
};

// A legal game of up to `plies` moves from the start, the moves picked by a fixed sequence.
xiangqi::KeptGame longGame(int plies, unsigned seed) {
    xiangqi::KeptGame g;
    g.startFen = rules::kStartFen;
    auto pos = std::make_unique<PositionStructMD>();
    rules::loadFen(*pos, g.startFen, nullptr);
    for (int i = 0; i < plies; ++i) {
        int mvs[rules::kMoveBufferSize];
        int n = pos->GenerateMoves(mvs, 0);
        bool moved = false;
        for (int k = 0; k < n && !moved; ++k) {
            seed = seed * 1103515245u + 12345u;
            int mv = mvs[(seed >> 16) % unsigned(n)];
            if (pos->MakeMove(mv)) {
                g.moves.push_back(rules::toIccs(mv));
                moved = true;
            }
        }
        if (!moved) break;
    }
    return g;
}

std::string fullLibrary(const BenchDir& dir) {
    std::string path = dir.dir + "/" + xiangqi::GameLibrary::kFileName;
    std::vector<xiangqi::KeptGame> games;
    for (unsigned i = 0; i < xiangqi::GameLibrary::kCapacity; ++i) {
        games.push_back(longGame(120, i + 1));
        games.back().id = i + 1;
    }
    persistence::writeFileAtomically(path, xiangqi::gamelibrary::encode(games));
    return path;
}

void BM_OpenFullLibrary(benchmark::State& state) {
    BenchDir dir;
    const std::string path = fullLibrary(dir);
    for (auto _ : state) {
        xiangqi::GameLibrary lib(path);
        if (lib.games().size() != xiangqi::GameLibrary::kCapacity) state.SkipWithError("library did not read");
        benchmark::DoNotOptimize(lib.games().data());
    }
    size_t plies = 0;
    const xiangqi::GameLibrary read(path);
    for (const xiangqi::KeptGame& g : read.games()) plies += g.moves.size();
    state.counters["plies"] = double(plies);
    state.counters["file_bytes"] = double(std::filesystem::file_size(path));
}
BENCHMARK(BM_OpenFullLibrary)->Unit(benchmark::kMillisecond);

void BM_KeepOneMoreGame(benchmark::State& state) {
    BenchDir dir;
    const std::string path = fullLibrary(dir);
    const xiangqi::KeptGame game = longGame(120, 999);
    for (auto _ : state) {
        xiangqi::GameLibrary lib(path);
        lib.add(game);
    }
}
BENCHMARK(BM_KeepOneMoreGame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
