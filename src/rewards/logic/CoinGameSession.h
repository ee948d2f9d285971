#pragma once
// What the lucky dial and the slot machine share: the plays used today (kept per game in
// "VelComCoin.db" by the local date of the clock), the copy of the player's gold the game works
// on, the award written back through MyUserHelper::changeUserGold, and the information badge.
#include <string>

#include "rewards/logic/CCoinGiftDBManager.h"

// The information badge under the button.
enum class CoinBadge { FreePlay, Price, NotEnoughGold, NoMoreToday };

class CoinGameSession {
public:
    static constexpr int kPlaysPerDay = 10;

    CoinGameSession(std::string coinType, int freePlays, int price);
    virtual ~CoinGameSession() = default;

    // Reads the game's row: the plays used count only when the row is of today.
    void open();
    // Adds n to the gold copy (initially 0).
    void setCoinCount(int n) { gold_ += n; }
    int getCoinCount() const { return gold_; }
    int playsUsed() const { return plays_; }
    int price() const { return price_; }
    int freePlays() const { return freePlays_; }
    // The badge for the next press; while a spin runs (`spinning`), the badge of that spin.
    CoinBadge badge(bool spinning = false) const;
    // What the last settled spin changed the balance by: its win less its price.
    int lastNet() const { return lastNet_; }
    // Spins whose result was drawn but never paid (the process ended mid-spin) are paid now,
    // once: called at start. The number of spins settled.
    static int settlePending();
    static std::string pendingKey(const std::string& coinType);
    // "%04d%02d%02d" of the clock's local date.
    static std::string today();

protected:
    // Counts a press (refused or not), starting again from 0 when the day changed since the
    // plays were read; false when the press is refused: past the daily plays, or a paid play
    // without the price in the gold copy.
    bool countPress();
    bool isFreePlay() const { return plays_ <= freePlays_; }
    void recordPlays();
    // Takes the price from the copy (written back with the award).
    void charge() {
        gold_ -= price_;
        charged_ += price_;
    }
    // Writes the play's own change (won minus the price taken) to the real balance, then shows
    // the real balance again. Only the game's own change is written, never "copy - balance": gold
    // spent or earned elsewhere while the game is open is neither granted again nor taken back.
    // False when the gold store refused; nothing is granted then.
    bool award(int won);
    // The result is drawn: its change (won less the price taken) is kept in the settings store
    // until award() pays it, so a spin cut short by the process ending is paid at the next start.
    void notePending(int won);

private:
    std::string coinType_;
    std::string date_;
    int freePlays_;
    int price_;
    int gold_ = 0;
    int charged_ = 0;  // taken from the copy since the last award
    int lastNet_ = 0;
    int plays_ = 0;
};

// The shown gold: moves one unit toward the target every 10 ms of frame time.
class GoldCounter {
public:
    static constexpr float kStepSeconds = 0.01f;
    void reset(int value) {
        shown_ = target_ = value;
        pending_ = 0.f;
    }
    void setTarget(int value) { target_ = value; }
    // Returns true when the shown value changed.
    bool advance(float dt);
    int shown() const { return shown_; }
    bool done() const { return shown_ == target_; }

private:
    int shown_ = 0;
    int target_ = 0;
    float pending_ = 0.f;
};
