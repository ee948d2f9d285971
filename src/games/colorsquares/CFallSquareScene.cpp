#include "games/colorsquares/CFallSquareScene.h"

#include "games/colorsquares/CFallSquareLayer.h"
#include "games/falling/CTetrisPause.h"
#include "games/hexagon/CasualScreen.h"

CFallSquareScene* CFallSquareScene::create() {
    auto* scene = new CFallSquareScene();
    if (scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool CFallSquareScene::init() {
    if (!Scene::init()) return false;
    setTag(kTag);
    CFallSquareLayer* layer = CFallSquareLayer::create();
    if (!layer) return false;
    addChild(layer);
    layer_ = layer;
    casualscreen::addBackKey(
        this, layer, [](qe::Node* n) { return dynamic_cast<CTetrisPause*>(n) != nullptr; },
        [layer] { layer->PauseGame(false); },
        // As in falling blocks, Escape (the desktop's back key) pauses a running game; the pause
        // panel leads home.
        [layer] { return layer->pauseByBackKey(); });
    return true;
}
