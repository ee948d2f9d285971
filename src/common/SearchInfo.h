#pragma once
// The engine's part of a saved xiangqi game, shared by the search (which owns the value) and the
// save files (which store it), so neither has to depend on the other.
#include <cstdint>

// Saved with a game so a resumed game keeps its depth limit (the two weakest levels lower it).
struct _st_search_info_ {
    int32_t maxDepth = 0;
};
