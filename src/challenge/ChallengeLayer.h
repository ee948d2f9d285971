#pragma once
#include "challenge/BaseModelLayer.h"

// The catalogue chooser over the start menu: killer laws, road chess or famous games. Each
// button opens its page over the chooser, named after the page so the back key can close it.
class ChallengeLayer : public BaseModelLayer {
public:
    static ChallengeLayer* create(const std::string& layout, qe::Node* parent) {
        return createPanel<ChallengeLayer>(layout, parent);
    }
    bool setup(const std::string& layout, qe::Node* parent) { return initBase(layout, parent, 0); }
    // Opens the page of catalogue `model` (0..2); null when it is already open or fails.
    qe::Node* openPage(int model);

protected:
    bool initPanel(qe::ui::Widget* root) override;
};
