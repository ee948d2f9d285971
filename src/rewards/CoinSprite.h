#pragma once
// A dial cell or a reel symbol: a sprite that knows its place (cell or symbol index), the gold it
// is worth and the reel it belongs to (-1 on the dial).
#include "engine/scene/Sprite.h"

namespace ns_common {

class CoinSprite : public qe::Sprite {
public:
    static CoinSprite* create(int index, int gold, int reel = -1);
    int index() const { return index_; }
    int gold() const { return gold_; }
    int reel() const { return reel_; }
    // Shows the picture of a symbol worth `gold` (the reels change symbol as they scroll).
    void showGold(int index, int gold);
    static std::string pictureFor(int gold);

private:
    int index_ = 0;
    int gold_ = 0;
    int reel_ = -1;
};

}  // namespace ns_common
