#pragma once
// The casual games' game-over panel: the final score, the gold it earned and, once the ranking
// server answers, the share of players this score beat. Play again (code 1), the hall, sharing,
// the ranking screen and the rating page.
#include "games/common/CasualPopup.h"

class CFreeOver : public CasualPopup {
public:
    static constexpr const char* kLayout = "casual/CFreeOver.json";
    static constexpr float kSlideSeconds = 1.0f;

    static CFreeOver* create(int score, int rewardGold, CasualPopupCallback callback);
    bool setup(int score, int rewardGold, CasualPopupCallback callback);
    void update(float dt) override;

    int getScore() const { return score_; }
    bool hasRankAnswer() const { return !polling_; }

private:
    void afterSlide();

    int score_ = 0;
    bool polling_ = true;
};
