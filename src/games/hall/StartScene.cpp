#include "games/hall/StartScene.h"

#include "common/PubUtil.h"
#include "common/ScreenServices.h"
#include "economy/CommentReward.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/platform/Director.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"
#include "engine/ui/Button.h"
#include "games/blocks/FreeScene.h"
#include "games/colorsquares/CFallSquareScene.h"
#include "games/falling/CTetrisGameScene.h"
#include "games/hall/HallTags.h"
#include "games/hall/logic/GameSet.h"
#include "games/hexagon/CHexagonScene.h"
#include "games/stars/PlayScene.h"
#include "games/stars/logic/StarMode.h"
#include "host/Kestrin.h"

using namespace qe;

namespace {

constexpr int kBackgroundDepth = 4;
constexpr int kStarDepth = 5;
constexpr int kTitleDepth = 6;
constexpr int kButtonDepth = 10;

// The button column the background stars keep clear of.
const Rect kButtonColumn{200.f, 220.f, 364.f, 590.f};

float randomIn(int min, int max) { return float(PUB_GetRandWithRange(min, max)); }

}  // namespace

Scene* StartScene::createScene() {
    StartScene* layer = create();
    if (!layer) return nullptr;
    Scene* scene = Scene::create();
    scene->setTag(hall_tags::kScene);
    scene->addChild(layer, 0, hall_tags::kLayer);
    return scene;
}

