#include "games/colorsquares/CColorSquare.h"

#include "common/PubUtil.h"

using namespace qe;

CColorSquare* CColorSquare::create() { return create(PUB_GetRandWithRange(0, 5), 0); }

CColorSquare* CColorSquare::create(int c, int p) {
    auto* s = new CColorSquare();
    if (s->initSquare(c, p)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

bool CColorSquare::initSquare(int c, int p) {
    if (!Sprite::initWithFile(PUB_strformat("cell/%d.png", c + 1))) return false;
    SetColorAndProperty(c, p);
    return true;
}

CColorSquare* CColorSquare::clone() const { return create(color, property); }

void CColorSquare::SetColorAndPropertyByRand() { SetColorAndProperty(PUB_GetRandWithRange(0, 5), 0); }

void CColorSquare::SetColorAndProperty(int c, int p) {
    color = c;
    property = p;
    setTexture(PUB_strformat("cell/%d.png", c + 1));
    const float w = getContentSize().width;
    if (w > 0) setScale(kSize / w);
}
