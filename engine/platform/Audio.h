#pragma once
// Music and sound effects (SDL_mixer). Files are found through FileUtils. Without an audio
// device the engine runs silent: every call still works and keeps its bookkeeping (music
// playing/paused, volumes), one log line says so. A missing or unreadable file is a log line.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace qe {

class Audio {
public:
    static Audio& getInstance();
    // Stops everything, frees the sounds and closes the device; the next getInstance() opens again.
    static void destroyInstance();

    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // True when no device could be opened: calls are accepted but nothing is heard.
    bool isSilent() const;

    // Music: one track at a time; playing a new one replaces the old.
    void preloadBackgroundMusic(const std::string& file);
    void playBackgroundMusic(const std::string& file, bool loop = true);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying() const;  // playing and not paused
    float getBackgroundMusicVolume() const;
    void setBackgroundMusicVolume(float volume);  // 0..1

    // Effects: returns an id for stopEffect & co., 0 when nothing plays (missing file, all
    // channels busy). pitch is accepted for callers' sake but not applied; pan -1 (left) .. 1
    // (right); gain 0..1 on top of the effects volume.
    unsigned int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                            float gain = 1.0f);
    void pauseEffect(unsigned int id);
    void resumeEffect(unsigned int id);
    void stopEffect(unsigned int id);
    bool isEffectPlaying(unsigned int id) const;
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);
    float getEffectsVolume() const;
    void setEffectsVolume(float volume);  // 0..1

    // Music and effects together (the application going to the background and back).
    void pauseAll();
    void resumeAll();
    void stopAll();

private:
    Audio();
    bool openDevice();
    Mix_Chunk* chunkFor(const std::string& file);  // loads and caches; null on failure
    int channelOf(unsigned int id) const;          // -1 when the effect is over or unknown
    void applyChannelVolume(int channel);

    static constexpr int kChannels = 32;

    mutable std::mutex mutex_;
    bool silent_ = true;
    std::map<std::string, Mix_Chunk*> chunks_;  // by full path
    std::string musicPath_;                     // full path of the loaded music
    Mix_Music* music_ = nullptr;
    bool musicPlaying_ = false;  // started and not stopped (a finished one-shot reads as stopped)
    bool musicPaused_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned int nextId_ = 1;
    std::vector<unsigned int> channelIds_;  // effect id per channel, 0 = free
    std::vector<float> channelGain_;
};

}  // namespace qe
