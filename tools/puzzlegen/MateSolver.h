#pragma once
// A forced-mate prover for xiangqi problems: the attacker (the side to move at the root) tries
// every legal move, quiet ones included, the defender every legal reply, and a position counts
// as won when the defender has no legal move (mated or stalemated: both lose). A position that
// repeats one since the last capture is decided as the rules core's repetition status scores
// it: the side that checked with every move of the cycle loses, any other repetition is no win
// for the attacker. Results are cached by position in a fixed table (not those that rest on a
// repetition reaching above the node, which depend on the path), and the search allocates
// nothing once constructed. `solve` deepens one attacker move at a time, so the first win it
// proves is the shortest one against every defence.
//
// Checks-only mode restricts the attacker to checking moves: much faster, and a mate it finds
// is a real forced mate, but it may miss a shorter quiet one (an upper bound, not the length).
#include <cstdint>
#include <vector>

#include "rules/PositionStructMD.h"

namespace puzzlegen {

class MateSolver {
public:
    // Table of 2^tableBits entries.
    explicit MateSolver(int tableBits = 20);

    // The least n <= maxMoves with a mate in n attacker moves; 0 when there is none within
    // maxMoves, -1 when the node budget ran out first. pos is restored on return.
    int solve(PositionStructMD& pos, int maxMoves, uint64_t nodeLimit = UINT64_MAX);
    // Whether the side to move mates in at most n moves.
    bool mateIn(PositionStructMD& pos, int n);
    // The same within a node budget: 1 a mate in at most n, 0 none, -1 the budget ran out. No
    // deepening: a mate is found without first proving that no shorter one exists.
    int mateWithin(PositionStructMD& pos, int n, uint64_t nodeLimit);
    // Defender to move: true when every legal reply (none at all included) leaves the attacker
    // a mate in at most n further moves. Any position, in check or not.
    bool defenceLoses(PositionStructMD& pos, int n);
    // An attacker move that keeps a mate in at most n (0 when there is none). With several,
    // the one leading to the shortest mate; checks before quiet moves, then generation order.
    int winningMove(PositionStructMD& pos, int n);
    // Main line of a mate in n: the attacker's shortest win, the defender's longest resistance
    // (the first in generation order among equals), down to the mate.
    std::vector<int> principalVariation(PositionStructMD& pos, int n);

    // Changing the mode clears the table (its results hold for one mode only).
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
        int8_t win = 127;    // least n known to win (attacker: mate in <= n; defender: loses to it)
        int8_t fail = -1;    // greatest n known to fail
        uint16_t move = 0;   // defender: the reply that last refuted; attacker: the last win
        uint32_t stamp = 0;  // the clear() it belongs to: older entries count as empty
    };
    static constexpr int kMaxPly = 32;

    void begin(const PositionStructMD& pos, int attacker, uint64_t nodeLimit);
    int repetition(const PositionStructMD& pos, bool defenderToMove);
    // Runs one node's search with its own repetition floor, then hands the floor up.
    template <typename Search>
    bool keepingFloor(Search search) {
        const int above = repFloor_;
        repFloor_ = INT32_MAX;
        const bool result = search();
        repFloor_ = repFloor_ < above ? repFloor_ : above;
        return result;
    }
    bool attack(PositionStructMD& pos, int n, int ply);
    bool attackHere(PositionStructMD& pos, int n, int ply);
    bool defend(PositionStructMD& pos, int n, int ply);
    bool defendHere(PositionStructMD& pos, int n, int ply);
    bool mateInOne(PositionStructMD& pos);
    // The entry of pos for the current attacker. What is known about a position depends on who
    // attacks in it (black to move is a defence when red mates, an attack when black threatens),
    // so the attacker is part of the key.
    Entry& slot(const PositionStructMD& pos);
    bool budgetLeft() {
        if (++nodes_ > limit_) aborted_ = true;
        return !aborted_;
    }

    std::vector<Entry> table_;
    uint32_t mask_;
    uint32_t stamp_ = 1;
    uint32_t attackerSalt_ = 0;
    int rootMoveNum_ = 1;
    // The lowest ply (from the root) of a repeated position the current subtree relied on.
    int repFloor_ = 0;
    uint64_t nodes_ = 0;
    uint64_t limit_ = UINT64_MAX;
    bool aborted_ = false;
    bool checksOnly_ = false;
    // Per ply: the defender's last refutation, tried first by its siblings.
    uint16_t killer_[kMaxPly] = {};
};

// Legal moves of the side to move (pseudo-legal moves that do not leave its king attacked).
int legalMoves(PositionStructMD& pos, int* out);
// Whether the side to move has any legal move.
bool hasLegalMove(PositionStructMD& pos);

}  // namespace puzzlegen
