#include "rewards/CLuckyDial.h"

#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"
#include "rewards/CoinGameTags.h"
#include "rewards/CoinSprite.h"

using namespace qe;

namespace ns_common {

CLuckyDial::CLuckyDial() : game_(randomSource()) {}

CLuckyDial* CLuckyDial::create(int z) { return createPanel<CLuckyDial>(z); }

bool CLuckyDial::setup(int z) {
    if (!initGame(kLayout, lucky_dial_tags::kGold, lucky_dial_tags::kBadge, lucky_dial_tags::kClose)) return false;
    setLocalZOrder(z);
    setTag(coin_scene_tags::kLuckyDial);
    game_.open();
    for (int i = 0; i < LuckyDialGame::kCells; ++i) {
        CoinSprite* cell = CoinSprite::create(i, LuckyDialGame::kCellGold[size_t(i)]);
        if (!cell) return false;
        cell->setPosition(kCellX[size_t(i)], kCellY[size_t(i)]);
        cell->setTag(lucky_dial_tags::kFirstCell + i);
        getRoot()->addChild(cell, 1);
        cells_[size_t(i)] = cell;
    }
    light_ = Sprite::create("LuckyDial/light.png");
    if (!light_) return false;
    light_->setTag(lucky_dial_tags::kLight);
    getRoot()->addChild(light_, 2);
    showLight();
    wireButton(lucky_dial_tags::kGo, [this] { pushCallback(); });
    refreshBadge();
    return true;
}

void CLuckyDial::pushCallback() {
    switch (game_.press()) {
        case LuckyDialGame::Press::Started: refreshBadge(); break;
        case LuckyDialGame::Press::Finished:
            showLight();
            afterAward(game_.won());
            break;
        case LuckyDialGame::Press::Refused: refused(); break;
        case LuckyDialGame::Press::Ignored: break;
    }
}

void CLuckyDial::finishNow() {
    game_.finish();
    showLight();
    afterAward(game_.won());
}

void CLuckyDial::stepFrame(float) {
    if (!isRunning()) return;
    int before = game_.light();
    bool stopped = game_.step();
    if (game_.light() != before) showLight();
    if (stopped) afterAward(game_.won());
}

void CLuckyDial::showLight() {
    if (light_) light_->setPosition(cells_[size_t(game_.light())]->getPosition());
}

}  // namespace ns_common
