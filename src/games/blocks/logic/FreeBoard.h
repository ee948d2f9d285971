#pragma once
// The 10 x 10 board of block placing: colours by index row x 10 + column (0 empty, 1 to 5
// filled), the landing rule of a dropped shape, the fit test and the clearing of full lines.
#include <array>
#include <cstdint>

#include "games/blocks/logic/Shapes.h"

struct BoardCell {
    int row = 0;
    int column = 0;
};

// Full lines found and emptied by one clearing; bit r of `rows` is row r, bit c of `columns`
// column c.
struct ClearedLines {
    uint16_t rows = 0;
    uint16_t columns = 0;
    int count() const { return __builtin_popcount(rows) + __builtin_popcount(columns); }
};

class FreeBoard {
public:
    static constexpr int kRows = 10;
    static constexpr int kColumns = 10;
    static constexpr int kCells = kRows * kColumns;
    static constexpr int kPitch = 63;
    // A first-cell centre this close to a cell centre on both axes lands there (63 x 499 / 1000).
    static constexpr int kCatch = kPitch * 499 / 1000;
    // The cells sit this far inside the board picture.
    static constexpr int kInset = 2;

    int colour(int row, int column) const { return cells[row * kColumns + column]; }
    void setColour(int row, int column, int c) { cells[row * kColumns + column] = int8_t(c); }
    bool empty(int row, int column) const { return colour(row, column) == 0; }
    bool anyFilled() const;
    void clear() { cells.fill(0); }

    // The fit test: the shape with its origin at (row, column) stays on the board and covers only
    // empty cells.
    bool moveIsSuccess(const Shapes& s, int row, int column) const;
    // Whether the shape fits anywhere. Every placement puts the first cell on some empty cell,
    // so trying the origin that puts it there for every empty cell misses none.
    bool checkShapsIntoGame(const Shapes& s) const;
    // Colours the cells the shape covers at the origin; the caller has run the fit test.
    void place(const Shapes& s, int row, int column);
    // Finds every full row and column first, then empties them (a cell in both counts for both).
    ClearedLines clean_ranks();

    // Where a shape dropped with its panel's lower left corner at `panel` lands on the board whose
    // lower left corner is at `board` (both in the same units): the board cell whose centre
    // catches the centre of the shape's first cell gives the origin. False when no cell catches
    // it or the shape would hang over the top or the right edge from there.
    static bool landing(const Shapes& s, int panelX, int panelY, int boardX, int boardY, BoardCell& origin);

    std::array<int8_t, kCells> cells{};
};

// Points of a placement: its cell count plus 5L(L + 1) for L cleared lines.
int placementPoints(int cellCount, int lines);
// Points of L lines cleared by a prop (no cell points).
int linePoints(int lines);
