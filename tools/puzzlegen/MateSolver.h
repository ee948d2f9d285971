#pragma once
// A forced-mate prover for xiangqi problems in which the attacker checks on every move: the
// attacker (the side to move at the root) tries every checking move, the defender every legal
// reply, and a position counts as won when the defender has no legal move. Such a proof is a
// proof of a forced mate against every defence; restricting the attacker to checks keeps trees
// of about twenty plies tractable. Results are cached by position and remaining moves in a
// fixed table, so the search allocates nothing once constructed.
#include <cstdint>
#include <vector>

#include "rules/PositionStructMD.h"

namespace puzzlegen {

class MateSolver {
public:
    // Table of 2^tableBits entries.
    explicit MateSolver(int tableBits = 20);

    // The least n <= maxMoves with a mate in n attacker moves (all checks); 0 when there is none
    // within maxMoves, -1 when the node budget ran out first. pos is restored on return.
    int solve(PositionStructMD& pos, int maxMoves, uint64_t nodeLimit = UINT64_MAX);
    // Whether the side to move mates in at most n moves giving check every move.
    bool mateIn(PositionStructMD& pos, int n);
    // Defender to move: true when every legal reply (none at all included) leaves the attacker
    // a mate in at most n further moves. Any position, in check or not.
    bool defenceLoses(PositionStructMD& pos, int n);
    // An attacker move that keeps a mate in at most n (0 when there is none). With several,
    // the one leading to the shortest mate, the first in generation order among equals.
    int winningMove(PositionStructMD& pos, int n);
    // Main line of a mate in n: the attacker's shortest win, the defender's longest resistance
    // (the first in generation order among equals), down to the mate.
    std::vector<int> principalVariation(PositionStructMD& pos, int n);

    // With checksOnly false the attacker may also play quiet moves: a full-width proof, for
    // the lone attackers that cannot mate by checks alone. Changing it clears the table.
    void setChecksOnly(bool on) {
        if (on != checksOnly_) clear();
        checksOnly_ = on;
    }
    bool checksOnly() const { return checksOnly_; }

    uint64_t nodes() const { return nodes_; }
    bool aborted() const { return aborted_; }
    void clear();

private:
    struct Entry {
        uint32_t lock0 = 0, lock1 = 0;
        int8_t win = 127;  // least n known to win (mate in <= n)
        int8_t fail = -1;  // greatest n known to fail
    };
    bool attack(PositionStructMD& pos, int n);
    bool defend(PositionStructMD& pos, int n);
    Entry& slot(const PositionStructMD& pos);
    bool budgetLeft() {
        if (++nodes_ > limit_) aborted_ = true;
        return !aborted_;
    }

    std::vector<Entry> table_;
    uint32_t mask_;
    uint64_t nodes_ = 0;
    uint64_t limit_ = UINT64_MAX;
    bool aborted_ = false;
    bool checksOnly_ = true;
};

// Legal moves of the side to move (pseudo-legal moves that do not leave its king attacked).
int legalMoves(PositionStructMD& pos, int* out);
// Whether the side to move has any legal move.
bool hasLegalMove(PositionStructMD& pos);

}  // namespace puzzlegen
