#pragma once
// The slot machine: three reels of five symbols worth 1, 5, 10, 20 and 50 gold, each result drawn
// from a twelve-entry weight table. The first play of the day is free, then 27 gold a play, ten
// plays a day. Start sets the reels scrolling, stop draws the results, the landing (or a second
// press) pays the three symbols.
#include <array>
#include <functional>

#include "rewards/logic/CoinGameSession.h"

class TigerMachineGame : public CoinGameSession {
public:
    static constexpr int kReels = 3;
    static constexpr int kSymbols = 5;
    static constexpr std::array<int, kSymbols> kSymbolGold = {1, 5, 10, 20, 50};
    static constexpr std::array<int, 12> kWeights = {0, 1, 2, 0, 3, 0, 1, 2, 0, 1, 0, 4};
    static constexpr int kFreePlays = 1;
    static constexpr int kPrice = 27;
    static constexpr const char* kCoinType = "tigermachine";

    enum class State { Idle, Scrolling, Landing, Finishing };

    explicit TigerMachineGame(std::function<unsigned()> random);

    // Idle: counts the play and starts the reels; false when refused.
    bool showRunCoin();
    // Scrolling: charges (unless the day's first play), draws the results, records the play and
    // lets the reels land. Landing: finishes at once. True when something happened.
    bool pushCallback();
    // Pays the three symbols (landing done, a touch, or closing).
    void finish();
    void resultShown() { state_ = State::Idle; }

    State state() const { return state_; }
    const std::array<int, kReels>& results() const { return results_; }
    int won() const;
    bool lastAwardDone() const { return awardDone_; }

private:
    std::function<unsigned()> random_;
    State state_ = State::Idle;
    std::array<int, kReels> results_{};
    bool awardDone_ = true;
};
