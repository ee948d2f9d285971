#pragma once
#include "challenge/BaseModelLayer.h"
#include "challenge/ListSlider.h"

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
    // One row: its name picture and its wins, losses and draws (named as in HeroRankTags.h).
    static qe::ui::Widget* createRow(const char* picture, const int counts[3]);
    // The slider beside the list follows it every frame.
    void update(float dt) override;
    ListSlider sliderLink;
    int sumWin = 0;
};
