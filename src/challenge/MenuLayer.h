#pragma once
#include "challenge/BaseModelLayer.h"

class PlayUIWs;

// The in-game menu (panel 213): new game, start menu, close, swap sides, share, music, effects.
class MenuLayer : public BaseModelLayer {
public:
    static MenuLayer* create(const std::string& layout, PlayUIWs* layer) {
        return createPanel<MenuLayer>(layout, layer);
    }
    bool setup(const std::string& layout, PlayUIWs* layer);
    void onExit() override;
    void swapSides();

protected:
    bool initPanel(qe::ui::Widget* root) override;
    bool onBackKey() override;
    void showSides();
    void showSwitches();
    PlayUIWs* play = nullptr;
    int redKind = 1, blackKind = 0;
    bool swapped = false;
    bool handedOver = false;
};
