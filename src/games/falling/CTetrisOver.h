#pragma once
// Falling blocks' game-over panel: the casual games' panel (final score, gold won, the share of
// players beaten once the ranking answers; play again answers code 1), named for the back key.
#include "games/common/CFreeOver.h"
#include "games/falling/TetrisTags.h"

class CTetrisOver : public CFreeOver {
public:
    static CTetrisOver* create(int score, int gold, CasualPopupCallback callback) {
        CTetrisOver* over = createPanel<CTetrisOver>(score, gold, std::move(callback));
        if (over) over->setName(tetris_tags::kOverName);
        return over;
    }
};
