#include "games/hexagon/CHexagonScene.h"

#include "games/common/CFreePause.h"
#include "games/hexagon/CHexagonLayer.h"
#include "games/hexagon/CasualScreen.h"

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
    casualscreen::addBackKey(
        this, layer, [](qe::Node* n) { return dynamic_cast<CFreePause*>(n) != nullptr; }, nullptr);
    return true;
}
