#pragma once
// The score scale of a position for the side to move, beside the tables that make its values:
// the rules score repetitions on it, the search scores mates and draws on it.

constexpr int MATE_SCORE = 10000;  // mated at the root; a mate at ply d scores -(MATE_SCORE - d)
constexpr int WIN_SCORE = 9900;    // beyond this a forced mate was found
constexpr int BAN_SCORE = 9800;    // 9800..9900: kept in the table for the move only
constexpr int DRAW_SCORE = -20;    // a repetition nobody is to blame for, a shade worse than even
