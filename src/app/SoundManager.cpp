#include "app/SoundManager.h"

#include "engine/platform/Audio.h"
#include "engine/platform/SettingsStore.h"

namespace {
constexpr const char* kMusicFile = "sound/music/music1.mp3";
constexpr const char* kButtonFile = "sound/effect/btndown.wav";
}  // namespace

SoundManager* SoundManager::getInstance() {
    static SoundManager instance;
    return &instance;
}

SoundManager::SoundManager() { reload(); }

void SoundManager::reload() {
    auto& store = qe::SettingsStore::getInstance();
    if (store.getBoolForKey("bFirstPlay", false)) {
        music = store.getBoolForKey("bMusic", false);
        effect = store.getBoolForKey("bEffect", false);
    } else {
        music = true;
        effect = true;
        store.setBoolForKey("bMusic", true);
        store.setBoolForKey("bEffect", true);
        store.setBoolForKey("bFirstPlay", true);
        store.flush();
    }
}

void SoundManager::switchMusic(bool on) {
    setMusic(on);
    flushBoolToXml();
}

void SoundManager::switchEffect(bool on) {
    setEffect(on);
    flushBoolToXml();
}

void SoundManager::flushBoolToXml() {
    auto& store = qe::SettingsStore::getInstance();
    store.setBoolForKey("bMusic", music);
    store.setBoolForKey("bEffect", effect);
    store.flush();
}

void SoundManager::PlayDefaultBackGround() {
    if (!music) return;
    auto& audio = qe::Audio::getInstance();
    audio.preloadBackgroundMusic(kMusicFile);
    audio.playBackgroundMusic(kMusicFile, true);
}

void SoundManager::randomPlayBackGround() { PlayDefaultBackGround(); }

void SoundManager::pauseBackgroudSound() {
    if (music) qe::Audio::getInstance().pauseBackgroundMusic();
}

void SoundManager::resumeBackgroundSound() {
    if (music) qe::Audio::getInstance().resumeBackgroundMusic();
}

void SoundManager::stopBackgroundSound() { qe::Audio::getInstance().stopBackgroundMusic(true); }

void SoundManager::playEffectBtn1() {
    if (effect) qe::Audio::getInstance().playEffect(kButtonFile);
}

void SoundManager::playEffect(const char* file) {
    if (effect && !bombEffect && file) qe::Audio::getInstance().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

void SoundManager::pauseAllEffects() { qe::Audio::getInstance().pauseAllEffects(); }
void SoundManager::resumAllEffects() { qe::Audio::getInstance().resumeAllEffects(); }
void SoundManager::stopAllEffects() { qe::Audio::getInstance().stopAllEffects(); }
