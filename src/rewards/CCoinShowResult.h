#pragma once
// The popup after each coin-game win: the won gold, "again" (the game's start action runs, so a
// new play starts at once) and close.
#include "games/common/CasualPopup.h"

namespace ns_common {

class CCoinShowResult : public CasualPopup {
public:
    static constexpr const char* kLayout = "rewards/CCoinShowResult.json";
    static constexpr int kAgain = 1;
    static constexpr int kClose = 0;

    // `kind` is the game (1 dial, 2 slot machine); both look alike.
    static CCoinShowResult* create(int kind);
    bool setup(int kind);
    void setinfo(int gold);
    // What the spin changed the balance by: the net in the big number (signed), and for a paid
    // spin a line with the win and the price.
    void setNet(int won, int net);
    int kind() const { return kind_; }

private:
    int kind_ = 0;
};

}  // namespace ns_common
