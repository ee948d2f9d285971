#include "games/falling/CTetrisPause.h"

#include "engine/platform/Audio.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "games/common/CasualNav.h"
#include "games/falling/TetrisConfig.h"
#include "games/falling/TetrisTags.h"

using namespace qe;
namespace tags = tetris_pause_tags;

CTetrisPause* CTetrisPause::create(int z, CasualPopupCallback callback) {
    return createPanel<CTetrisPause>(z, std::move(callback));
}

bool CTetrisPause::setup(int z, CasualPopupCallback callback) {
    if (!initPopup(kLayout)) return false;
    setName(tetris_tags::kPauseName);
    z_ = z;
    setCallbackFunc(std::move(callback));
    TetrisConfig* cfg = TetrisConfig::instance();
    soundOn_ = cfg->getSoundState() != 0;
    // Layout 3 has no box of its own: it shows as "both".
    layout_ = cfg->getPlayMode();
    const int boxTags[3] = {tags::kLayoutLeft, tags::kLayoutRight, tags::kLayoutBoth};
    for (int i = 0; i < 3; ++i) {
        boxes_[size_t(i)] = dynamic_cast<ui::CheckBox*>(widget(boxTags[i]));
        if (!boxes_[size_t(i)]) continue;
        boxes_[size_t(i)]->addEventListener([this, i](Ref*, ui::CheckBox::EventType) { choose(i); });
    }
    choose(layout_ >= 0 && layout_ <= 2 ? layout_ : 2);
    if (cfg->getPlayMode() == 3) layout_ = 3;
    showSound();
    wireButton(tags::kReplay, [this] {
        store();
        finish(tetris_codes::kNewGame);
    });
    wireButton(tags::kContinue, [this] {
        store();
        finish(tetris_codes::kResume);
    });
    wireButton(tags::kHome, [this] {
        store();
        finish(tetris_codes::kSave);
        casual::goHall();
    });
    wireButton(tags::kSound, [this] {
        soundOn_ = !soundOn_;
        store();
        showSound();
        Audio& audio = Audio::getInstance();
        if (!soundOn_) audio.stopBackgroundMusic();
        else if (!audio.isBackgroundMusicPlaying()) audio.playBackgroundMusic("sound/m_game_bg.mp3", true);
    });
    wireButton(tags::kRank, [this] {
        store();
        casual::openRanking();
    });
    return true;
}

void CTetrisPause::choose(int layout) {
    // One radio group: the chosen box is selected, the others not; deselecting the selected
    // box selects it again.
    layout_ = layout;
    for (int i = 0; i < 3; ++i)
        if (boxes_[size_t(i)]) boxes_[size_t(i)]->setSelected(i == layout);
}

void CTetrisPause::store() {
    TetrisConfig* cfg = TetrisConfig::instance();
    cfg->setPlayMode(layout_);
    cfg->setSoundState(soundOn_ ? 1 : 0);
}

void CTetrisPause::showSound() {
    if (auto* b = dynamic_cast<ui::Button*>(widget(tags::kSound)))
        b->loadTextureNormal(soundOn_ ? "common/ico_audio_on.png" : "common/ico_audio_off.png");
}

void CTetrisPause::answerBack() {
    store();
    finish(tetris_codes::kResume);
}
