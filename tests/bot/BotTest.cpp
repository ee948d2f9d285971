// The seeded player over each game: a few seeds per game here, many more in the soak target.
// Replay one seed: QELVAR_BOT_SEED=N (with QELVAR_BOT_LANG=en|zh and QELVAR_BOT_STEPS=M as the
// failing run printed them); QELVAR_BOT_SEEDS=K plays K seeds from QELVAR_BOT_FIRST (default 1);
// QELVAR_BOT_SHOTS=DIR saves screenshots of a few random steps (and of step
// QELVAR_BOT_SHOT_STEP); QELVAR_BOT_STRICT=1 fails on the
// known open faults too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "games/blocks/PropConfig.h"
#include "games/falling/TetrisConfig.h"
#include "tests/bot/Bot.h"
#include "tests/games/CasualAppFixture.h"
#include "tests/support/TempFolder.h"

namespace {

int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

class CasualBot : public CasualAppFixture, public bot::Host {
protected:
    void SetUp() override {
        CasualAppFixture::SetUp();
        resetGameConfigs();
    }
    void TearDown() override {
        CasualAppFixture::TearDown();
        resetGameConfigs();
    }
    void afterAppEnds() override {
        CasualAppFixture::afterAppEnds();
        // What the games cache for the process goes with the application, as a relaunch drops it.
        resetGameConfigs();
    }
    static void resetGameConfigs() {
        PropConfig::resetInstance();
        TetrisConfig::resetInstance();
    }

    // bot::Host
    qe::testing::Driver& driver() override { return CasualAppFixture::driver; }
    bool launch() override {
        AppOptions options = appOptions();
        options.lang = lang;
        if (!startApp(options)) return false;
        return CasualAppFixture::driver.waitUntil([&] { return sceneTag() == 0; }, 3.f);
    }
    void stop() override { stopApp(); }
    std::string dataDir() const override { return dir; }
    int gold() const override { return CasualAppFixture::gold(); }
    void setGold(int g) override { CasualAppFixture::setGold(g); }
    std::vector<std::string> toasts() const override { return CasualAppFixture::toasts(); }
    int sceneTag() const override { return CasualAppFixture::sceneTag(); }

    // Plays the seeds of one game, each on a data folder of its own; a seed's unexpected fault
    // fails the test with the seed and its steps.
    void play(const std::function<std::unique_ptr<bot::GameAdapter>()>& make, std::vector<uint64_t> seeds) {
        if (const char* one = std::getenv("QELVAR_BOT_SEED"); one && *one) seeds = {std::strtoull(one, nullptr, 10)};
        if (int n = envInt("QELVAR_BOT_SEEDS", 0); n > 0) {
            seeds.clear();
            const int first = envInt("QELVAR_BOT_FIRST", 1);
            for (int i = 0; i < n; ++i) seeds.push_back(uint64_t(first + i));
        }
        const int steps = envInt("QELVAR_BOT_STEPS", 150);
        const char* shots = std::getenv("QELVAR_BOT_SHOTS");
        const char* langEnv = std::getenv("QELVAR_BOT_LANG");
        const std::string ownDir = dir;
        for (uint64_t seed : seeds) {
            qelvar_test::TempFolder folder("qelvar-bot");
            ASSERT_TRUE(folder.made());
            dir = folder.path();
            qe::FileUtils::getInstance().setWritablePath(dir);
            resetProcessState();
            lang = langEnv && *langEnv ? langEnv : (seed % 2 ? "en" : "zh");
            useHost(host::DesktopHostConfig{});
            auto game = make();
            bot::Bot::Options options;
            options.seed = seed;
            options.steps = steps;
            options.language = lang;
            if (shots) options.shotsDir = shots;
            options.shotStep = envInt("QELVAR_BOT_SHOT_STEP", -1);
            bot::Bot player(*this, *game, options);
            player.run();
            stopApp();
            dir = ownDir;
            qe::FileUtils::getInstance().setWritablePath(dir);
            bool failed = false;
            for (const bot::Finding& f : player.findings()) failed |= !f.expected;
            if (failed) ADD_FAILURE() << player.report();
            else if (std::getenv("QELVAR_BOT_VERBOSE")) std::cout << player.report();
            for (const bot::Finding& f : player.findings())
                std::cout << "[bot " << game->name() << " seed " << seed << "] "
                          << (f.expected ? "expected " : "FAULT ") << f.name << " at step " << f.step << ": "
                          << f.detail << "\n";
        }
    }
};

TEST_F(CasualBot, BlockPlacing) { play(bot::makeBlocks, {1, 2, 3}); }
TEST_F(CasualBot, StarPopping) { play(bot::makeStars, {1, 2, 3}); }
TEST_F(CasualBot, FallingBlocks) { play(bot::makeFalling, {1, 2, 3}); }
TEST_F(CasualBot, Hexagon) { play(bot::makeHexagon, {1, 2, 3}); }
TEST_F(CasualBot, ColourSquares) { play(bot::makeColorSquares, {1, 2, 3}); }
TEST_F(CasualBot, DarkChess) { play(bot::makeDarkChess, {1, 2, 3}); }

}  // namespace
