#include "engine/platform/Audio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;
using qe::Audio;

namespace {

void put16(std::ofstream& o, uint16_t v) { o.put(char(v & 0xff)).put(char(v >> 8)); }
void put32(std::ofstream& o, uint32_t v) {
    put16(o, uint16_t(v & 0xffff));
    put16(o, uint16_t(v >> 16));
}

// A mono 16-bit PCM tone, long enough to still be playing while the test looks at it.
void writeTone(const fs::path& p, double seconds) {
    const uint32_t rate = 22050, n = uint32_t(rate * seconds);
    std::ofstream o(p, std::ios::binary);
    o << "RIFF";
    put32(o, 36 + n * 2);
    o << "WAVEfmt ";
    put32(o, 16);
    put16(o, 1);
    put16(o, 1);
    put32(o, rate);
    put32(o, rate * 2);
    put16(o, 2);
    put16(o, 16);
    o << "data";
    put32(o, n * 2);
    for (uint32_t i = 0; i < n; ++i) put16(o, uint16_t(int16_t(8000 * std::sin(i * 0.05))));
}

// Runs every case twice: with SDL's dummy device (real mixing, nothing heard) and with no
// usable device at all (silent mode). Callers see the same behaviour in both.
class AudioTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.made());
        dir_ = folder_.path();
        fs::create_directories(dir_ + "/sound");
        writeTone(dir_ + "/sound/tone.wav", 3.0);
        writeTone(dir_ + "/sound/named.mp3", 3.0);  // WAV data under another format's name
        std::ofstream(dir_ + "/sound/garbage.wav") << "RIFF....not really a wave file";
        qe::FileUtils::getInstance().setResourceRoot(dir_);
        ::setenv("SDL_AUDIODRIVER", GetParam() ? "dummy" : "no-such-driver", 1);
        qe::setLogSink([this](qe::LogLevel, std::string_view line) {
            std::lock_guard<std::mutex> lock(logMutex_);
            log_.emplace_back(line);
        });
        Audio::destroyInstance();
    }
    void TearDown() override {
        Audio::destroyInstance();
        qe::setLogSink({});
    }
    int logCount(const std::string& needle) {
        std::lock_guard<std::mutex> lock(logMutex_);
        int n = 0;
        for (const auto& l : log_) n += l.find(needle) != std::string::npos;
        return n;
    }
    bool silentExpected() const { return !GetParam(); }

    qelvar_test::TempFolder folder_{"qelvar-audio"};
    std::string dir_;
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

TEST_P(AudioTest, OpensTheDeviceOrSaysOnceThatItIsSilent) {
    Audio& a = Audio::getInstance();
    EXPECT_EQ(a.isSilent(), silentExpected());
    a.playEffect("sound/tone.wav");
    a.playBackgroundMusic("sound/tone.wav");
    EXPECT_EQ(logCount("running silent"), silentExpected() ? 1 : 0);
}

TEST_P(AudioTest, MusicStateFollowsTheCalls) {
    Audio& a = Audio::getInstance();
    struct Step {
        const char* what;
        std::function<void()> act;
        bool playing;
    } steps[] = {
        {"nothing yet", [] {}, false},
        {"pause before play", [&] { a.pauseBackgroundMusic(); }, false},
        {"play", [&] { a.playBackgroundMusic("sound/tone.wav", true); }, true},
        {"pause", [&] { a.pauseBackgroundMusic(); }, false},
        {"resume", [&] { a.resumeBackgroundMusic(); }, true},
        {"pause all", [&] { a.pauseAll(); }, false},
        {"resume all", [&] { a.resumeAll(); }, true},
        {"missing file keeps the current track", [&] { a.playBackgroundMusic("sound/none.wav"); }, true},
        {"stop", [&] { a.stopBackgroundMusic(); }, false},
        {"resume after stop", [&] { a.resumeBackgroundMusic(); }, false},
        {"play again", [&] { a.playBackgroundMusic("sound/tone.wav"); }, true},
        {"format told by content", [&] { a.playBackgroundMusic("sound/named.mp3"); }, true},
        {"stop all and release",
         [&] {
             a.stopAll();
             a.stopBackgroundMusic(true);
         },
         false},
    };
    for (auto& s : steps) {
        s.act();
        EXPECT_EQ(a.isBackgroundMusicPlaying(), s.playing) << s.what;
    }
    EXPECT_EQ(logCount("missing sound file sound/none.wav"), 1);
}

TEST_P(AudioTest, EffectsPlayStopAndReportBadFiles) {
    Audio& a = Audio::getInstance();
    unsigned one = a.playEffect("sound/tone.wav");
    unsigned looped = a.playEffect("sound/tone.wav", true, 1.0f, -0.5f, 0.5f);
    EXPECT_NE(one, 0u);
    EXPECT_NE(looped, 0u);
    EXPECT_NE(one, looped);
    EXPECT_EQ(a.isEffectPlaying(one), !silentExpected());
    a.pauseEffect(one);
    EXPECT_FALSE(a.isEffectPlaying(one));
    a.resumeEffect(one);
    EXPECT_EQ(a.isEffectPlaying(one), !silentExpected());
    a.stopEffect(one);
    EXPECT_FALSE(a.isEffectPlaying(one));
    EXPECT_EQ(a.isEffectPlaying(looped), !silentExpected());
    a.stopAllEffects();
    EXPECT_FALSE(a.isEffectPlaying(looped));
    a.stopEffect(12345);  // unknown ids are ignored

    EXPECT_EQ(a.playEffect("sound/none.wav"), 0u);
    EXPECT_EQ(logCount("missing sound file sound/none.wav"), 1);
    a.preloadEffect("sound/none.wav");
    EXPECT_EQ(logCount("missing sound file sound/none.wav"), 2);
    if (!silentExpected()) {
        EXPECT_EQ(a.playEffect("sound/garbage.wav"), 0u);
        EXPECT_EQ(logCount("cannot load"), 1);
    }
    // Unloading a sounding effect must silence it first, not leave the mixer on freed memory.
    unsigned again = a.playEffect("sound/tone.wav", true);
    a.unloadEffect("sound/tone.wav");
    EXPECT_FALSE(a.isEffectPlaying(again));
    EXPECT_NE(a.playEffect("sound/tone.wav"), 0u);
}

TEST_P(AudioTest, VolumesAreClampedToZeroOne) {
    Audio& a = Audio::getInstance();
    struct Case {
        float set, get;
    } cases[] = {{0.25f, 0.25f}, {2.0f, 1.0f}, {-1.0f, 0.0f}};
    for (const auto& c : cases) {
        a.setBackgroundMusicVolume(c.set);
        a.setEffectsVolume(c.set);
        EXPECT_EQ(a.getBackgroundMusicVolume(), c.get);
        EXPECT_EQ(a.getEffectsVolume(), c.get);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, AudioTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "DummyDevice" : "NoDevice"; });

}  // namespace
