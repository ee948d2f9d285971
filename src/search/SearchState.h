#pragma once
// The process-wide search state: one static block holding every table the search touches, so
// that nothing is allocated while searching. Only one search runs at a time; the worker that
// runs it owns this block until it returns.
#include <atomic>
#include <cstdint>

#include "search/SearchTypes.h"

struct HashItem {
    uint8_t depth;  // remaining depth the entry was searched to
    uint8_t flag;   // HASH_ALPHA, HASH_BETA or HASH_PV
    int16_t value;  // mate scores relative to the node that stored them
    uint16_t mv;
    uint32_t lock0;
    uint32_t lock1;
};

struct BookItem {
    uint32_t lock;  // lock1 of the position before the move
    uint16_t mv;
    uint16_t weight;
};
static_assert(sizeof(BookItem) == 8, "book records are 8 bytes on disk");

struct SearchStruct {
    int mvResult;
    int historyTable[HISTORY_SIZE];
    int killerTable[LIMIT_DEPTH][2];
    HashItem hashTable[HASH_SIZE];
    int bookSize;
    BookItem bookTable[BOOK_SIZE];
};

extern SearchStruct Search;

// Time budget of the next search in ms; every engine constructor sets it for its level.
extern std::atomic<int> g_iTime_out;
// The chosen strength level 1..7 and the level used for challenge puzzles.
extern std::atomic<int> g_nLevel;
extern std::atomic<int> g_canjuLevel;
// The player chose another level while the computer was thinking.
extern std::atomic<bool> g_bChangeLevel;

#include "common/SearchInfo.h"
