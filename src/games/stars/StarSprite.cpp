#include "games/stars/StarSprite.h"

#include "games/stars/logic/StarBoard.h"

namespace {
const StarSprite::ColourInfo kColours[StarBoard::kColours] = {
    {"star_b.png", "blue", {0, 185, 255}, "particles/spark_b.plist", "蓝色方块", "BlueBlock"},
    {"star_g.png", "green", {50, 190, 40}, "particles/spark_g.plist", "绿色方块", "GreenBlock"},
    {"star_p.png", "purple", {175, 35, 255}, "particles/spark_p.plist", "紫色方块", "PurpleBlock"},
    {"star_r.png", "red", {190, 20, 20}, "particles/spark_r.plist", "红色方块", "RedBlock"},
    {"star_y.png", "yellow", {240, 220, 0}, "particles/spark_y.plist", "黄色方块", "YellowBlock"},
};
}  // namespace

const StarSprite::ColourInfo& StarSprite::colourInfo(int colour) {
    return kColours[colour >= 0 && colour < StarBoard::kColours ? colour : 0];
}

StarSprite* StarSprite::create(int colour, float size) {
    auto* star = new StarSprite();
    const ColourInfo& info = colourInfo(colour);
    if (!star->initWithFile(info.picture)) {
        delete star;
        return nullptr;
    }
    star->autorelease();
    star->applyColour(colour);
    float w = star->getContentSize().width;
    star->setMyScale(w > 0 ? size / w : 1.f);
    star->setScale(star->getMyScale());
    star->setAnchorPoint(qe::Vec2{0.5f, 0.5f});
    return star;
}

void StarSprite::setMyID(int id) { id_ = id; }

void StarSprite::applyColour(int colour) {
    const ColourInfo& info = colourInfo(colour);
    id_ = colour;
    pic_ = info.picture;
    color_ = info.name;
    values_ = info.rgb;
    setTexture(info.picture);
}