StartScene* StartScene::create() {
    auto* layer = new StartScene();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool StartScene::init() {
    if (!Layer::init()) return false;
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](EventKeyboard::KeyCode code, Event*) { onKeyReleased(int(code)); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    initUI();
    return true;
}

void StartScene::onEnter() {
    Layer::onEnter();
    kestrin::common::checkComment(kestrin::common::commentReward, 600);
    KestrinAd::hideBanner();
}

void StartScene::initUI() {
    Director* director = Director::getInstance();
    Size vs = director->getVisibleSize();
    Vec2 vo = director->getVisibleOrigin();

    if (Sprite* bg = Sprite::create("common/ico_scene_bg.jpg")) {
        bg->setAnchorPoint(Vec2{0, 0});
        bg->setPosition(vo);
        if (vs.width / 3 == vs.height / 4) bg->setScale(4.f / 3.f);
        addChild(bg, kBackgroundDepth);
    }
    addStars();
    if (Sprite* title = Sprite::create("start/ico_shape1.png")) {
        title->setPosition(vo + Vec2{vs.width / 2 + 20, vs.height - title->getContentSize().height / 2 - 60});
        addChild(title, kTitleDepth, hall_tags::kTitle);
    }

    struct GameButton {
        const char* picture;
        float y;
        int tag;
        void (StartScene::*handler)(Ref*, TouchType);
    };
    const GameButton buttons[] = {
        {"start/ico_start_game.png", 865, hall_tags::kBlockPlacing, &StartScene::startCallBack},
        {"start/ico_tetris.png", 715, hall_tags::kFallingBlocks, &StartScene::tetriCallBack},
        {"start/ico_color.png", 565, hall_tags::kColorSquares, &StartScene::ColorModeCallBack},
        {"start/ico_clean.png", 415, hall_tags::kStarPopping, &StartScene::CleanModeCallBack},
        {"start/ico_hex.png", 265, hall_tags::kHexagon, &StartScene::HexCallBack},
    };
    for (const GameButton& b : buttons) {
        ui::Button* button = ui::Button::create(b.picture, b.picture);
        if (!button) continue;
        button->setPressedActionEnabled(true);
        button->setPosition(vo + Vec2{vs.width / 2, b.y});
        button->addTouchEventListener([this, handler = b.handler](Ref* sender, TouchType type) {
            if (type == TouchType::BEGAN) screenServices().playButtonSound();
            (this->*handler)(sender, type);
        });
        addChild(button, kButtonDepth, b.tag);
    }
    if (ui::Button* back = ui::Button::create("startui/prev1.png", "startui/prev1.png")) {
        back->setPressedActionEnabled(true);
        back->setPosition(vo + Vec2{back->getContentSize().width / 2, vs.height / 2});
        back->addTouchEventListener([this](Ref* sender, TouchType type) {
            if (type == TouchType::BEGAN) screenServices().playButtonSound();
            feedbackCallBack(sender, type);
        });
        addChild(back, kButtonDepth, hall_tags::kBack);
    }
}

void StartScene::addStars() {
    // A new bound before every star: the count stops where a drawn bound no longer exceeds it.
    for (;;) {
        int bound = PUB_GetRandWithRange(20, 45);
        if (starCount_ >= bound) break;
        Sprite* star = Sprite::create(PUB_strformat("%s_%d.png", "common/ico_bg_star", PUB_GetRandWithRange(1, 4)));
        if (!star) break;
        star->setScale(0.f);
        star->setOpacity(0);
        addChild(star, kStarDepth, hall_tags::kStar);
        ++starCount_;
        twinkle(star);
    }
}

void StartScene::twinkle(Sprite* star) {
    Director* director = Director::getInstance();
    Size vs = director->getVisibleSize();
    Vec2 vo = director->getVisibleOrigin();
    Vec2 at;
    do {
        at = Vec2{randomIn(0, int(vs.width)), randomIn(0, int(vs.height))};
    } while (kButtonColumn.containsPoint(at));
    Vec2 drift{randomIn(-20, 20), randomIn(-20, 20)};
    float grow = randomIn(3, 8) / 10.f, spin = randomIn(-90, 90);
    auto opacity = uint8_t(PUB_GetRandWithRange(120, 255));
    float in = randomIn(8, 20) / 10.f, hold = randomIn(5, 15) / 10.f, out = randomIn(8, 20) / 10.f;
    star->runAction(Sequence::create(
        Place::create(vo + at),
        Spawn::create(FadeTo::create(in, opacity), ScaleTo::create(in, grow), RotateBy::create(in, spin),
                      MoveBy::create(in, drift)),
        RotateBy::create(hold, spin / 2),
        Spawn::create(FadeTo::create(out, 0), ScaleTo::create(out, 0.f), MoveBy::create(out, Vec2{-drift.x, -drift.y})),
        DelayTime::create(randomIn(2, 30) / 10.f), CallFunc::create([this, star] { twinkle(star); }), nullptr));
}

void StartScene::openGame(Scene* scene, Entry entry) {
    if (!scene) {
        // The scene could not be built (its layout or pictures are missing): the hall stays.
        QE_LOGE("hall: the game's scene could not be created");
        return;
    }
    Director* director = Director::getInstance();
    switch (entry) {
        case Entry::Grey: director->replaceScene(TransitionFade::create(1.0f, scene, Color3B{30, 30, 30})); break;
        case Entry::Black: director->replaceScene(TransitionFade::create(1.0f, scene, Color3B::BLACK)); break;
        case Entry::Cut: director->replaceScene(scene); break;
    }
}

void StartScene::backToStartMenu() { screenServices().goToStartMenu(); }

void StartScene::startCallBack(Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    CurGameSet = GAME_SET_MODE_FREE;
    openGame(FreeScene::createScene(), Entry::Grey);
}

void StartScene::tetriCallBack(Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    CurGameSet = GAME_SET_MODE_TETRIS;
    openGame(CTetrisGameScene::create(), Entry::Grey);
}

void StartScene::ColorModeCallBack(Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    CurGameSet = GAME_SET_MODE_COLOR;
    openGame(CFallSquareScene::create(), Entry::Cut);
}

void StartScene::CleanModeCallBack(Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    CurGameSet = GAME_SET_MODE_CLEAN;
    if (SettingsStore::getInstance().getIntegerForKey("SaveLevel", 0) > 0) {
        Is_Continue = true;
    } else {
        Is_Continue = false;
        Cur_Level = 1;
    }
    openGame(PlayScene::createScene(), Entry::Black);
    kestrin::common::onEvent("gamemode", "standard");
}

void StartScene::HexCallBack(Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    CurGameSet = GAME_SET_MODE_HEX;
    openGame(CHexagonScene::create(), Entry::Cut);
}

void StartScene::feedbackCallBack(Ref*, TouchType type) {
    if (type == TouchType::ENDED) backToStartMenu();
}

void StartScene::onKeyReleased(int keyCode) {
    if (keyCode == 6 || keyCode == 7) backToStartMenu();
}
