#pragma once
// The opening-lines text the book is built from, and the build itself: every position on a
// line gets the line's next move, weighted; records are merged and sorted the way the book
// reader expects. Used by tools/bookgen and by the book checks.
#include <cstdint>
#include <string>
#include <vector>

#include "search/SearchState.h"

struct OpeningLine {
    int lineNumber;
    int weight;
    std::vector<int> moves;  // src + dst * 256
};

// Parses the text; on the first malformed row returns false with a message naming its line.
bool parseOpeningLines(const std::string& text, std::vector<OpeningLine>& lines, std::string& error);

struct BookBuildStats {
    int records = 0;
    int positions = 0;     // distinct locks
    int redPositions = 0;  // red to move
    int blackPositions = 0;
};

// Replays every line from the initial position, checking each move is legal; returns false with
// a message naming the line and move otherwise. records come out sorted by lock, each position's
// moves by descending weight.
bool buildBookRecords(const std::vector<OpeningLine>& lines, std::vector<BookItem>& records, BookBuildStats& stats,
                      std::string& error);

// Little-endian file image of the records.
std::vector<uint8_t> encodeBookRecords(const std::vector<BookItem>& records);
