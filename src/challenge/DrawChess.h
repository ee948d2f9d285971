#pragma once
#include "challenge/BaseModelLayer.h"

class PlayUIWs;

// The draw offer after a threefold repetition: 45 declines, 46 ends the game as a draw.
class DrawChess : public BaseModelLayer {
public:
    static DrawChess* create(const std::string& layout, PlayUIWs* layer) {
        return createPanel<DrawChess>(layout, layer);
    }
    bool setup(const std::string& layout, PlayUIWs* layer);

protected:
    bool initPanel(qe::ui::Widget* root) override;
    PlayUIWs* play = nullptr;
};
