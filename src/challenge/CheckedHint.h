#pragma once
#include "challenge/BaseModelLayer.h"
#include "challenge/CheckedHintTags.h"

// A check warning panel with one close button.
class CheckedHint : public BaseModelLayer {
public:
    static CheckedHint* create(const std::string& layout, qe::Node* layer) {
        return createPanel<CheckedHint>(layout, layer);
    }
    bool setup(const std::string& layout, qe::Node* layer) { return initBase(layout, layer, 0); }

protected:
    bool initPanel(qe::ui::Widget*) override {
        closesOnBack = true;
        wireButton(checkedhint_tags::kClose, [this] { closeNextFrame(); });
        return true;
    }
};
