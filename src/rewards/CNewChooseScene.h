#pragma once
// The scene of the coin games: the start menu's background under the chooser. The start menu
// pushes it; closing the chooser (or the back key with no game open) pops it.
#include "engine/scene/Scene.h"

namespace ns_common {

class CChooseGift;

class CNewChooseScene : public qe::Scene {
public:
    static CNewChooseScene* create();
    bool init() override;
    // Pushes a new coin-game scene over the running one.
    static void open();
    CChooseGift* chooser() const { return chooser_; }

private:
    CChooseGift* chooser_ = nullptr;
};

}  // namespace ns_common
