#include "chess_ui/SoundLayer.h"

#include "app/ButtonClick.h"
#include "app/ScreenCreate.h"
#include "app/SoundManager.h"
#include "chess_ui/PlayUITags.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"

using namespace qe;

namespace {
void setPicture(ui::Button* btn, const char* file) {
    if (btn) btn->loadTextures(file, file, file);
}
}  // namespace

SoundLayer* SoundLayer::create(ui::Widget* panel) {
    return createWith(new SoundLayer(), [panel](SoundLayer& l) { return l.init(panel); });
}

bool SoundLayer::init(ui::Widget* panel) {
    if (!Node::init() || !panel) return false;
    musicBtn = dynamic_cast<ui::Button*>(ui::Helper::seekWidgetByTag(panel, playui_tags::kMusicSwitch));
    effectBtn = dynamic_cast<ui::Button*>(ui::Helper::seekWidgetByTag(panel, playui_tags::kEffectSwitch));
    onClick(musicBtn, [this] { toggleMusic(); });
    onClick(effectBtn, [this] { toggleEffect(); });
    panel->addChild(this);
    SoundManager* sound = SoundManager::getInstance();
    if (sound->getEffect()) sound->resumAllEffects();
    else sound->pauseAllEffects();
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
    if (sound->getMusic()) {
        sound->switchMusic(false);
        sound->stopBackgroundSound();
    } else {
        sound->switchMusic(true);
        sound->PlayDefaultBackGround();
    }
    showState();
}

void SoundLayer::toggleEffect() {
    SoundManager* sound = SoundManager::getInstance();
    if (sound->getEffect()) {
        sound->pauseAllEffects();
        sound->switchEffect(false);
    } else {
        sound->resumAllEffects();
        sound->switchEffect(true);
    }
    showState();
}
