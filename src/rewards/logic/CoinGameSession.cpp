#include "rewards/logic/CoinGameSession.h"

#include <cstdio>
#include <cstdlib>

#include "economy/MyUserHelper.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"

CoinGameSession::CoinGameSession(std::string coinType, int freePlays, int price)
    : coinType_(std::move(coinType)), freePlays_(freePlays), price_(price) {}

std::string CoinGameSession::today() {
    qe::LocalDate d = qe::Clock::get().localDate();
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", d.year, d.month, d.day);
    return text;
}

void CoinGameSession::open() {
    date_ = today();
    CCoinGiftDBManager::Row row;
    plays_ = CCoinGiftDBManager::getInstance()->readPlays(coinType_, row) && row.date == date_ ? row.playTimes : 0;
}

CoinBadge CoinGameSession::badge() const {
    // A game left open over midnight shows the new day's badge.
    int plays = date_ == today() ? plays_ : 0;
    if (plays < freePlays_) return CoinBadge::FreePlay;
    if (plays >= kPlaysPerDay) return CoinBadge::NoMoreToday;
    if (gold_ < price_) return CoinBadge::NotEnoughGold;
    return CoinBadge::Price;
}

bool CoinGameSession::countPress() {
    std::string now = today();
    if (now != date_) {
        date_ = now;
        plays_ = 0;
    }
    ++plays_;
    if (plays_ > kPlaysPerDay) return false;
    return plays_ <= freePlays_ || gold_ >= price_;
}

void CoinGameSession::recordPlays() { CCoinGiftDBManager::getInstance()->writePlays(coinType_, {date_, plays_}); }

bool CoinGameSession::award(int won) {
    auto* helper = ns_common::MyUserHelper::getInstance();
    int delta = won - charged_;
    charged_ = 0;
    bool done = helper->changeUserGold(delta) == 1;
    if (!done) QE_LOGW("%s: the gold store refused %d, the game shows the balance again", coinType_.c_str(), delta);
    gold_ = helper->getTotalUserGold();
    return done;
}

bool GoldCounter::advance(float dt) {
    if (shown_ == target_) {
        pending_ = 0.f;
        return false;
    }
    pending_ += dt;
    int steps = int(pending_ / kStepSeconds + 1e-4f);
    if (steps <= 0) return false;
    pending_ -= float(steps) * kStepSeconds;
    int gap = std::abs(target_ - shown_);
    int move = steps < gap ? steps : gap;
    shown_ += target_ > shown_ ? move : -move;
    return true;
}
