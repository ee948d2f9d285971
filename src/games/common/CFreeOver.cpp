#include "games/common/CFreeOver.h"

#include <mutex>

#include "app/AppLang.h"
#include "challenge/GameReputationLayer.h"
#include "common/PubUtil.h"
#include "economy/MyUserHelper.h"
#include "economy/ShareReward.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/platform/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "games/common/CasualNav.h"
#include "games/common/CasualPopupTags.h"
#include "games/hall/logic/BeatenShare.h"
#include "host/Kestrin.h"
#include "net/NetOper.h"

using namespace qe;

namespace {
constexpr float kBadgeCheckSeconds = 0.5f;
}

CFreeOver* CFreeOver::create(int score, int rewardGold, CasualPopupCallback callback, bool newBest) {
    return createPanel<CFreeOver>(score, rewardGold, std::move(callback), newBest);
}

bool CFreeOver::setup(int score, int rewardGold, CasualPopupCallback callback, bool newBest) {
    if (!initPopup(kLayout)) return false;
    score_ = score;
    newBest_ = newBest;
    setCallbackFunc(std::move(callback));
    using namespace free_over_tags;
    setWidgetText(kScore, PUB_strformat("%d", score));
    setWidgetText(kRewardGold,
                  rewardGold > 0 ? PUB_strformat(Ln_RewardGold, rewardGold) : std::string(Ln_NoRewardGold));
    setWidgetText(kBeatenShare, "---");
    if (ui::Widget* cue = widget(kNewBest)) {
        cue->setVisible(newBest);
        if (newBest) {
            setWidgetText(kNewBest, Ln_NewBest);
            const float base = cue->getScale();
            cue->runAction(RepeatForever::create(
                Sequence::create(ScaleTo::create(0.5f, base * 1.15f), ScaleTo::create(0.5f, base), nullptr)));
        }
    }
    refreshShareBadge();
    wireButton(kPlayAgain, [this] { finish(casual_codes::kPlayAgain); });
    wireButton(kHall, [] { casual::goHall(); });
    wireButton(kShare, [this] { casual::shareGame(score_); });
    wireButton(kRanking, [] { casual::openRanking(); });
    wireButton(kRate, [] { kestrin::common::showComment(); });

    // The panel slides in from above the screen.
    if (ui::Widget* root = getRoot()) {
        Vec2 home = root->getPosition();
        root->setPosition(home + Vec2{0, 1280.f});
        root->runAction(Sequence::create(EaseOut::create(MoveTo::create(kSlideSeconds, home), 2.f),
                                         CallFunc::create([this] { afterSlide(); }), nullptr));
    }
    scheduleUpdate();
    return true;
}

void CFreeOver::answerBack() {
    if (isFinished()) return;
    close();
    casual::goHall();
}

void CFreeOver::afterSlide() {
    // The rate-app dialog first; the interstitial only when it shows nothing.
    if (!custom_ld::GameReputationLayer::showReputationDialog(this, 3, 3)) KestrinAd::showInterstitial(1);
}

void CFreeOver::refreshShareBadge() {
    // Badged only while a share still pays today's reward (and the host allows the rewards).
    const bool badged = ns_common::MyUserHelper::needShowReputation() && !kestrin::common::isRewardShare(86400);
    auto* share = dynamic_cast<ui::Button*>(widget(free_over_tags::kShare));
    if (!share || (badgeDrawn_ && badged == shareBadged_)) return;
    shareBadged_ = badged;
    badgeDrawn_ = true;
    const char* picture = badged ? kShareBadged : kSharePlain;
    share->loadTextures(picture, picture, picture);
}

void CFreeOver::update(float dt) {
    // A share from this panel pays the reward: the badge goes once it is paid.
    badgeClock_ += dt;
    if (badgeClock_ >= kBadgeCheckSeconds) {
        badgeClock_ = 0.f;
        refreshShareBadge();
    }
    if (!polling_) return;
    CNetOper* net = CNetOper::GetInstance();
    int percent = 0;
    {
        std::lock_guard<std::mutex> lock(net->m_resultLock);
        if (net->m_lstScoreRank.empty()) return;
        percent = beatenPercent(net->m_lstScoreRank.front().counts);
        net->m_lstScoreRank.clear();
    }
    polling_ = false;
    setWidgetText(free_over_tags::kBeatenShare, PUB_strformat("%d%%", percent));
}
