#pragma once
// The earn-gold page: share (opens the share page), rate (the store's rating page, until the
// rating reward is settled), display name and referee (once each, through the input box), and the
// coin games. A finished entry shows its check mark; the gold shown follows the balance.
#include "earn/EarnPage.h"

namespace ns_common {

class CGainCoinLayer : public EarnPage {
public:
    static CGainCoinLayer* create();
    bool setup();
    void HandleEntry(int tag);
    // Check marks, which entries act, the gold.
    void refresh();
    void onEnter() override;

private:
    void askName();
    void askReferee();
};

class CGainCoinScene {
public:
    // Pushes the page in its own scene.
    static bool open();
};

}  // namespace ns_common
