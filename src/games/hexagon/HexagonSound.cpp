#include "games/hexagon/HexagonSound.h"

#include "engine/platform/Audio.h"
#include "games/falling/TetrisConfig.h"

namespace hexagonsound {

bool soundOn() { return TetrisConfig::instance()->getSoundState() != 0; }

void setSoundOn(bool on) { TetrisConfig::instance()->setSoundState(on ? 1 : 0); }

void PlayBackgroundMusic(bool on, const std::string& file) {
    if (on) qe::Audio::getInstance().playBackgroundMusic(file, true);
}

void StopBackgroundMusic(bool, const std::string&) { qe::Audio::getInstance().stopBackgroundMusic(); }

void PlayEffect(bool on, const std::string& file) {
    if (on) qe::Audio::getInstance().playEffect(file);
}

}  // namespace hexagonsound
