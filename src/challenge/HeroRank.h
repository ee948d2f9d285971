#pragma once
#include "challenge/BaseModelLayer.h"

namespace qe::ui {
class ListView;
}

// The win/loss statistics: a list of 12 rows (the total, then the 11 rows of "herorank.dat"),
// each with wins, losses, draws and the win rate in the picture font "herorank/number.png".
class HeroRank : public BaseModelLayer {
public:
    static HeroRank* create(const std::string& layout, qe::Node* layer) { return createPanel<HeroRank>(layout, layer); }
    bool setup(const std::string& layout, qe::Node* layer) { return initBase(layout, layer, 0); }
    int getSumWin() const { return sumWin; }
    // wins / (wins + losses + draws) x 100, truncated; 0 without games.
    static int winRate(int wins, int losses, int draws);

protected:
    bool initPanel(qe::ui::Widget* root) override;
    void wireSlider(qe::ui::ListView* list);
    int sumWin = 0;
};
