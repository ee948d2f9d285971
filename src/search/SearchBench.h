#pragma once
// A fixed search workload: the bench positions searched at one level to a fixed depth with the
// book off and no time limit. Node counts are reproducible (the strongest levels' root noise is
// seeded with a constant), which makes them a check that a change did not alter the search.
#include <cstdint>
#include <functional>
#include <string>

struct BenchPosition {
    const char* name;
    const char* fen;    // start position
    const char* moves;  // ICCS moves played from it, may be empty
};

// Twenty positions from openings, middlegames and endgames.
extern const BenchPosition kBenchPositions[];
extern const int kBenchPositionCount;

struct BenchResult {
    int depth = 0;
    int positions = 0;
    int64_t nodes = 0;
    int64_t elapsedMs = 0;
};

struct BenchPositionResult {
    int index;
    int64_t nodes;
    int64_t elapsedMs;
    int bestMove;
    int score;
};

class HeadlessPlayLayer;

// depth 0 means the level's own depth limit. line receives one "info string" line per position;
// each, if given, gets the figures of every position. With a layer, setting its stop flag ends
// the bench after the position being searched (whose count is then partial).
BenchResult runSearchBench(int level, int depth, const std::function<void(const std::string&)>& line,
                           const std::function<void(const BenchPositionResult&)>& each = {},
                           HeadlessPlayLayer* layer = nullptr);
