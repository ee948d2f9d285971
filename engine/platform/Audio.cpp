#include "engine/platform/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <memory>

#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"

namespace qe {
namespace {

std::mutex& instanceMutex() {
    static std::mutex m;
    return m;
}
std::unique_ptr<Audio>& instanceSlot() {
    static std::unique_ptr<Audio> slot;
    return slot;
}

int toMixVolume(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

}  // namespace

Audio& Audio::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new Audio());
    return *slot;
}

void Audio::destroyInstance() {
    std::unique_ptr<Audio> old;
    {
        std::lock_guard<std::mutex> lock(instanceMutex());
        old = std::move(instanceSlot());
    }
}

Audio::Audio() : channelIds_(kChannels, 0), channelGain_(kChannels, 1.0f) { silent_ = !openDevice(); }

bool Audio::openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        QE_LOGW("audio: no audio device (%s), running silent", SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        QE_LOGW("audio: cannot open the audio device (%s), running silent", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    Mix_VolumeMusic(toMixVolume(musicVolume_));
    QE_LOGD("audio: device open (%s)", SDL_GetCurrentAudioDriver());
    return true;
}

Audio::~Audio() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (silent_) return;
    // At process exit the window backend may already have shut SDL down; then only the
    // memory is returned.
    bool deviceUp = SDL_WasInit(SDL_INIT_AUDIO) != 0;
    if (deviceUp) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    if (music_) Mix_FreeMusic(music_);
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    chunks_.clear();
    if (deviceUp) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    Mix_Quit();
}

bool Audio::isSilent() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return silent_;
}

// ---- music -------------------------------------------------------------------------------

void Audio::preloadBackgroundMusic(const std::string& file) {
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty()) {
        QE_LOGW("audio: missing sound file %s", file.c_str());
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (silent_ || (music_ && musicPath_ == path)) {
        musicPath_ = path;
        return;
    }
    // Loaded through a stream so the format is told from the content, not from the name:
    // tracks named ".mp3" may hold WAV or OGG data.
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    Mix_Music* m = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (!m) {
        QE_LOGW("audio: cannot load %s, %s", file.c_str(), Mix_GetError());
        return;
    }
    if (music_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        musicPlaying_ = false;
        musicPaused_ = false;
    }
    music_ = m;
    musicPath_ = path;
}

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
    preloadBackgroundMusic(file);
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    std::lock_guard<std::mutex> lock(mutex_);
    if (path.empty() || path != musicPath_) return;  // already logged by the preload
    if (!silent_) {
        if (!music_) return;
        if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
            QE_LOGW("audio: cannot play %s, %s", file.c_str(), Mix_GetError());
            return;
        }
    }
    musicPlaying_ = true;
    musicPaused_ = false;
}

void Audio::stopBackgroundMusic(bool releaseData) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!silent_) Mix_HaltMusic();
    musicPlaying_ = false;
    musicPaused_ = false;
    if (releaseData) {
        if (music_) Mix_FreeMusic(music_);
        music_ = nullptr;
        musicPath_.clear();
    }
}

void Audio::pauseBackgroundMusic() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!musicPlaying_) return;
    if (!silent_) Mix_PauseMusic();
    musicPaused_ = true;
}

void Audio::resumeBackgroundMusic() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!musicPlaying_) return;
    if (!silent_) Mix_ResumeMusic();
    musicPaused_ = false;
}

void Audio::rewindBackgroundMusic() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!silent_ && musicPlaying_) Mix_RewindMusic();
}

bool Audio::isBackgroundMusicPlaying() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!musicPlaying_ || musicPaused_) return false;
    // A track played once ends by itself.
    return silent_ || Mix_PlayingMusic() != 0;
}

float Audio::getBackgroundMusicVolume() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return musicVolume_;
}

void Audio::setBackgroundMusicVolume(float volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (!silent_) Mix_VolumeMusic(toMixVolume(musicVolume_));
}

// ---- effects -----------------------------------------------------------------------------

Mix_Chunk* Audio::chunkFor(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        QE_LOGW("audio: cannot load %s, %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    chunks_[path] = chunk;
    return chunk;
}

int Audio::channelOf(unsigned int id) const {
    if (id == 0) return -1;
    for (int c = 0; c < kChannels; ++c)
        if (channelIds_[c] == id) return c;
    return -1;
}

void Audio::applyChannelVolume(int channel) {
    Mix_Volume(channel, toMixVolume(effectsVolume_ * channelGain_[channel]));
}

unsigned int Audio::playEffect(const std::string& file, bool loop, float /*pitch*/, float pan, float gain) {
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty()) {
        QE_LOGW("audio: missing sound file %s", file.c_str());
        return 0;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    unsigned int id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;
    if (silent_) return id;
    Mix_Chunk* chunk = chunkFor(path);
    if (!chunk) return 0;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) {
        QE_LOGD("audio: no free channel for %s", file.c_str());
        return 0;
    }
    channelIds_[channel] = id;
    channelGain_[channel] = std::clamp(gain, 0.0f, 1.0f);
    applyChannelVolume(channel);
    pan = std::clamp(pan, -1.0f, 1.0f);
    auto left = static_cast<Uint8>(255 * std::min(1.0f, 1.0f - pan));
    auto right = static_cast<Uint8>(255 * std::min(1.0f, 1.0f + pan));
    Mix_SetPanning(channel, left, right);  // also clears the panning a previous effect left here
    return id;
}

void Audio::pauseEffect(unsigned int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (silent_) return;
    int c = channelOf(id);
    if (c >= 0) Mix_Pause(c);
}

void Audio::resumeEffect(unsigned int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (silent_) return;
    int c = channelOf(id);
    if (c >= 0) Mix_Resume(c);
}

void Audio::stopEffect(unsigned int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (silent_) return;
    int c = channelOf(id);
    if (c < 0) return;
    Mix_HaltChannel(c);
    channelIds_[c] = 0;
}

bool Audio::isEffectPlaying(unsigned int id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (silent_) return false;
    int c = channelOf(id);
    return c >= 0 && Mix_Playing(c) && !Mix_Paused(c);
}

void Audio::pauseAllEffects() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!silent_) Mix_Pause(-1);
}

void Audio::resumeAllEffects() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!silent_) Mix_Resume(-1);
}

void Audio::stopAllEffects() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!silent_) Mix_HaltChannel(-1);
    std::fill(channelIds_.begin(), channelIds_.end(), 0u);
}

void Audio::preloadEffect(const std::string& file) {
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty()) {
        QE_LOGW("audio: missing sound file %s", file.c_str());
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (!silent_) chunkFor(path);
}

void Audio::unloadEffect(const std::string& file) {
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = chunks_.find(path);
    if (it == chunks_.end()) return;
    // A chunk still sounding must be silenced before it is freed.
    for (int c = 0; c < kChannels; ++c)
        if (Mix_GetChunk(c) == it->second) {
            Mix_HaltChannel(c);
            channelIds_[c] = 0;
        }
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

float Audio::getEffectsVolume() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return effectsVolume_;
}

void Audio::setEffectsVolume(float volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (silent_) return;
    for (int c = 0; c < kChannels; ++c) applyChannelVolume(c);
}

// ---- both --------------------------------------------------------------------------------

void Audio::pauseAll() {
    pauseBackgroundMusic();
    pauseAllEffects();
}

void Audio::resumeAll() {
    resumeBackgroundMusic();
    resumeAllEffects();
}

void Audio::stopAll() {
    stopBackgroundMusic();
    stopAllEffects();
}

}  // namespace qe
