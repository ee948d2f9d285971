#pragma once
// A play layer without a screen: a stop flag, the ready flag and two roles whose flags are
// atomics. Used by the UCI engine, the match runner and the tests; display calls are counted so
// tests can see what ClickSquare asked for.
#include <atomic>

#include "search/PlayLayerHooks.h"

class HeadlessRole : public SearchSideRole {
public:
    int getCurStep() override { return curStep.load(std::memory_order_relaxed); }
    void setMoveDone(bool value) override { moveDone.store(value, std::memory_order_release); }
    void setMoving(bool value) override { moving.store(value, std::memory_order_release); }
    void setFinishSearch(bool value) override { finishSearch.store(value, std::memory_order_release); }

    std::atomic<int> curStep{0};
    std::atomic<bool> moveDone{true};
    std::atomic<bool> moving{false};
    std::atomic<bool> finishSearch{false};
};

class HeadlessPlayLayer : public SearchPlayLayer {
public:
    bool isExitThread() override { return stop.load(std::memory_order_relaxed); }
    void setCmputerMove(bool ready) override { cmputerMove.store(ready, std::memory_order_release); }
    SearchSideRole* getCurChessRole() override { return &roles[sideToMove.load(std::memory_order_relaxed) & 1]; }

    void setSelectTexture(int sq) override { raisedSquare = sq; }
    void setUnSelectTexture() override { raisedSquare = 0; }
    void setTouched(bool value) override { touched = value; }
    void movePieceSprite(int mv, int) override { animatedMove = mv; }
    void createCheckHintOrDrawChess(bool check) override {
        if (check) ++checkWarnings;
    }
    void playEffect(const char*) override { ++effectsPlayed; }
    void refuseMove(int sq, bool selfCheck) override {
        refusedSquare = sq;
        refusedIntoCheck = selfCheck;
        ++refusals;
    }

    std::atomic<bool> stop{false};
    std::atomic<bool> cmputerMove{false};
    std::atomic<int> sideToMove{0};
    HeadlessRole roles[2];

    // Written and read on the interface thread only (ClickSquare).
    int raisedSquare = 0;
    bool touched = true;
    int animatedMove = 0;
    int checkWarnings = 0;
    int effectsPlayed = 0;
    int refusals = 0;
    int refusedSquare = 0;
    bool refusedIntoCheck = false;
};
