#pragma once
// The question before a new deal gives up a game in progress: 46 deals again, 45 (and the back
// key) keeps the game.
#include "challenge/BaseModelLayer.h"

class PlayUI;

class DarkNewDealLayer : public BaseModelLayer {
public:
    static DarkNewDealLayer* create(PlayUI* layer) { return createPanel<DarkNewDealLayer>(layer); }
    bool setup(PlayUI* layer);

protected:
    bool initPanel(qe::ui::Widget* root) override;
    PlayUI* dark = nullptr;
};
