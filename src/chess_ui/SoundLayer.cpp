#include "chess_ui/SoundLayer.h"

#include "app/SoundManager.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"

using namespace qe;

namespace {
void setPicture(ui::Button* btn, const char* file) {
    if (btn) btn->loadTextures(file, file, file);
}
}  // namespace

SoundLayer* SoundLayer::create(ui::Widget* panel) {
    auto* layer = new SoundLayer();
    if (layer->init(panel)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool SoundLayer::init(ui::Widget* panel) {
    if (!Node::init() || !panel) return false;
    musicBtn = dynamic_cast<ui::Button*>(ui::Helper::seekWidgetByTag(panel, 954));
    effectBtn = dynamic_cast<ui::Button*>(ui::Helper::seekWidgetByTag(panel, 955));
    auto wire = [](ui::Button* btn, std::function<void()> action) {
        if (!btn) return;
        btn->addTouchEventListener([action](Ref*, ui::Widget::TouchEventType type) {
            if (type == ui::Widget::TouchEventType::BEGAN) SoundManager::getInstance()->playEffectBtn1();
            if (type == ui::Widget::TouchEventType::ENDED) action();
        });
    };
    wire(musicBtn, [this] { toggleMusic(); });
    wire(effectBtn, [this] { toggleEffect(); });
    panel->addChild(this);
    SoundManager* sound = SoundManager::getInstance();
    if (sound->getEffect())
        sound->resumAllEffects();
    else
        sound->pauseAllEffects();
    showState();
    return true;
}

void SoundLayer::showState() {
    SoundManager* sound = SoundManager::getInstance();
    setPicture(musicBtn, sound->getMusic() ? "playui/sound/music.png" : "playui/sound/music_an.png");
    setPicture(effectBtn, sound->getEffect() ? "playui/sound/effect.png" : "playui/sound/effect_an.png");
}

void SoundLayer::toggleMusic() {
    SoundManager* sound = SoundManager::getInstance();
    auto& store = SettingsStore::getInstance();
    if (sound->getMusic()) {
        sound->setMusic(false);
        sound->stopBackgroundSound();
        store.setBoolForKey("bMusic", false);
    } else {
        sound->setMusic(true);
        sound->PlayDefaultBackGround();
        store.setBoolForKey("bMusic", true);
    }
    store.flush();
    showState();
}

void SoundLayer::toggleEffect() {
    SoundManager* sound = SoundManager::getInstance();
    auto& store = SettingsStore::getInstance();
    if (sound->getEffect()) {
        sound->pauseAllEffects();
        sound->setEffect(false);
        store.setBoolForKey("bEffect", false);
    } else {
        sound->resumAllEffects();
        sound->setEffect(true);
        store.setBoolForKey("bEffect", true);
    }
    store.flush();
    showState();
}
