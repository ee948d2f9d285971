#pragma once
// The props' confirmations of block placing: a title, what the prop does and the player's gold;
// confirm answers the prop's code, close answers nothing.
#include "games/common/CasualPopup.h"

class CFreePropPopup : public CasualPopup {
public:
    static constexpr const char* kLayout = "blocks/CFreeProp.json";
    bool setup(const char* title, const char* content, int confirmCode, CasualPopupCallback callback);
};

// New shapes for 100 gold (code 2).
class CFreePropRefresh : public CFreePropPopup {
public:
    static CFreePropRefresh* create(CasualPopupCallback callback);
};

// Add a cell for 100 gold (code 3); `limited`: the text names the three uses a game.
class CFreeAddCell : public CFreePropPopup {
public:
    static CFreeAddCell* create(CasualPopupCallback callback, bool limited = true);
};

// Remove a cell for 100 gold (code 4); `limited` as above.
class CFreeDelCell : public CFreePropPopup {
public:
    static CFreeDelCell* create(CasualPopupCallback callback, bool limited = true);
};
