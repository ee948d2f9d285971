#pragma once
// Text forms of positions and moves for tools and tests: standard xiangqi FEN (red in upper
// case at the bottom; K A B N R C P, with E for bishop and H for knight also read; side "w"/"b"),
// ICCS coordinates ("h2e2": files a..i from red's left, ranks 0..9 from red's side) and a board
// picture.
#include <cstdint>
#include <string>
#include <string_view>

#include "rules/PositionStructMD.h"

namespace rules {

struct FenBoard {
    uint8_t squares[256];  // piece code per square, 0 empty
    int side;              // 0 red, 1 black to move
};

// Parses and checks a FEN: the board field must describe 10 ranks of 9 files, each side exactly
// one king inside its palace, no more pieces of a kind than a side owns, and advisors, bishops
// and pawns only on points they can reach. The fields after the side are ignored. On failure
// returns false and says why in *error (may be null); out is then unspecified.
bool parseFen(std::string_view fen, FenBoard& out, std::string* error);
// Whether a piece of this code can ever stand on sq (advisors, bishops and kings on their
// points, pawns not behind their own river bank or off their files before crossing).
bool pointReachable(int pc, int sq);
// Loads a FEN into pos (ClearBoard, pieces, side, SetIrrev); pos is untouched on failure.
bool loadFen(PositionStructMD& pos, std::string_view fen, std::string* error);
// The board field plus side, followed by "- - 0 1".
std::string toFen(const PositionStruct& pos);
std::string toFen(const FenBoard& board);

// "h2e2" -> move, 0 if the text is not a pair of on-board coordinates.
int parseIccs(std::string_view text);
// Move -> "h2e2"; empty for a move with an off-board square.
std::string toIccs(int mv);

// Ten ranks top (black) to bottom, red upper case, '.' empty, with file letters and rank digits.
std::string boardText(const PositionStruct& pos);

constexpr const char* kStartFen = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1";

}  // namespace rules
