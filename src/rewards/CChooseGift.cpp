#include "rewards/CChooseGift.h"

#include "economy/MyUserHelper.h"
#include "engine/platform/Director.h"
#include "rewards/CLuckyDial.h"
#include "rewards/CTigerMachine.h"
#include "rewards/CoinGameTags.h"

using namespace qe;

namespace ns_common {

CChooseGift* CChooseGift::create() { return createPanel<CChooseGift>(); }

bool CChooseGift::setup() {
    if (!initPopup(kLayout, 120)) return false;
    setTag(coin_scene_tags::kChooser);
    using namespace choose_gift_tags;
    for (int choice : {kClose, kLuckyDial, kTigerMachine}) wireButton(choice, [this, choice] { HandleItem(choice); });
    return true;
}

qe::Node* CChooseGift::openGame() const {
    Node* parent = getParent();
    if (!parent) return nullptr;
    for (int tag : {coin_scene_tags::kLuckyDial, coin_scene_tags::kTigerMachine}) {
        auto* game = dynamic_cast<CoinGameLayer*>(parent->getChildByTag(tag));
        if (game && !game->isFinished()) return game;
    }
    return nullptr;
}

void CChooseGift::HandleItem(int choice) {
    Node* parent = getParent();
    if (!parent || openGame()) return;
    int gold = MyUserHelper::getInstance()->getTotalUserGold();
    CoinGameLayer* game = nullptr;
    switch (choice) {
        case choose_gift_tags::kClose:
            close();
            Director::getInstance()->popScene();
            return;
        case choose_gift_tags::kLuckyDial: game = CLuckyDial::create(getLocalZOrder() + 1); break;
        case choose_gift_tags::kTigerMachine: game = CTigerMachine::create(getLocalZOrder() + 1); break;
        default: return;
    }
    if (!game) return;
    game->setCoinCount(gold);
    parent->addChild(game, game->getLocalZOrder(), game->getTag());
}

void CChooseGift::onBackKey() {
    if (auto* game = dynamic_cast<CoinGameLayer*>(openGame())) {
        // A result popup in front closes first.
        if (auto* result = dynamic_cast<CasualPopup*>(game->getChildByTag(coin_scene_tags::kResult));
            result && !result->isFinished()) {
            result->finish(0);
            return;
        }
        game->menuCloseCallback();
        return;
    }
    HandleItem(choose_gift_tags::kClose);
}

}  // namespace ns_common
