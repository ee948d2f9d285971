#include "games/falling/CCellSprite.h"

using namespace qe;

CCellSprite* CCellSprite::create(const std::string& file) {
    auto* s = new CCellSprite();
    if (s->initWithFile(file)) {
        s->setAnchorPoint({0, 0});
        s->setScale(kScale);
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

CCellSprite* CCellSprite::createColour(int colour) {
    CCellSprite* s = create("cell/" + std::to_string(colour) + ".png");
    if (s) s->colour_ = colour;
    return s;
}

void CCellSprite::setColour(int colour) {
    if (colour == colour_) return;
    colour_ = colour;
    setTexture("cell/" + std::to_string(colour) + ".png");
}
