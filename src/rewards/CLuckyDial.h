#pragma once
// The lucky dial screen: twelve coin cells on a ring, the light moving round them, the one button
// in the middle (start; during the run it finishes at once, as a touch anywhere does).
#include <array>

#include "rewards/CoinGameLayer.h"
#include "rewards/logic/LuckyDialGame.h"

namespace qe {
class Sprite;
}

namespace ns_common {

class CoinSprite;

class CLuckyDial : public CoinGameLayer {
public:
    static constexpr const char* kLayout = "rewards/CLuckyDial.json";
    // Design positions of the cells round the ring.
    static constexpr std::array<float, 12> kCellX = {290, 429, 568, 568, 568, 568, 429, 290, 152, 152, 152, 152};
    static constexpr std::array<float, 12> kCellY = {988, 988, 988, 850, 712, 574, 574, 574, 574, 712, 850, 988};

    static CLuckyDial* create(int z);
    bool setup(int z);
    CLuckyDial();

    // The one button.
    void pushCallback();
    const CoinGameSession& session() const override { return game_; }
    const LuckyDialGame& game() const { return game_; }

protected:
    bool isRunning() const override { return game_.state() == LuckyDialGame::State::Running; }
    void finishNow() override;
    void stepFrame(float dt) override;
    void startPlay() override { pushCallback(); }
    void resultShown() override { game_.resultShown(); }

private:
    void showLight();

    LuckyDialGame game_;
    std::array<CoinSprite*, LuckyDialGame::kCells> cells_{};
    qe::Sprite* light_ = nullptr;
};

}  // namespace ns_common
