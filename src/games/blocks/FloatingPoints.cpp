#include "games/blocks/FloatingPoints.h"

#include <string>

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/scene/LabelAtlas.h"

using namespace qe;

void showFloatingPoints(Node* parent, int points, const Vec2& at, int z) {
    LabelAtlas* label = LabelAtlas::create(std::to_string(points), "common/number2.png", 24, 34, '0');
    if (!label) return;
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(at);
    label->setOpacity(0);
    parent->addChild(label, z);
    label->runAction(Sequence::create(
        Spawn::create(FadeIn::create(0.3f), ScaleTo::create(0.3f, 2.f), MoveBy::create(0.3f, Vec2{30, 80})),
        MoveBy::create(0.2f, Vec2{0, 20}),
        Spawn::create(ScaleTo::create(0.1f, 0.8f), MoveBy::create(0.1f, Vec2{15, 40}), FadeOut::create(0.1f)),
        RemoveSelf::create(), nullptr));
}
