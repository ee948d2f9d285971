#pragma once
// Table sizes and search-only scores shared by every engine; the score scale is the rules'.
#include "rules/ScoreScale.h"

constexpr int ABORT_SCORE = 9000;  // a node stopped by the clock or a stop request
constexpr int LIMIT_DEPTH = 64;    // deepest ply distance from the root

constexpr int HISTORY_SIZE = 65536;  // indexed by the move value itself
constexpr int HASH_BITS = 20;
constexpr int HASH_SIZE = 1 << HASH_BITS;
constexpr int HASH_MASK = HASH_SIZE - 1;
constexpr int BOOK_SIZE = 16384;

constexpr int HASH_ALPHA = 1;  // upper bound: the node failed low
constexpr int HASH_BETA = 2;   // lower bound: a cut-off
constexpr int HASH_PV = 3;     // exact
