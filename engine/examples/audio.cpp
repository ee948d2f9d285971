// Music and effects through the audio engine.
//   example_audio [--headless] [--seconds N]
// Plays the music loop and a few clicks from the resources ($QELVAR_RESOURCES). Without an audio
// device it runs silent and still exits 0.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/platform/Audio.h"

int main(int argc, char** argv) {
    double seconds = 0.5;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atof(argv[i + 1]);

    auto& audio = qe::Audio::getInstance();
    std::printf("audio: %s\n", audio.isSilent() ? "silent (no device)" : "device open");
    audio.setBackgroundMusicVolume(0.6f);
    audio.playBackgroundMusic("sound/bgm.wav", true);
    audio.preloadEffect("sound/click.wav");
    const int clicks = 4;
    for (int i = 0; i < clicks; ++i) {
        audio.playEffect("sound/click.wav", false, 1.0f, i % 2 ? 0.5f : -0.5f);
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds / clicks));
    }
    audio.pauseAll();
    audio.resumeAll();
    std::printf("audio: music %s\n", audio.isBackgroundMusicPlaying() ? "playing" : "not playing");
    audio.stopAll();
    qe::Audio::destroyInstance();
    return 0;
}
