#pragma once
// The revive offer after a failed level or a dead end: pay the price in gold (accept), decline,
// or share to one of three platforms for a free revive; a sixth button opens the rating page.
// With too little gold the accept button shows the no-gold picture and is disabled. After a
// share the popup watches the outcome each frame: success answers with the shared code and
// closes, failure or cancel stops watching. Star popping answers 101/102/103, the other games
// 5/6/7 (CFreeAlive).
#include <memory>
#include <string>

#include "games/common/CasualPopup.h"

class CPopAlive : public CasualPopup {
public:
    static constexpr const char* kLayout = "casual/CPopAlive.json";
    static constexpr const char* kNoGoldPicture = "pasue/ico_alive_nogold.png";
    struct Codes {
        int accept, decline, shared;
    };
    static constexpr Codes kStarCodes{101, 102, 103};

    static CPopAlive* create(int price, CasualPopupCallback callback, Codes codes = kStarCodes);
    bool setup(int price, CasualPopupCallback callback, Codes codes);
    // Shows the price and enables the accept button only when the player has that much gold.
    void setGold(int price);
    void update(float dt) override;
    // Back declines the revive, as the decline button does: the game ends with its reward.
    void answerBack() override { finish(codes_.decline); }

    bool isWatchingShare() const { return watching_; }

private:
    void share(int platform);

    Codes codes_{};
    int price_ = 0;
    std::string acceptPicture_;  // the layout's picture of the accept button
    bool watching_ = false;
    std::shared_ptr<int> shareState_;  // the share outcome; the host answers on the interface thread
};

class CFreeAlive : public CPopAlive {
public:
    static constexpr Codes kFreeCodes{5, 6, 7};
    static CPopAlive* create(int price, CasualPopupCallback callback) {
        return CPopAlive::create(price, std::move(callback), kFreeCodes);
    }
};
