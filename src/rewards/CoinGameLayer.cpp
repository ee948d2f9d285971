#include "rewards/CoinGameLayer.h"

#include "app/AppLang.h"
#include "common/PubUtil.h"
#include "engine/core/Clock.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/platform/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Widget.h"
#include "rewards/CCoinShowResult.h"
#include "rewards/CoinGameTags.h"

using namespace qe;

namespace ns_common {

namespace {

const char* badgePicture(CoinBadge badge) {
    switch (badge) {
        case CoinBadge::FreePlay: return "LuckyDial/showinfo1.png";
        case CoinBadge::Price: return "LuckyDial/showinfo2.png";
        case CoinBadge::NotEnoughGold: return "LuckyDial/showinfo3.png";
        case CoinBadge::NoMoreToday: break;
    }
    return "LuckyDial/showinfo4.png";
}

}  // namespace

bool CoinGameLayer::initGame(const char* layout, int goldTag, int badgeTag, int closeTag) {
    if (!initPopup(layout, 230)) return false;
    goldTag_ = goldTag;
    badgeTag_ = badgeTag;
    wireButton(closeTag, [this] { menuCloseCallback(); });
    // In front of the layout, so it sees a touch before the buttons: a pending result is
    // finished at once, and the touch goes on to what it hit (the close button closes).
    auto* catcher = Node::create();
    addChild(catcher, 5);
    auto* touches = EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [this](Touch*, Event*) {
        if (resultPending() && !isFinished()) finishNow();
        return false;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, catcher);
    price_ = Label::createWithSystemFont("", "", 30);
    if (price_) {
        price_->setName("lab_price");
        price_->setTextColor(Color4B{255, 236, 160, 255});
        if (ui::Widget* badge = widget(badgeTag)) price_->setPosition(badge->getPosition() + Vec2{0.f, -100.f});
        if (getRoot()) getRoot()->addChild(price_, 2);
    }
    markers_ = Node::create();
    markers_->setTag(lucky_dial_tags::kFreeMarkers);
    if (ui::Widget* badge = widget(badgeTag)) markers_->setPosition(badge->getPosition() + Vec2{0.f, -60.f});
    if (getRoot()) getRoot()->addChild(markers_, 2);
    scheduleUpdate();
    return true;
}

std::function<unsigned()> CoinGameLayer::randomSource() {
    auto engine =
        std::make_shared<std::mt19937>(uint32_t(Clock::get().wallSeconds() * 1000 + Clock::get().monotonicMs()));
    return [engine] { return unsigned((*engine)()); };
}

void CoinGameLayer::setCoinCount(int n) {
    mutableSession().setCoinCount(n);
    counter_.reset(session().getCoinCount());
    setWidgetText(goldTag_, PUB_strformat("%d", counter_.shown()));
    refreshBadge();
}

void CoinGameLayer::menuCloseCallback() {
    if (isFinished()) return;
    if (isRunning()) finishNow();
    unscheduleAllCallbacks();
    close();
}

void CoinGameLayer::update(float dt) {
    if (isFinished()) return;
    stepFrame(dt);
    if (counter_.advance(dt)) setWidgetText(goldTag_, PUB_strformat("%d", counter_.shown()));
}

void CoinGameLayer::afterAward(int won) {
    counter_.setTarget(session().getCoinCount());
    refreshBadge();
    scheduleOnce(
        [this, won](float) {
            if (isFinished()) return;
            auto* popup = CCoinShowResult::create(1);
            if (!popup) {
                resultShown();
                return;
            }
            popup->setinfo(won);
            popup->setNet(won, session().lastNet());
            popup->setCallbackFunc([this](Node*, int code) {
                resultShown();
                if (code == CCoinShowResult::kAgain) startPlay();
            });
            addChild(popup, 10, coin_scene_tags::kResult);
        },
        0.4f, "coin_result");
}

void CoinGameLayer::refreshBadge() {
    const bool spinning = isRunning();
    CoinBadge badge = session().badge(spinning);
    if (auto* image = dynamic_cast<ui::ImageView*>(widget(badgeTag_))) image->loadTexture(badgePicture(badge));
    // The price in words under the badge: free plays left, else what a play costs.
    const int used = session().playsUsed() - (spinning && session().playsUsed() > 0 ? 1 : 0);
    const int freeLeft = session().freePlays() - used;
    if (price_) {
        price_->setString(freeLeft > 0 ? PUB_strformat(Ln_ItemFree, freeLeft)
                                       : PUB_strformat(Ln_ItemPrice, session().price()));
        price_->setVisible(badge != CoinBadge::NoMoreToday);
    }
    if (!markers_) return;
    markers_->removeAllChildren();
    if (badge != CoinBadge::FreePlay) return;
    int left = freeLeft;
    for (int i = 0; i < left; ++i) {
        auto* m = Sprite::create("LuckyDial/marker.png");
        if (!m) break;
        m->setPosition(float(i - (left - 1) * 0.5f) * 40.f, 0.f);
        markers_->addChild(m);
    }
}

void CoinGameLayer::refused() { refreshBadge(); }

}  // namespace ns_common
