#include "games/falling/CTetrisGameScene.h"

#include "engine/event/Event.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "games/common/CasualBack.h"
#include "games/common/CasualNav.h"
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
    if (!qe::isBackKey(code)) {
        game_->keyReleased(code);
        return;
    }
    // Whatever is open answers first: the pause panel resumes, the continue question and the
    // game-over panel lead to the hall.
    if (casual::answerBackOnTop(game_)) return;
    // Nothing open: the running game is saved and the player leaves (P pauses on the desktop).
    game_->stopAndSave();
    casual::goHall();
}
