#pragma once
// Reading and querying the opening book: sorted 8-byte records (lock1 of the position, move,
// weight), several per position. The reader takes outside bytes, so it checks everything it
// relies on and repairs what it can instead of trusting the file.
#include <cstddef>
#include <cstdint>

#include "search/SearchState.h"

// bsearch/qsort order of book records: by lock, compared unsigned.
int CompareBook(const void* a, const void* b);

// Decodes a book file image into table (room for BOOK_SIZE records) and returns the number of
// records kept. A short tail is ignored and records past BOOK_SIZE are dropped; an unsorted
// file is sorted (stably, so each position keeps its record order). Each repair is logged.
int loadBookRecords(const uint8_t* data, size_t size, BookItem* table);

// Index of the first record with this lock, or -1.
int findBookLock(const BookItem* table, int size, uint32_t lock);

// Whether a square from a book record lies on the board (garbage records are skipped before a
// mirror or legality test reads the board with them).
bool bookSquareOnBoard(int sq);

// Tools run from the build tree: without QELVAR_RESOURCES the book is looked for in the build
// tree the binary sits in (build/tools/<tool>/<binary> next to build/resources).
void findBookBesideBinary();
