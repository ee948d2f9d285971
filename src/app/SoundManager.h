#pragma once
// The game's sound switches and the calls every screen makes to play music and effects.
// The two switches persist in the settings store ("bMusic", "bEffect").

class SoundManager {
public:
    static SoundManager* getInstance();

    virtual ~SoundManager() = default;
    virtual bool getBombEffect() const { return bombEffect; }
    virtual void setBombEffect(bool v) { bombEffect = v; }
    virtual bool getMusic() const { return music; }
    virtual void setMusic(bool v) { music = v; }
    virtual bool getEffect() const { return effect; }
    virtual void setEffect(bool v) { effect = v; }

    // The switches as the player sets them: changed and stored at once. Only SoundManager
    // writes "bMusic" and "bEffect".
    void switchMusic(bool on);
    void switchEffect(bool on);

    void flushBoolToXml();
    void PlayDefaultBackGround();
    void randomPlayBackGround();
    void pauseBackgroudSound();
    void resumeBackgroundSound();
    void stopBackgroundSound();
    void playEffectBtn1();
    void playEffect(const char* file);
    void pauseAllEffects();
    void resumAllEffects();
    void stopAllEffects();

    // Re-reads the switches from the settings store (what a relaunch does); for tests.
    void reload();

private:
    SoundManager();

    bool music = false;
    bool effect = false;
    bool bombEffect = false;  // while set, playEffect stays silent
};
