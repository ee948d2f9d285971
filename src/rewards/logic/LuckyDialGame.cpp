#include "rewards/logic/LuckyDialGame.h"

LuckyDialGame::LuckyDialGame(std::function<unsigned()> random)
    : CoinGameSession(kCoinType, kFreePlays, kPrice), random_(std::move(random)) {}

LuckyDialGame::Press LuckyDialGame::press() {
    if (state_ == State::Running) {
        finish();
        return Press::Finished;
    }
    if (state_ == State::Finishing) return Press::Ignored;
    if (!countPress()) return Press::Refused;
    bool free = isFreePlay();
    recordPlays();
    if (!free) charge();
    result_ = int(random_() % kCells);
    notePending(won());
    delay_ = 2;
    frames_ = 0;
    moves_ = 0;
    state_ = State::Running;
    return Press::Started;
}

bool LuckyDialGame::step() {
    if (state_ != State::Running) return false;
    if (++frames_ < delay_) return false;
    frames_ = 0;
    light_ = (light_ + 1) % kCells;
    if (++moves_ == 3) {
        moves_ = 0;
        ++delay_;
    }
    if (delay_ > 8 && light_ == result_) {
        finish();
        return true;
    }
    return false;
}

void LuckyDialGame::finish() {
    if (state_ != State::Running) return;
    light_ = result_;
    state_ = State::Finishing;
    awardDone_ = award(won());
}
