#pragma once
// The master strength: a modern alpha-beta search beside the seven levels, sharing only the
// rules core and the engine interface. Iterative deepening with aspiration windows,
// principal-variation search, a transposition table kept across moves (aged, replaced by depth
// and age), null move with verification, late-move reductions and pruning, reverse futility,
// futility and razoring, check extensions, mate-distance pruning, staged move ordering (table
// move, good captures, killers, counter move, history, losing captures) and a quiescence search
// with delta pruning. Repetitions and perpetual checks are scored as the rules core scores them.
// Its tables live in one block allocated once per process; only one search runs at a time.
#include <cstdint>

#include "search/SearchEngineWsMD.h"

namespace master {
struct Tables;
}

class SearchEngineMaster : public SearchEngineWsMD {
public:
    explicit SearchEngineMaster(int level);

    void SearchMain() override;
    int SearchFull(int alpha, int beta, int depth, bool noNull) override;
    int SearchQuiesc(int alpha, int beta) override;

    // Forgets what earlier searches left in the table (a new game); a new search only ages it.
    static void clearTable();

protected:
    void clearTables() override;
    int searchIteration(int depth) override;
    int collectPv(int* pv, int maxLength) override;

private:
    int searchRoot(int alpha, int beta, int depth);
    int search(int alpha, int beta, int depth, bool cutNode, bool nullAllowed);
    int quiesce(int alpha, int beta);
    int staticEval() const;
    bool stopNow();
    void rewardQuiet(int mv, int depth, const int* tried, int triedCount);

    master::Tables& t;
    bool stopped = false;
    int rootMoves[128] = {};
    int rootCount = 0;
    int lastIterationScore = 0;
};
