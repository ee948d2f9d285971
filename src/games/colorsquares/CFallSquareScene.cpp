#include "games/colorsquares/CFallSquareScene.h"

#include "games/colorsquares/CFallSquareLayer.h"
#include "games/common/CasualBack.h"
#include "games/common/CasualNav.h"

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
    // Whatever is open answers back first (the pause panel resumes, the guide closes, the continue
    // question and the game-over panel lead to the hall); with nothing open the running game is
    // saved and the player leaves. P pauses on the desktop.
    casual::listenBackKey(layer, [layer] {
        // Stopped first: the game would play on through the fade to the hall.
        layer->PauseGame(true);
        layer->saveGame();
        casual::goHall();
    });
    return true;
}
