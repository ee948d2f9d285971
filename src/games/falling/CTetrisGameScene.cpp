#include "games/falling/CTetrisGameScene.h"

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "games/common/CasualNav.h"
#include "games/common/CasualPopup.h"
#include "games/falling/CTetrisGame.h"
#include "games/falling/TetrisTags.h"
#include "games/hall/logic/GameSet.h"
#include "host/Stat.h"

using namespace qe;
namespace tags = tetris_tags;

CTetrisGameScene* CTetrisGameScene::create() {
    auto* scene = new CTetrisGameScene();
    if (scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool CTetrisGameScene::init() {
    if (!Scene::init()) return false;
    setTag(tags::kScene);
    const int z = 0;
    game_ = CTetrisGame::create(z + 1);
    if (!game_) return false;
    addChild(game_, z + 1);
    game_->startGame();
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [this](EventKeyboard::KeyCode code, Event*) { game_->keyPressed(int(code)); };
    keys->onKeyReleased = [this](EventKeyboard::KeyCode code, Event*) { onKeyReleased(int(code)); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void CTetrisGameScene::onEnter() {
    Scene::onEnter();
    Stat_GameStartTime();
}

void CTetrisGameScene::onExit() {
    Stat_GameStopTime(CurGameSet.titleEn ? CurGameSet.titleEn : "");
    Scene::onExit();
}

void CTetrisGameScene::onKeyReleased(int code) {
    const bool back =
        code == int(EventKeyboard::KeyCode::KEY_BACK) || code == int(EventKeyboard::KeyCode::KEY_BACKSPACE);
    if (!back) {
        game_->keyReleased(code);
        return;
    }
    if (game_->getChildByName(tags::kChooseName)) {
        casual::goHall();
    } else if (Node* pause = game_->getChildByName(tags::kPauseName)) {
        if (auto* popup = dynamic_cast<CasualPopup*>(pause)) popup->close();
        game_->playGameCallBack(pause, tetris_codes::kResume);
    } else if (game_->getChildByName(tags::kOverName)) {
        casual::goHall();
    } else if (!game_->pauseGame()) {
        // Escape is the desktop's back key: while a piece falls it pauses (the pause panel leads
        // home and saves); otherwise it leaves for the hall.
        casual::goHall();
    }
}
