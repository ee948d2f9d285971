#pragma once
#include "challenge/ChallengeModel.h"

// The catalogue page of the road chess: 99 numbered street-corner problems.
class RoadChess : public ChallengeModel {
public:
    static RoadChess* create(const std::string& layout, qe::Node* parent) {
        return createPanel<RoadChess>(layout, parent);
    }
    bool setup(const std::string& layout, qe::Node* parent) { return initBase(layout, parent, 1); }
    using ChallengeModel::initElement;
    void initElement() override;
    void clickItem(qe::ui::Widget* tile) override;
    // The puzzle after flatIndex (updated) for the result panel's Next; "" when the rating
    // dialog opened over layer instead.
    static std::string getNextDataFileSrc(qe::Node* layer, int& flatIndex) {
        return nextDataFileSrc(1, layer, flatIndex);
    }
};
