#pragma once
// The casual games' game-over panel: the final score (with a "new best" cue when it is the
// game's best), the gold it earned and, once the ranking server answers, the share of players
// this score beat. Play again (code 1), the hall, sharing (its button badged while a share still
// earns today's gold), the ranking screen and the rating page.
#include "games/common/CasualPopup.h"

class CFreeOver : public CasualPopup {
public:
    static constexpr const char* kLayout = "casual/CFreeOver.json";
    static constexpr float kSlideSeconds = 1.0f;

    static constexpr const char* kShareBadged = "common/ico_share1.png";  // a share would earn gold
    static constexpr const char* kSharePlain = "common/ico_share.png";

    static CFreeOver* create(int score, int rewardGold, CasualPopupCallback callback, bool newBest = false);
    bool setup(int score, int rewardGold, CasualPopupCallback callback, bool newBest = false);
    // Whether a final score earns the cue: above 0 and not below the game's best (which already
    // counts this game).
    static bool isNewBest(int score, int best) { return score > 0 && score >= best; }
    void update(float dt) override;
    // Back leaves for the hall, as the hall button does: the game is over and paid, and
    // closing the panel alone would leave a finished board that takes no move.
    void answerBack() override;

    int getScore() const { return score_; }
    bool showsNewBest() const { return newBest_; }
    bool shareBadged() const { return shareBadged_; }
    bool hasRankAnswer() const { return !polling_; }

private:
    void afterSlide();
    void refreshShareBadge();

    int score_ = 0;
    bool newBest_ = false;
    bool shareBadged_ = false;
    bool badgeDrawn_ = false;
    float badgeClock_ = 0.f;
    bool polling_ = true;
};
