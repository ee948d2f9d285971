#pragma once
// The computer side's choice of action: capture, flee, approach, turn over, random step, tried in
// this order, the first that acts wins. Every choice reads the board only; the caller applies it.
#include <vector>

#include "darkchess/logic/DarkAction.h"
#include "darkchess/logic/DarkBoard.h"

namespace darkchess {

class DarkRandom;

// A capture candidate: the acting piece's cell and its target's cell (-1 for none).
struct PieceStep {
    int from = -1;
    int to = -1;
    bool empty() const { return from < 0; }
};

class DarkAI {
public:
    DarkAI(const DarkBoard& board, int aiColor) : board(board), aiColor(aiColor) {}

    // AiThinkToMovePiece: the action for this turn; kNoStep when nothing at all can be done.
    DarkAction think(DarkRandom& rng) const;

    // The strategies, each kNone when it does not act.
    DarkAction findEat() const;
    DarkAction avoidEated() const;
    DarkAction findMoveToEat() const;
    DarkAction flipChessAI(DarkRandom& rng) const;
    DarkAction randomToMove(DarkRandom& rng) const;

    // Face-up pieces of a colour, cells 0 to 31 in order.
    std::vector<int> faceUpList(int color) const;
    // findRoleEat: the best capture for a list of pieces.
    PieceStep findRoleEat(const std::vector<int>& list) const;
    // findRoleMoveToEat: the piece and the target it should walk toward.
    PieceStep findRoleMoveToEat(const std::vector<int>& list) const;

private:
    const DarkBoard& board;
    int aiColor;
};

}  // namespace darkchess
