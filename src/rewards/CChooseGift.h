#pragma once
// The chooser of the coin games: the lucky dial, the slot machine, or close (which leaves the
// coin-game scene). The games open over it with the player's gold.
#include "games/common/CasualPopup.h"

namespace ns_common {

class CChooseGift : public CasualPopup {
public:
    static constexpr const char* kLayout = "rewards/CChooseGift.json";

    static CChooseGift* create();
    bool setup();
    // 0 closes the chooser and leaves the scene; 1 opens the lucky dial, 2 the slot machine.
    void HandleItem(int choice);
    // The open game, or null.
    qe::Node* openGame() const;
    // The back key: closes the open game, else leaves.
    void onBackKey();
};

}  // namespace ns_common
