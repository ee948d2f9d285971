#include "chess_ui/PieceSprites.h"

#include "common/PubUtil.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Layout.h"

using namespace qe;

namespace {
std::string piecePicture(int pc) { return PUB_strformat("playui/piece/%d.png", pc); }
std::string raisedPicture(int pc) { return PUB_strformat("playui/piece/sel/%d.png", pc); }
}  // namespace

Sprite* PieceSprites::create(const Vec2& point, int pc, int sq, bool turned) {
    if (!layer) return nullptr;
    Sprite* sprite = Sprite::create(piecePicture(pc));
    sprite->setPosition(point);
    sprite->setUserData(new int(pc));
    if (turned) sprite->setRotation(180.f);
    layer->addChild(sprite, 1, sq);
    return sprite;
}

Sprite* PieceSprites::at(int sq) const {
    if (!layer || sq <= 0) return nullptr;
    // Selection frames share the layer; only pieces carry a code.
    for (Node* child : layer->getChildren())
        if (child->getTag() == sq && child->getUserData()) return static_cast<Sprite*>(child);
    return nullptr;
}

int PieceSprites::remove(int sq) {
    Sprite* sprite = at(sq);
    if (!sprite) return 0;
    auto* data = static_cast<int*>(sprite->getUserData());
    int pc = data ? *data : 0;
    delete data;
    sprite->setUserData(nullptr);
    sprite->removeFromParent();
    return pc;
}

int PieceSprites::codeOf(const Node* sprite) {
    auto* pc = static_cast<const int*>(sprite ? sprite->getUserData() : nullptr);
    return pc ? *pc : 0;
}

void PieceSprites::raise(Sprite* sprite, bool turned) {
    sprite->setTexture(raisedPicture(codeOf(sprite)));
    sprite->setPosition(sprite->getPosition() + raiseOffset(turned));
    sprite->setScale(kRaisedScale);
}

void PieceSprites::lower(Sprite* sprite, bool turned) {
    sprite->setTexture(piecePicture(codeOf(sprite)));
    sprite->setPosition(sprite->getPosition() - raiseOffset(turned));
    sprite->setScale(1.0f);
}

void PieceSprites::turn(float angle) {
    if (!layer) return;
    layer->setRotation(angle);
    if (auto* board = dynamic_cast<ui::Layout*>(layer))
        board->setBackGroundImage(angle != 0.f ? kTurnedBoardPicture : kBoardPicture);
    for (Node* child : layer->getChildren())
        if (codeOf(child) != 0) child->setRotation(angle);
}

Sprite* PieceSprites::frame(int side, const Vec2& point, bool turned) {
    if (!layer) return nullptr;
    Sprite* sprite = Sprite::create(side == 0 ? "playui/piece/redk.png" : "playui/piece/blackk.png");
    sprite->setPosition(point + frameOffset(turned));
    sprite->setTag(-1);
    layer->addChild(sprite, 0);
    return sprite;
}

void PieceSprites::releaseAll() {
    if (!layer) return;
    for (Node* child : layer->getChildren()) {
        delete static_cast<int*>(child->getUserData());
        child->setUserData(nullptr);
    }
}
