#pragma once
// The result panel of a finished dark-chess game (the game-over panel in its dark mode): home
// (65), play again (66: a new deal and an interstitial), share (773), comment (1000); the time
// and the step count. Next (129) is never offered.
#include "challenge/GameOverLayer.h"

class PlayUI;

class AnqiGameOverLayer : public GameOverLayer {
public:
    // result 1 won, 0 lost, 2 drawn.
    static AnqiGameOverLayer* create(const std::string& layout, PlayUI* layer, int result);

protected:
    bool initPanel(qe::ui::Widget* root) override;
    bool onBackKey() override;
    PlayUI* dark = nullptr;
};
