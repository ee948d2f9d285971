#pragma once
// One thing a side does on its turn.
namespace darkchess {

struct DarkAction {
    enum Kind { kNone = 0, kFlip, kMove, kCapture, kNoStep };
    Kind kind = kNone;
    int from = -1;  // the acting piece (the turned cell for a flip)
    int to = -1;    // destination or captured piece's cell

    static DarkAction flip(int cell) { return {kFlip, cell, cell}; }
    static DarkAction move(int from, int to) { return {kMove, from, to}; }
    static DarkAction capture(int from, int to) { return {kCapture, from, to}; }
    bool operator==(const DarkAction&) const = default;
};

}  // namespace darkchess
