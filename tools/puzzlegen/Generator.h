#pragma once
// Builds the puzzle of one catalogue slot from a seed: a random position of the slot's material,
// then small changes (a piece moved, a defender added or taken away) kept while they bring the
// proven mate length closer to the slot's target. Every candidate is judged by PuzzleRules with
// a fresh solver and a fixed node budget, so the same seed always gives the same puzzle and the
// checking test repeats the very same proof.
#include <cstdint>
#include <string>
#include <vector>

#include "MateSolver.h"
#include "PuzzleRules.h"

namespace puzzlegen {

struct Puzzle {
    int model = 0;
    int flatIndex = 0;
    std::string path;
    Board board{};
    int mateMoves = 0;
    uint64_t nodes = 0;     // solver nodes of the proof
    std::vector<int> line;  // main line, red first, ending in mate
};

// Node budget of one full-width proof (the shortest mate and that nothing shorter exists); the
// shipped puzzles all fit in it, bigger proofs are refused while climbing.
inline constexpr uint64_t kNodeBudget = 400000;
// Budget of one proof while climbing: a board kept fits it, so its final proof (kNodeBudget)
// is the same one.
inline constexpr uint64_t kClimbBudget = 200000;
// Budget of the quick look by checks alone that bounds the mate length before the full proof.
inline constexpr uint64_t kChecksBudget = 100000;
// Effort of one slot: climbs go on while the target is missed and the slot has spent fewer
// than kSlotNodesPerMove * target^2 solver nodes (at most kMaxRestarts climbs).
inline constexpr uint64_t kSlotNodesPerMove = 400000;
inline constexpr int kMaxRestarts = 400;
// A slot still without a valid puzzle may spend this many times its budget (at least 50 M nodes).
inline constexpr uint64_t kOverrun = 4;
// Solver table size of every proof (the node counts depend on it).
inline constexpr int kTableBits = 18;

// The mate length aimed at for a slot: short at the start of a catalogue, long at its end.
int targetMoves(int model, int flatIndex);

// Judges a board for a slot: legal, the slot's material, mate within the bounds, no cheap
// capture, black's counter-threat where the catalogue wants one. On success fills mateMoves
// (the shortest forced mate, proven full width), nodes (of that proof) and, with withLine, the
// main line. The solver is cleared first. maxMoves (0: the catalogue's bound) and a smaller
// budget make a cheap first look while searching; neither changes the proof of a mate that fits.
bool judge(Puzzle& p, MateSolver& solver, std::string* why, int maxMoves = 0, uint64_t budget = kNodeBudget,
           bool withLine = true);

// Within each killer-law group, and across each of the other catalogues, puts the puzzles in
// order of mate length, then proof size, so difficulty grows with the number; paths and flat
// indices move with their slots. Stable, so equal puzzles keep their order.
void orderByDifficulty(std::vector<Puzzle>& puzzles);

// Generates the slot's puzzle; `attempt` varies the seed when an earlier result was a twin.
Puzzle generate(int model, int flatIndex, uint64_t seed, int attempt, MateSolver& solver);

}  // namespace puzzlegen
