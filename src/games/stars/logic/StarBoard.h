#pragma once
// The 10 x 10 board of coloured stars: cells indexed row + column x 10 (column 0 at the left,
// row 0 at the bottom), a colour index 0..4 or kEmpty. Groups, removal, the fall, the closing
// of empty columns, the move check, the board text and the colour reshuffle. No allocation:
// every list is a fixed array.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

// A random integer in [lo, hi], both ends included.
using StarRandom = std::function<int(int lo, int hi)>;

template <class T, int N>
struct FixedList {
    std::array<T, N> items{};
    int size = 0;
    void clear() { size = 0; }
    void push(const T& v) { items[size++] = v; }
    const T& operator[](int i) const { return items[i]; }
    const T* begin() const { return items.data(); }
    const T* end() const { return items.data() + size; }
    bool empty() const { return size == 0; }
};

struct StarMove {
    uint8_t from, to;
};

class StarBoard {
public:
    static constexpr int kColumns = 10;
    static constexpr int kRows = 10;
    static constexpr int kCells = kColumns * kRows;
    static constexpr int kColours = 5;
    static constexpr int8_t kEmpty = -1;

    using Cells = FixedList<uint8_t, kCells>;
    using Moves = FixedList<StarMove, kCells>;

    static constexpr int cellOf(int column, int row) { return row + column * kRows; }
    static constexpr int columnOf(int cell) { return cell / kRows; }
    static constexpr int rowOf(int cell) { return cell % kRows; }

    StarBoard() { clear(); }
    void clear();
    int8_t at(int cell) const { return cells_[cell]; }
    int8_t at(int column, int row) const { return cells_[cellOf(column, row)]; }
    bool hasStar(int cell) const { return cells_[cell] != kEmpty; }
    void set(int cell, int8_t colour);
    int count() const;
    int count(int colour) const { return counts_[colour]; }
    bool isFull() const { return count() == kCells; }

    // Every cell a colour drawn from 0..kColours-1 (column by column, bottom to top).
    void fillRandom(const StarRandom& random);

    // The connected group of `cell`'s colour, in breadth-first discovery order from `cell`
    // (neighbours taken up, down, left, right). Empty for an empty cell.
    void group(int cell, Cells& out) const;
    void remove(const Cells& cells);
    // Stars drop onto the stars below them, column by column.
    void fall(Moves& moves);
    // Columns left empty close up to the left.
    void closeColumns(Moves& moves);
    // Some star has a neighbour of its colour.
    bool hasMove() const;

    // The cells joined by "," in index order, each the colour or -1.
    std::string toText() const;
    // False when the text is not exactly 100 entries of -1..4 (the board is then unchanged).
    bool fromText(const std::string& text);
    // Whether every star sits on a star or the floor and no empty column lies left of a star:
    // any board the game can reach looks like that.
    bool isSettled() const;

    // The colour with most stars (ties: the lowest index); -1 on an empty board.
    int majorityColour() const;
    // Up to `times` random stars of another colour become `colour`; the cells changed, in order.
    void convertRandom(int colour, int times, const StarRandom& random, Cells& changed);
    // Reshuffles the colours so that the first two stars in cell order (always neighbours) share
    // a colour; the swapped pairs in order (a == b: re-shown only). False (nothing changes) when
    // no colour has two stars.
    bool reform(const StarRandom& random, FixedList<StarMove, kCells>& swaps);

private:
    std::array<int8_t, kCells> cells_{};
    std::array<int, kColours> counts_{};
};
