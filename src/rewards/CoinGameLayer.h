#pragma once
// What the lucky dial and the slot machine screens share: a popup layer over the chooser with
// its layout, the counting-up gold, the information badge, the result popup after each win, the
// close button, and a touch anywhere finishing a pending result at once.
#include <random>

#include "games/common/CasualPopup.h"
#include "rewards/logic/CoinGameSession.h"

namespace qe {
class Label;
}

namespace ns_common {

class CoinGameLayer : public CasualPopup {
public:
    // Adds n to the game's gold copy and shows it.
    void setCoinCount(int n);
    int getCoinCount() const { return session().getCoinCount(); }
    int shownGold() const { return counter_.shown(); }
    // Closes the game, finishing a pending result first.
    void menuCloseCallback();
    void update(float dt) override;

    virtual const CoinGameSession& session() const = 0;

protected:
    bool initGame(const char* layout, int goldTag, int badgeTag, int closeTag);
    // A uniform generator seeded from the clock.
    static std::function<unsigned()> randomSource();

    virtual bool isRunning() const = 0;
    // A result is drawn and waits for its award (a touch anywhere finishes it).
    virtual bool resultPending() const { return isRunning(); }
    // Finishes the pending result now (the award).
    virtual void finishNow() = 0;
    // One frame of the animation.
    virtual void stepFrame(float dt) = 0;
    // The start action ("again" in the result popup).
    virtual void startPlay() = 0;
    virtual void resultShown() = 0;

    // After an award: the gold counts up, the badge changes, and two ticks of 0.2 s later the
    // result popup shows the won gold.
    void afterAward(int won);
    void refreshBadge();
    // The refused press: the badge says why.
    void refused();

private:
    CoinGameSession& mutableSession() { return const_cast<CoinGameSession&>(session()); }

    GoldCounter counter_;
    int goldTag_ = 0;
    int badgeTag_ = 0;
    qe::Node* markers_ = nullptr;
    qe::Label* price_ = nullptr;
};

}  // namespace ns_common
