#pragma once
#include "challenge/ChallengeModel.h"

// The catalogue page of the killer laws, grouped by the attacking material.
class KillAllLawer : public ChallengeModel {
public:
    static KillAllLawer* create(const std::string& layout, qe::Node* parent) {
        return createPanel<KillAllLawer>(layout, parent);
    }
    bool setup(const std::string& layout, qe::Node* parent) { return initBase(layout, parent, 0); }
    using ChallengeModel::initElement;
    void initElement() override;
    void clickItem(qe::ui::Widget* tile) override;
    // The puzzle after flatIndex (updated) for the result panel's Next; "" when the rating
    // dialog opened over layer instead.
    static std::string getNextDataFileSrc(qe::Node* layer, int& flatIndex) {
        return nextDataFileSrc(0, layer, flatIndex);
    }
};
