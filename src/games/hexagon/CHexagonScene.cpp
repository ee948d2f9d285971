#include "games/hexagon/CHexagonScene.h"

#include "games/common/CasualBack.h"
#include "games/hexagon/CHexagonLayer.h"

CHexagonScene* CHexagonScene::create() {
    auto* scene = new CHexagonScene();
    if (scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool CHexagonScene::init() {
    if (!Scene::init()) return false;
    setTag(kTag);
    CHexagonLayer* layer = CHexagonLayer::create();
    if (!layer) return false;
    addChild(layer);
    casual::listenBackKey(this, [layer] { layer->screenBack(); });
    return true;
}
