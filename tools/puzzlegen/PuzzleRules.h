#pragma once
// What makes a board a shippable puzzle, shared by the generator and the test that checks every
// shipped file: a legal position with red to move, the attacking material its tile promises,
// the shortest forced mate within the catalogue's bounds, no cheap capture that finishes it,
// and no twin (the same board or its mirror) elsewhere in the catalogues.
#include <array>
#include <cstdint>
#include <string>

#include "MateSolver.h"
#include "rules/PositionStructMD.h"

namespace puzzlegen {

using Board = std::array<uint8_t, 256>;

// Red's attacking pieces; kings, advisors and bishops are not counted.
struct Material {
    int knights = 0, rooks = 0, cannons = 0, pawns = 0;
    bool operator==(const Material&) const = default;
};
// The material a killer-law group name promises (单兵 one pawn, 车双炮 a rook and two cannons).
Material materialOfName(const std::string& groupName);
// Red's attacking material on the board.
Material redAttackers(const Board& board);
std::string materialText(const Material& m);

// Mate bounds (attacker moves) by catalogue.
struct MateBounds {
    int least, most;
};
MateBounds mateBounds(int model);

// Legal with red to move: one king each in its palace, no more pieces of a kind than a side
// owns, every piece on a point it can reach, neither king attacked (facing kings included).
bool isLegalPuzzle(const Board& board, std::string* why);

void loadBoard(PositionStructMD& pos, const Board& board);
// The board and its left-right mirror give the same key: twins are one puzzle.
std::string canonicalKey(const Board& board);

// A capture on red's first move followed by a mate in at most two more moves (black defending
// at will, red free to play anything) is a finish the problem should not offer.
bool cheapCaptureFinish(PositionStructMD& pos, MateSolver& solver);
// Whether black, were it to move now, would mate at once: a quiet red move had better stop it.
bool blackThreatensMate(PositionStructMD& pos, MateSolver& solver);

// Every move of the line is legal from the board and it ends with black having no move.
bool lineMates(const Board& board, const std::vector<int>& line);

}  // namespace puzzlegen
