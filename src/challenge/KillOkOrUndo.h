#pragma once
#include "challenge/BaseModelLayer.h"

class PlayUIWs;

// After a mate: 10 accepts the result, 12 takes the last two plies back.
class KillOkOrUndo : public BaseModelLayer {
public:
    static KillOkOrUndo* create(const std::string& layout, PlayUIWs* layer) {
        return createPanel<KillOkOrUndo>(layout, layer);
    }
    bool setup(const std::string& layout, PlayUIWs* layer);
    // The result to confirm; 1 (the human won) offers only the accept button.
    void setBtn(int result);

protected:
    bool initPanel(qe::ui::Widget* root) override;
    PlayUIWs* play = nullptr;
    int result = 0;
    bool done = false;
};
