#pragma once
// The capture rules of dark chess and the questions the player's turn and the computer's planning
// ask of a board: neighbours, who may take whom, the cannon's jump, what could recapture, and
// whether a side has any action left.
#include "darkchess/logic/DarkBoard.h"

namespace darkchess {

// Orthogonal neighbours (isArroundPiece / isRightToMove).
bool isArroundPiece(int cellA, int cellB);
// Both codes red or both black.
bool isSameColor(int codeA, int codeB);

// Whether a piece of attackerType may take one of targetType by the table (the cannon takes any
// type, by jumping). The strict table is the computer's planning form: a king does not take a
// king, a rook does not take a rook.
bool canTypeTake(int attackerType, int targetType, bool strict);

// Pieces (face up or down) strictly between two cells of one row or column; -1 when the cells are
// not in line.
int piecesBetween(const DarkBoard& board, int from, int to);

// isBigerCanEat: the piece on `from` (face up) may capture the one on `to` (face up, the other
// colour): adjacent and allowed by the table, or for a cannon in line with exactly one piece
// between (never adjacent).
bool isBigerCanEat(const DarkBoard& board, int from, int to, bool strict = false);

// isEatedbyArround: whether a piece of `code`, standing on `dest` after moving there from `from`
// (whatever stood on dest being gone), could be taken by a face-up enemy on one of dest's four
// neighbours (normal table; a neighbouring cannon never can).
bool isEatedbyArround(const DarkBoard& board, int code, int from, int dest);

// A move to an empty neighbour, a capture or a turn-over is open to `color`.
bool hasAnyAction(const DarkBoard& board, int color);

// The game's end by pieces: when nothing is face down and one side has no piece left, the colour
// of the other side; otherwise -1.
int winnerByPieces(const DarkBoard& board);

}  // namespace darkchess
