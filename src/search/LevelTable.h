#pragma once
// The seven strength levels: which engine plays, how deep it iterates and how long it may think.
#include <memory>

enum class SearchKind {
    Plain,     // SearchEngineWs: plain alpha-beta, no quiescence
    NullMove,  // SearchEngineWsMD: null move, check extension, quiescence
    Hash,      // SearchEngineWsAD: + transposition table and killers
    Pvs,       // SearchEngineWsSP: + principal-variation search, randomised root
    Master,    // SearchEngineMaster: the modern search and evaluation beyond the seven levels
};

struct LevelEntry {
    SearchKind kind;
    int maxDepth;
    int timeOutMs;
};

constexpr int MIN_LEVEL = 1;
constexpr int MAX_LEVEL = 7;
// The master strength: the tools (xqengine, xqmatch, the bench) play it; the game's level list
// offers levels 1..7.
constexpr int MASTER_LEVEL = 8;

// Index 0 is unused so the table reads by level.
constexpr LevelEntry kLevelTable[MASTER_LEVEL + 1] = {
    {SearchKind::Plain, 0, 0},       {SearchKind::Plain, 3, 7000}, {SearchKind::Plain, 4, 7000},
    {SearchKind::NullMove, 5, 7000}, {SearchKind::Hash, 6, 7000},  {SearchKind::Hash, 7, 10000},
    {SearchKind::Pvs, 8, 15000},     {SearchKind::Pvs, 8, 20000},  {SearchKind::Master, 60, 10000},
};

// The two weakest levels think only this deep once the computer has made more than
// PLAIN_SHALLOW_AFTER moves.
constexpr int PLAIN_SHALLOW_AFTER = 9;
constexpr int PLAIN_SHALLOW_DEPTH = 2;

inline bool isValidLevel(int level) { return level >= MIN_LEVEL && level <= MAX_LEVEL; }
// Every strength an engine can be built for: the game's levels and the master strength.
inline bool isEngineLevel(int level) { return level >= MIN_LEVEL && level <= MASTER_LEVEL; }
// The nearest level of the table (a stored or chosen level outside 1..7 plays as its bound).
inline int clampLevel(int level) { return level < MIN_LEVEL ? MIN_LEVEL : level > MAX_LEVEL ? MAX_LEVEL : level; }
// The level a game against the computer plays at: the stored choice, 3 before any was made.
inline int chosenLevel(int stored) { return stored == 0 ? 3 : clampLevel(stored); }
// The principal-variation engines play on the position class that keeps their extra tables.
inline bool playsOnSpPosition(int level) { return kLevelTable[clampLevel(level)].kind == SearchKind::Pvs; }

class SearchEngineWsMD;
// The engine a level plays with, constructed for that level (null for a level outside 1..8).
std::unique_ptr<SearchEngineWsMD> createSearchEngine(int level);
