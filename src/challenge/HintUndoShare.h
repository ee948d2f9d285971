#pragma once
#include "challenge/BaseModelLayer.h"

class PlayUIWs;

// Offered when hints (kind 0) or undos (kind 1) run out: share buttons, one per platform.
class HintUndoShare : public BaseModelLayer {
public:
    static HintUndoShare* create(const std::string& layout, PlayUIWs* layer, int kind) {
        return createPanel<HintUndoShare>(layout, layer, kind);
    }
    bool setup(const std::string& layout, PlayUIWs* layer, int kind);

protected:
    bool initPanel(qe::ui::Widget* root) override;
    PlayUIWs* play = nullptr;
};
