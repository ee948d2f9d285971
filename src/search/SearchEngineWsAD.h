#pragma once
// Levels 4 and 5 and the challenge puzzles: the null-move search plus a transposition table,
// killer moves and the staged move picker (hash move, two killers, history-sorted rest).
#include "search/SearchEngineWsMD.h"

class SearchEngineWsAD : public SearchEngineWsMD {
public:
    explicit SearchEngineWsAD(int level);

    // A call through the base signature runs this engine's search.
    int SearchFull(int alpha, int beta, int depth, bool noNull) override;
    virtual int SearchFull(int alpha, int beta, int depth, long noNull);
    int SearchQuiesc(int alpha, int beta) override;

    // Table access, public so tests can store at one ply distance and probe at another.
    int ProbeHash(int alpha, int beta, int depth, int& mv);
    void RecordHash(int flag, int value, int depth, int mv);
    void SetBestMove(int mv, int depth);

protected:
    int collectPv(int* pv, int maxLength) override;
    void clearTables() override;
};
