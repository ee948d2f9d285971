#pragma once
// The master strength's evaluation: the position's running piece-square sums plus the terms a
// deeper search can use (mobility of the long-range pieces and the horses, king safety, open
// files, pawns across the river), from the side to move's point of view, on the rules' score
// scale (a rook is about 200). Reads the board only; no allocation.
class PositionStruct;

namespace master {

// Weights of the terms beyond the piece-square sums, kept together so a tuner can set them. They
// start at zero: set by hand (rook 2, horse 5, cannon 1 per square; open file 12; hollow cannon
// 45; attacker 14; missing guard 10; pawn near the palace 8) they lost 14 points of score
// against fairy-stockfish at 100 ms a move over 32 games each, so they wait for tuned values.
struct EvalWeights {
    int rookMobility = 0;    // per square a rook reaches
    int knightMobility = 0;  // per square a horse reaches (blocked legs count against it)
    int cannonMobility = 0;  // per quiet square a cannon reaches
    int rookOpenFile = 0;    // no pawn of either side on the rook's file
    int hollowCannon = 0;    // a cannon facing the enemy general with nothing between
    int palaceAttacker = 0;  // each enemy rook, horse or cannon across the river
    int missingGuard = 0;    // each missing advisor or bishop, times the enemy attackers
    int pawnNearPalace = 0;  // each pawn that reached the enemy palace's ranks
    int tempo = 3;           // the side to move

    // Whether any term beyond the sums and the tempo counts (else the board is not scanned).
    bool anyTerm() const {
        return (rookMobility | knightMobility | cannonMobility | rookOpenFile | hollowCannon | palaceAttacker |
                missingGuard | pawnNearPalace) != 0;
    }
};

extern EvalWeights g_evalWeights;

// The weights by name, for engine options and the tuner: false for an unknown name.
bool setEvalWeight(const char* name, int value);
// Calls visit(name, value) for every weight, in declaration order.
template <typename Visit>
void forEachEvalWeight(Visit visit);

int evaluate(const PositionStruct& pos);

struct EvalWeightName {
    const char* name;
    int EvalWeights::*field;
};
inline constexpr EvalWeightName kEvalWeightNames[] = {
    {"RookMobility", &EvalWeights::rookMobility},
    {"KnightMobility", &EvalWeights::knightMobility},
    {"CannonMobility", &EvalWeights::cannonMobility},
    {"RookOpenFile", &EvalWeights::rookOpenFile},
    {"HollowCannon", &EvalWeights::hollowCannon},
    {"PalaceAttacker", &EvalWeights::palaceAttacker},
    {"MissingGuard", &EvalWeights::missingGuard},
    {"PawnNearPalace", &EvalWeights::pawnNearPalace},
    {"Tempo", &EvalWeights::tempo},
};

template <typename Visit>
void forEachEvalWeight(Visit visit) {
    for (const EvalWeightName& w : kEvalWeightNames) visit(w.name, g_evalWeights.*(w.field));
}

}  // namespace master
