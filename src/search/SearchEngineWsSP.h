#pragma once
// Levels 6 and 7: the table engine with a principal-variation window, a root search that adds
// a little noise to root scores (so the strongest levels vary their play), and a forced single
// reply played at once.
#include "search/SearchEngineWsAD.h"

class SearchEngineWsSP : public SearchEngineWsAD {
public:
    explicit SearchEngineWsSP(int level);

    int SearchFull(int alpha, int beta, int depth, bool noNull) override;
    int SearchFull(int alpha, int beta, int depth, long noNull) override;
    void SearchMain() override;
    int SearchQuiesc(int alpha, int beta) override;

    int SearchRoot(int depth);
    // Scores between BAN_SCORE and WIN_SCORE are kept for their move only.
    int ProbeHash(int alpha, int beta, int depth, int& mv);

protected:
    int searchIteration(int depth) override;

private:
    // Only one legal root move: it becomes the answer at once, without searching.
    bool singleReply();
};
