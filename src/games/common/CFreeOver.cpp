#include "games/common/CFreeOver.h"

#include <mutex>

#include "app/AppLang.h"
#include "challenge/GameReputationLayer.h"
#include "common/PubUtil.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/platform/Director.h"
#include "engine/ui/Widget.h"
#include "games/common/CasualNav.h"
#include "games/common/CasualPopupTags.h"
#include "games/hall/logic/BeatenShare.h"
#include "host/Kestrin.h"
#include "net/NetOper.h"

using namespace qe;

CFreeOver* CFreeOver::create(int score, int rewardGold, CasualPopupCallback callback) {
    return createPanel<CFreeOver>(score, rewardGold, std::move(callback));
}

bool CFreeOver::setup(int score, int rewardGold, CasualPopupCallback callback) {
    if (!initPopup(kLayout)) return false;
    score_ = score;
    setCallbackFunc(std::move(callback));
    using namespace free_over_tags;
    setWidgetText(kScore, PUB_strformat("%d", score));
    setWidgetText(kRewardGold,
                  rewardGold > 0 ? PUB_strformat(Ln_RewardGold, rewardGold) : std::string(Ln_NoRewardGold));
    setWidgetText(kBeatenShare, "---");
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

void CFreeOver::afterSlide() {
    // The rate-app dialog first; the interstitial only when it shows nothing.
    if (!custom_ld::GameReputationLayer::showReputationDialog(this, 3, 3)) KestrinAd::showInterstitial(1);
}

void CFreeOver::update(float) {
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
