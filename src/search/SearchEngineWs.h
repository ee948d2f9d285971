#pragma once
// The two weakest levels: plain fixed-depth alpha-beta without quiescence, repetition test or
// clock. It gives up only when the play layer asks it to stop.
#include "search/SearchEngineWsMD.h"

class SearchEngineWs : public SearchEngineWsMD {
public:
    explicit SearchEngineWs(int level);

    int SearchFull(int alpha, int beta, int depth, bool noNull) override;
    void ResponseMove() override;

protected:
    void clearTables() override;
};
