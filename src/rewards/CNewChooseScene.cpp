#include "rewards/CNewChooseScene.h"

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"
#include "rewards/CChooseGift.h"
#include "rewards/CoinGameTags.h"

using namespace qe;

namespace ns_common {

CNewChooseScene* CNewChooseScene::create() {
    auto* scene = new CNewChooseScene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool CNewChooseScene::init() {
    if (!Scene::init()) return false;
    setTag(coin_scene_tags::kScene);
    Director* director = Director::getInstance();
    Size vs = director->getVisibleSize();
    Vec2 vo = director->getVisibleOrigin();
    if (auto* bg = Sprite::create("startui/bk.jpg")) {
        bg->setPosition(vo + Vec2{vs.width / 2, vs.height / 2});
        addChild(bg, 0);
    }
    chooser_ = CChooseGift::create();
    if (!chooser_) return false;
    addChild(chooser_, 1);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](EventKeyboard::KeyCode code, Event*) {
        if (isBackKey(code) && chooser_ && !chooser_->isFinished()) chooser_->onBackKey();
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void CNewChooseScene::open() {
    if (auto* scene = create()) Director::getInstance()->pushScene(scene);
}

}  // namespace ns_common
