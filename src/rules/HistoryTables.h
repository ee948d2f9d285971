#pragma once
// The history and killer tables move ordering reads. Their storage belongs to the global search
// state (the search binds its arrays here once at start-up); until something binds them, they
// point at zeroed tables owned by rules, so the rules library and its tests stand alone. This
// keeps rules free of any dependency on search.
namespace rules {

constexpr int kHistorySize = 65536;  // indexed by the move value itself
constexpr int kKillerDepth = 64;     // ply distances 0..63, two killers each

struct MoveOrderTables {
    int* historyTable;      // [kHistorySize]
    int (*killerTable)[2];  // [kKillerDepth][2]
};

extern MoveOrderTables g_moveOrderTables;

// Points move ordering at the search state's arrays. Call before the first search.
void bindMoveOrderTables(int* historyTable, int (*killerTable)[2]);

}  // namespace rules
