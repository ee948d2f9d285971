#pragma once
// The 61-cell board: which cells hold a placed hexagon (and its colour), where a shape fits, and
// the 27 straight lines that are cleared when full. No allocation: fixed tables only.
#include <array>
#include <cstdint>

#include "games/hexagon/logic/HexGrid.h"
#include "games/hexagon/logic/HexShapes.h"

namespace hexgame {

inline constexpr int kLineCount = 27;

enum class LineDir : uint8_t { Row = 0, UpLeft = 1, UpRight = 2 };

struct BoardLine {
    LineDir dir = LineDir::Row;
    int length = 0;
    std::array<uint8_t, kBoardRows> cells{};  // board indices from the starting end
};

// The 9 rows, then the 9 up-left lines, then the 9 up-right lines, in the order they are examined.
const std::array<BoardLine, kLineCount>& boardLines();

struct ClearResult {
    int lines = 0;                              // full lines found
    int longest = 0;                            // cell count of the longest of them
    int points = 0;                             // placed cells + lines x (longest + 5 lines + 5)
    std::array<uint8_t, kLineCount> lineIds{};  // the full lines, first `lines` entries
    int clearedCount = 0;
    std::array<uint8_t, kBoardCells> cleared{};  // board indices emptied, first `clearedCount`
};

// Points for a placement of `placed` cells that fills `lines` lines, the longest of `longest`.
constexpr int clearPoints(int placed, int lines, int longest) { return placed + lines * (longest + 5 * lines + 5); }

class HexBoard {
public:
    bool occupied(int index) const { return colour_[index] != 0; }
    int colourAt(int index) const { return colour_[index]; }
    void place(int index, int colour) { colour_[index] = static_cast<uint8_t>(colour); }
    void empty(int index) { colour_[index] = 0; }
    void reset() { colour_.fill(0); }
    bool isEmpty() const;
    int occupiedCount() const;

    // The board cells the shape takes with its pattern origin on `anchor`, when all of them exist
    // and are empty; `out` gets them in the shape's cell order.
    bool fitsAt(const ShapeDef& shape, int anchor, std::array<int, kMaxShapeCells>* out = nullptr) const;
    // Whether the shape fits anywhere (anchors tried in row order).
    bool fitsAnywhere(const ShapeDef& shape) const;

    // Empties every full line (a cell on several full lines once) and scores the placement.
    ClearResult clearFullLines(int placedCells);

private:
    std::array<uint8_t, kBoardCells> colour_{};
};

}  // namespace hexgame
