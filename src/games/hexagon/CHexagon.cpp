#include "games/hexagon/CHexagon.h"

#include "common/PubUtil.h"
#include "engine/scene/Sprite.h"

using namespace qe;

CHexagon* CHexagon::create(int colour) {
    auto* h = new CHexagon();
    if (h->init(colour)) {
        h->autorelease();
        return h;
    }
    delete h;
    return nullptr;
}

bool CHexagon::init(int c) {
    if (!Node::init()) return false;
    setCascadeOpacityEnabled(true);
    DrawHex(c);
    return true;
}

std::string CHexagon::pictureOf(int c) {
    if (c >= 1 && c <= 7) return PUB_strformat("hex/%d_Light.png", c);
    if (c >= 8 && c <= 14) return PUB_strformat("hex/%d_Dark.png", c - 7);
    return "hex/broadColor.png";
}

void CHexagon::DrawHex(int c) {
    colour = c;
    if (sprite_) sprite_->removeFromParent();
    sprite_ = Sprite::create(pictureOf(c));
    if (sprite_) addChild(sprite_);
}
