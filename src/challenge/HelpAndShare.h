#pragma once
#include "challenge/BaseModelLayer.h"

class PlayUIWs;

// Screenshot sharing: renders the board into "share.jpg", then the framed picture into
// "shareRes.jpg", and offers two share buttons (16, 14) and a close button (17).
class HelpAndShare : public BaseModelLayer {
public:
    static HelpAndShare* create(const std::string& layout, PlayUIWs* layer) {
        return createPanel<HelpAndShare>(layout, layer);
    }
    bool setup(const std::string& layout, PlayUIWs* layer);
    void onExit() override;

protected:
    bool initPanel(qe::ui::Widget* root) override;
    void afterFirstShot();
    PlayUIWs* play = nullptr;
};
