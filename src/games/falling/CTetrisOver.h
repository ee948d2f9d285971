#pragma once
// Falling blocks' game-over panel: the casual games' panel (final score, gold won, the share of
// players beaten once the ranking answers; play again answers code 1), named for the back key.
// Its share button is badged while a share still earns the daily gold, its rating button exists
// only where the host allows rating, and it offers the follow-us page and the game centre.
#include "games/common/CFreeOver.h"
#include "games/falling/TetrisTags.h"

class CTetrisOver : public CFreeOver {
public:
    static CTetrisOver* create(int score, int gold, CasualPopupCallback callback) {
        return createPanel<CTetrisOver>(score, gold, std::move(callback));
    }
    bool setup(int score, int gold, CasualPopupCallback callback);
};
