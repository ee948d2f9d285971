#include "search/SearchState.h"

#include "rules/HistoryTables.h"

static_assert(HISTORY_SIZE == rules::kHistorySize && LIMIT_DEPTH == rules::kKillerDepth,
              "move ordering reads the search state's tables");

SearchStruct Search;

std::atomic<int> g_iTime_out{20000};
std::atomic<int> g_nLevel{3};
std::atomic<int> g_canjuLevel{5};
std::atomic<bool> g_bChangeLevel{false};
