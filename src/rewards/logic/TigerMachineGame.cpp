#include "rewards/logic/TigerMachineGame.h"

TigerMachineGame::TigerMachineGame(std::function<unsigned()> random)
    : CoinGameSession(kCoinType, kFreePlays, kPrice), random_(std::move(random)) {}

bool TigerMachineGame::showRunCoin() {
    if (state_ != State::Idle) return false;
    if (!countPress()) return false;
    state_ = State::Scrolling;
    return true;
}

bool TigerMachineGame::pushCallback() {
    if (state_ == State::Landing) {
        finish();
        return true;
    }
    if (state_ != State::Scrolling) return false;
    if (!isFreePlay()) charge();
    for (int& r : results_) r = kWeights[random_() % kWeights.size()];
    notePending(won());
    recordPlays();
    state_ = State::Landing;
    return true;
}

void TigerMachineGame::finish() {
    if (state_ == State::Scrolling) pushCallback();
    if (state_ != State::Landing) return;
    state_ = State::Finishing;
    awardDone_ = award(won());
}

int TigerMachineGame::won() const {
    int sum = 0;
    for (int r : results_) sum += kSymbolGold[size_t(r)];
    return sum;
}
