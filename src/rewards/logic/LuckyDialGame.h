#pragma once
// The lucky dial: twelve cells around a ring, a light that runs round them, slows down and stops
// on a cell chosen at the press. Three free spins a day, then 9 gold a spin, ten spins a day.
// Frame driven (one step() per frame at the fixed frame rate) so it runs the same headless.
#include <array>
#include <functional>

#include "rewards/logic/CoinGameSession.h"

class LuckyDialGame : public CoinGameSession {
public:
    static constexpr int kCells = 12;
    static constexpr std::array<int, kCells> kCellGold = {1, 5, 10, 1, 20, 1, 5, 10, 1, 5, 1, 50};
    static constexpr int kFreePlays = 3;
    static constexpr int kPrice = 9;
    static constexpr const char* kCoinType = "luckydial";

    enum class State { Idle, Running, Finishing };
    enum class Press { Refused, Started, Finished, Ignored };

    // `random` gives the uniform numbers the result is drawn from (taken modulo 12).
    explicit LuckyDialGame(std::function<unsigned()> random);

    // Idle: counts the play and starts the light (or refuses). Running: finishes at once.
    Press press();
    // One frame of the light; returns true when the light stopped on the result this frame (the
    // game is then finishing and the award is done).
    bool step();
    // Credits the chosen cell now (a press, a touch or closing during the run).
    void finish();
    // The result popup was shown: ready for the next press.
    void resultShown() { state_ = State::Idle; }

    State state() const { return state_; }
    int light() const { return light_; }
    int result() const { return result_; }
    int won() const { return result_ < 0 ? 0 : kCellGold[size_t(result_)]; }
    // False when the gold store refused the last award.
    bool lastAwardDone() const { return awardDone_; }

private:
    std::function<unsigned()> random_;
    State state_ = State::Idle;
    int light_ = 0;
    int result_ = -1;
    int delay_ = 2;   // frames per move
    int frames_ = 0;  // frames since the last move
    int moves_ = 0;   // moves at this delay
    bool awardDone_ = true;
};
