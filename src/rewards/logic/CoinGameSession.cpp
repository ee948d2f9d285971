#include "rewards/logic/CoinGameSession.h"

#include <cstdio>
#include <cstdlib>

#include "economy/MyUserHelper.h"
#include "economy/RewardClaim.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"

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

CoinBadge CoinGameSession::badge(bool spinning) const {
    // A game left open over midnight shows the new day's badge.
    int plays = date_ == today() ? plays_ : 0;
    if (spinning && plays > 0) --plays;  // the running spin's own press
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

std::string CoinGameSession::pendingKey(const std::string& coinType) { return "coin_pending_" + coinType; }

void CoinGameSession::notePending(int won) {
    qe::SettingsStore& store = qe::SettingsStore::getInstance();
    store.setStringForKey(pendingKey(coinType_).c_str(), std::to_string(won - charged_));
    store.flush();
}

int CoinGameSession::settlePending() {
    qe::SettingsStore& store = qe::SettingsStore::getInstance();
    int settled = 0;
    for (const char* type : {"luckydial", "tigermachine"}) {
        const std::string key = pendingKey(type);
        const std::string text = store.getStringForKey(key.c_str(), "");
        if (text.empty()) continue;
        char* end = nullptr;
        const long delta = std::strtol(text.c_str(), &end, 10);
        // A spin changes the balance by -27 to +150: anything else is not one of ours.
        const bool valid = end && *end == '\0' && delta >= -1000 && delta <= 1000;
        if (!valid) QE_LOGW("%s: unreadable unpaid spin \"%s\" dropped", type, text.c_str());
        else QE_LOGI("%s: the spin cut short last time is paid now (%ld)", type, delta);
        kestrin::common::runClaimed([&] { store.setStringForKey(key.c_str(), ""); },
                                    [&] {
                                        if (valid) ns_common::MyUserHelper::getInstance()->changeUserGold(int(delta));
                                    });
        settled += valid;
    }
    return settled;
}

bool CoinGameSession::award(int won) {
    auto* helper = ns_common::MyUserHelper::getInstance();
    int delta = won - charged_;
    charged_ = 0;
    lastNet_ = delta;
    qe::SettingsStore& store = qe::SettingsStore::getInstance();
    bool done = false;
    // The unpaid mark goes with the payment in one write: paid once, whenever the process ends.
    kestrin::common::runClaimed([&] { store.setStringForKey(pendingKey(coinType_).c_str(), ""); },
                                [&] { done = helper->changeUserGold(delta) == 1; });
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
