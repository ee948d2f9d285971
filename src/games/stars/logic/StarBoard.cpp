#include "games/stars/logic/StarBoard.h"

#include <charconv>

void StarBoard::clear() {
    cells_.fill(kEmpty);
    counts_.fill(0);
}

void StarBoard::set(int cell, int8_t colour) {
    if (cells_[cell] != kEmpty) --counts_[cells_[cell]];
    cells_[cell] = colour;
    if (colour != kEmpty) ++counts_[colour];
}

int StarBoard::count() const {
    int n = 0;
    for (int c : counts_) n += c;
    return n;
}

void StarBoard::fillRandom(const StarRandom& random) {
    clear();
    for (int column = 0; column < kColumns; ++column)
        for (int row = 0; row < kRows; ++row) set(cellOf(column, row), int8_t(random(0, kColours - 1)));
}

void StarBoard::group(int cell, Cells& out) const {
    out.clear();
    int8_t colour = cells_[cell];
    if (colour == kEmpty) return;
    std::array<bool, kCells> seen{};
    seen[cell] = true;
    out.push(uint8_t(cell));
    for (int head = 0; head < out.size; ++head) {
        int c = out[head], column = columnOf(c), row = rowOf(c);
        const int next[4][2] = {{column, row + 1}, {column, row - 1}, {column - 1, row}, {column + 1, row}};
        for (const auto& n : next) {
            if (n[0] < 0 || n[0] >= kColumns || n[1] < 0 || n[1] >= kRows) continue;
            int nc = cellOf(n[0], n[1]);
            if (seen[nc] || cells_[nc] != colour) continue;
            seen[nc] = true;
            out.push(uint8_t(nc));
        }
    }
}

void StarBoard::remove(const Cells& cells) {
    for (uint8_t c : cells) set(c, kEmpty);
}

void StarBoard::fall(Moves& moves) {
    moves.clear();
    for (int column = 0; column < kColumns; ++column) {
        int to = 0;
        for (int row = 0; row < kRows; ++row) {
            int from = cellOf(column, row);
            if (cells_[from] == kEmpty) continue;
            int dest = cellOf(column, to++);
            if (dest == from) continue;
            cells_[dest] = cells_[from];
            cells_[from] = kEmpty;
            moves.push({uint8_t(from), uint8_t(dest)});
        }
    }
}

void StarBoard::closeColumns(Moves& moves) {
    moves.clear();
    int to = 0;
    for (int column = 0; column < kColumns; ++column) {
        if (cells_[cellOf(column, 0)] == kEmpty) continue;
        if (column != to) {
            for (int row = 0; row < kRows; ++row) {
                int from = cellOf(column, row), dest = cellOf(to, row);
                if (cells_[from] == kEmpty) continue;
                cells_[dest] = cells_[from];
                cells_[from] = kEmpty;
                moves.push({uint8_t(from), uint8_t(dest)});
            }
        }
        ++to;
    }
}

bool StarBoard::hasMove() const {
    for (int column = 0; column < kColumns; ++column)
        for (int row = 0; row < kRows; ++row) {
            int8_t colour = at(column, row);
            if (colour == kEmpty) continue;
            if (row + 1 < kRows && at(column, row + 1) == colour) return true;
            if (column + 1 < kColumns && at(column + 1, row) == colour) return true;
        }
    return false;
}

std::string StarBoard::toText() const {
    std::string text;
    text.reserve(kCells * 3);
    for (int i = 0; i < kCells; ++i) {
        if (i) text += ',';
        text += std::to_string(int(cells_[i]));
    }
    return text;
}

bool StarBoard::fromText(const std::string& text) {
    std::array<int8_t, kCells> parsed{};
    const char* p = text.data();
    const char* end = p + text.size();
    for (int i = 0; i < kCells; ++i) {
        if (i) {
            if (p == end || *p != ',') return false;
            ++p;
        }
        int value = 0;
        auto [next, ec] = std::from_chars(p, end, value);
        if (ec != std::errc() || value < -1 || value >= kColours) return false;
        parsed[i] = int8_t(value);
        p = next;
    }
    if (p != end) return false;
    clear();
    for (int i = 0; i < kCells; ++i) set(i, parsed[i]);
    return true;
}

bool StarBoard::isSettled() const {
    bool emptyColumnSeen = false;
    for (int column = 0; column < kColumns; ++column) {
        bool gap = false;
        for (int row = 0; row < kRows; ++row) {
            bool star = at(column, row) != kEmpty;
            if (star && gap) return false;
            if (!star) gap = true;
        }
        bool empty = at(column, 0) == kEmpty;
        if (!empty && emptyColumnSeen) return false;
        if (empty) emptyColumnSeen = true;
    }
    return true;
}

int StarBoard::majorityColour() const {
    int best = -1;
    for (int c = 0; c < kColours; ++c)
        if (counts_[c] > 0 && (best < 0 || counts_[c] > counts_[best])) best = c;
    return best;
}

void StarBoard::convertRandom(int colour, int times, const StarRandom& random, Cells& changed) {
    changed.clear();
    for (int k = 0; k < times; ++k) {
        // A board with no star of another colour left has nothing more to give.
        if (count() - counts_[colour] <= 0) return;
        int cell;
        do cell = random(0, kCells - 1);
        while (cells_[cell] == kEmpty || cells_[cell] == colour);
        set(cell, int8_t(colour));
        changed.push(uint8_t(cell));
    }
}

bool StarBoard::reform(const StarRandom& random, FixedList<StarMove, kCells>& swaps) {
    swaps.clear();
    int pairable[kColours], n = 0;
    for (int c = 0; c < kColours; ++c)
        if (counts_[c] >= 2) pairable[n++] = c;
    if (n == 0) return false;
    Cells stars;
    for (int i = 0; i < kCells; ++i)
        if (cells_[i] != kEmpty) stars.push(uint8_t(i));
    int total = stars.size;
    int colour = -1;
    for (int tries = 0; tries < 20 && colour < 0; ++tries) {
        int c = random(0, kColours - 1);
        if (counts_[c] >= 2) colour = c;
    }
    if (colour < 0) colour = pairable[n - 1];
    for (int k = 0; k <= total - 2; ++k) {
        int d;
        if (k < 2) {
            d = k;
            while (cells_[stars[d]] != colour) ++d;
        } else {
            d = k == total - 2 ? total - 1 : random(k + 1, total - 1);
        }
        int a = stars[k], b = stars[d];
        int8_t ca = cells_[a], cb = cells_[b];
        cells_[a] = cb;
        cells_[b] = ca;
        swaps.push({uint8_t(a), uint8_t(b)});
    }
    return true;
}
