#pragma once
#include "challenge/ChallengeModel.h"

// The catalogue page of the famous games: 51 named problems.
class FamouseChess : public ChallengeModel {
public:
    static FamouseChess* create(const std::string& layout, qe::Node* parent) {
        return createPanel<FamouseChess>(layout, parent);
    }
    bool setup(const std::string& layout, qe::Node* parent) { return initBase(layout, parent, 2); }
    using ChallengeModel::initElement;
    void initElement() override;
    void clickItem(qe::ui::Widget* tile) override;
    // The puzzle after flatIndex (updated) for the result panel's Next; "" when the rating
    // dialog opened over layer instead.
    static std::string getNextDataFileSrc(qe::Node* layer, int& flatIndex) {
        return nextDataFileSrc(2, layer, flatIndex);
    }
    int getCount() const { return count; }

private:
    int count = 51;
};
