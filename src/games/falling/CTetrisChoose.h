#pragma once
// Shown over a saved falling-blocks game on arrival: continue it (code 0) or start anew (code 1).
#include "games/common/CasualPopup.h"

class CTetrisChoose : public CasualPopup {
public:
    static constexpr const char* kLayout = "falling/CTetrisChoose.json";
    static CTetrisChoose* create(CasualPopupCallback callback);
    bool setup(CasualPopupCallback callback);
    // Back leaves for the hall; the saved game stays for the next visit.
    void answerBack() override;
};
