#pragma once
// One coloured square of the colour squares game: a sprite of "cell/<colour + 1>.png" scaled to
// the square size, with the well cell it sits in once it has landed.
#include "engine/scene/Sprite.h"

class CColorSquare : public qe::Sprite {
public:
    static constexpr float kSize = 74.f;  // g_SizeColorSquare

    // A square of a random colour (0 to 5).
    static CColorSquare* create();
    static CColorSquare* create(int color, int property);
    bool initSquare(int color, int property);
    // A square of the same colour and property.
    CColorSquare* clone() const;

    void SetColorAndPropertyByRand();
    void SetColorAndProperty(int color, int property);
    void SetProperty(int property) { this->property = property; }

    int color = 0;
    int property = 0;  // always 0 in this game
    int row = -1;
    int col = -1;
    bool destroyFlag = false;
};
