#pragma once
// Small dark-chess boards written as text: four rows (row 0 first) of eight tokens. "." empty;
// K A B N R C P a red piece face up (king, advisor, bishop, knight, rook, cannon, pawn), lower
// case the black one; a leading "#" lays the piece face down ("#p"); "#" alone is a face-down red
// pawn.
#include <sstream>
#include <string>

#include "darkchess/logic/DarkBoard.h"
#include "darkchess/logic/DarkGame.h"

namespace darkchess::testing {

inline int codeOfLetter(char ch) {
    const std::string letters = "KABNRCP";
    const bool red = ch >= 'A' && ch <= 'Z';
    const size_t type = letters.find(char(red ? ch : ch - 'a' + 'A'));
    if (type == std::string::npos) return 0;
    return pieceCode(red ? kRed : kBlack, int(type));
}

inline DarkBoard boardOf(const char* r0, const char* r1, const char* r2, const char* r3) {
    DarkBoard b;
    const char* rows[] = {r0, r1, r2, r3};
    for (int r = 0; r < kRows; ++r) {
        std::istringstream in(rows[r]);
        std::string tok;
        for (int c = 0; c < kCols && in >> tok; ++c) {
            if (tok == ".") continue;
            const bool down = tok[0] == '#';
            const char letter = down ? (tok.size() > 1 ? tok[1] : 'P') : tok[0];
            b.place(cellAt(r, c), codeOfLetter(letter), !down);
        }
    }
    return b;
}

// A game with the colours decided on `b`: the player `playerColor`, `sdPlayer` to move (1 the
// player), `quiet` actions into a run without a capture or a turn-over.
inline DarkGame gameOn(const DarkBoard& b, int playerColor, int sdPlayer, int quiet = 0) {
    _st_anqi_play_info info;
    info.clockRunning = true;
    info.playerColor = playerColor;
    info.AIColor = otherColor(playerColor);
    info.sdPlayer = sdPlayer;
    _st_role_info_ red, black;
    red.roleKind = playerColor == kRed ? 1 : 0;
    black.roleKind = playerColor == kBlack ? 1 : 0;
    DarkGame g;
    g.restore(b, info, red, black, quiet);
    return g;
}

}  // namespace darkchess::testing
