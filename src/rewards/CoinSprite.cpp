#include "rewards/CoinSprite.h"

#include "common/PubUtil.h"

namespace ns_common {

CoinSprite* CoinSprite::create(int index, int gold, int reel) {
    auto* s = new CoinSprite();
    if (!s->initWithFile(pictureFor(gold))) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    s->index_ = index;
    s->gold_ = gold;
    s->reel_ = reel;
    return s;
}

void CoinSprite::showGold(int index, int gold) {
    index_ = index;
    if (gold == gold_) return;
    gold_ = gold;
    setTexture(pictureFor(gold));
}

std::string CoinSprite::pictureFor(int gold) { return PUB_strformat("LuckyDial/coin_%d.png", gold); }

}  // namespace ns_common
