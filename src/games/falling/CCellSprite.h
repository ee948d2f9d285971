#pragma once
// A cell picture that knows its column and row inside its piece.
#include <string>

#include "engine/scene/Sprite.h"

struct POINT {
    int x = 0;
    int y = 0;
};

class CCellSprite : public qe::Sprite {
public:
    static constexpr float kScale = 0.73f;
    // "cell/<colour>.png", anchored at its lower left corner, at scale 0.73.
    static CCellSprite* create(const std::string& file);
    static CCellSprite* createColour(int colour);
    const POINT& getPos() const { return pos_; }
    void setPos(const POINT& p) { pos_ = p; }
    int colour() const { return colour_; }
    // Shows the picture of `colour` (1 to 5; 10 the shadow).
    void setColour(int colour);

private:
    POINT pos_;
    int colour_ = 0;
};
