#pragma once
// The slot machine screen: three reels behind a frame, start (showRunCoin) and stop
// (pushCallback) on one spot. Each symbol moves 440 units down in 0.15 s, pauses 0.1 s and
// comes again from the top; after stop the reels land one after another on their results.
#include <array>

#include "rewards/CoinGameLayer.h"
#include "rewards/logic/TigerMachineGame.h"

namespace ns_common {

class CoinSprite;

class CTigerMachine : public CoinGameLayer {
public:
    static constexpr const char* kLayout = "rewards/CTigerMachine.json";
    static constexpr float kMoveSeconds = 0.15f;
    static constexpr float kPauseSeconds = 0.1f;
    static constexpr float kTravel = 440.f;
    static constexpr float kLandSeconds = 0.3f;  // the slowed last move onto the result
    static constexpr float kLandStagger = 0.3f;  // reel i lands i * this after the first
    static constexpr std::array<float, 3> kReelX = {180.f, 360.f, 540.f};
    static constexpr float kReelY = 760.f;

    static CTigerMachine* create(int z);
    bool setup(int z);
    CTigerMachine();

    void showRunCoin();
    void pushCallback();
    const CoinGameSession& session() const override { return game_; }
    const TigerMachineGame& game() const { return game_; }

protected:
    bool isRunning() const override;
    bool resultPending() const override { return game_.state() == TigerMachineGame::State::Landing; }
    void finishNow() override;
    void stepFrame(float dt) override;
    void startPlay() override { showRunCoin(); }
    void resultShown() override { game_.resultShown(); }

private:
    void showButtons();
    void landAll();

    TigerMachineGame game_;
    std::array<CoinSprite*, TigerMachineGame::kReels> reels_{};
    std::array<float, TigerMachineGame::kReels> phase_{};
    float sinceStop_ = 0.f;
};

}  // namespace ns_common
