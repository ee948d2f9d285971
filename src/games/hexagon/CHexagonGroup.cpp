#include "games/hexagon/CHexagonGroup.h"

#include <cmath>
#include <utility>

#include "common/PubUtil.h"
#include "engine/action/ActionInterval.h"
#include "engine/event/Event.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "games/hexagon/CHexagon.h"
#include "games/hexagon/CHexagonMap.h"
#include "games/hexagon/logic/HexGrid.h"

using namespace qe;

namespace {

// A touch is taken inside the shape grid's box: from the x of cell (3, 0) less half a column
// pitch, and from the y of row 0 less half a hexagon, both ways (node space, truncated).
constexpr int kTouchHalfWidth = 272;
constexpr int kTouchHalfHeight = 225;
// A taken shape sits this far above the finger.
constexpr float kLift = 67.5f;

template <size_t... I>
CHexagonGroup* createByType(int type, CHexagonGroup::NoFitFunc onNoFit, std::index_sequence<I...>) {
    using Maker = CHexagonGroup* (*)(int, int, CHexagonGroup::NoFitFunc);
    static constexpr Maker makers[] = {[](int t, int c, CHexagonGroup::NoFitFunc f) -> CHexagonGroup* {
        return CHexagonShape<int(I)>::create(t, c, std::move(f));
    }...};
    if (!hexgame::isShapeType(type)) type = 0;
    return makers[type](type, hexgame::shapeDef(type).colour, std::move(onNoFit));
}

}  // namespace

CHexagonGroup* createHexShape(int shapeType, CHexagonGroup::NoFitFunc onNoFit) {
    return createByType(shapeType, std::move(onNoFit), std::make_index_sequence<hexgame::kShapeTypes>{});
}

bool CHexagonGroup::init(int type, int c, NoFitFunc noFit) {
    if (!Node::init()) return false;
    shapeType = type;
    colour = c;
    onNoFit = std::move(noFit);
    setCascadeOpacityEnabled(true);
    InitMatrixHex(kShapeGridRows);
    InitMatrixShape(kShapeGridRows);
    InitShape();
    ListenEvent();
    return true;
}

Vec2 CHexagonGroup::CalcPosBy(int rows, int row, int column) {
    const hexgame::HexPoint p = hexgame::cellCentre(rows, row, column);
    return {float(p.x), float(p.y)};
}

std::string CHexagonGroup::GenerateName(int row, int column) { return PUB_strformat("hex_%d_%d", row, column); }

void CHexagonGroup::InitMatrixHex(int rows) {
    size = rows;
    for (auto& row : cells_)
        for (auto& c : row) c = nullptr;
}

void CHexagonGroup::InitMatrixShape(int rows) {
    size = rows;
    for (auto& row : pattern_)
        for (int& p : row) p = 0;
}

void CHexagonGroup::Reset() {
    for (auto& row : cells_)
        for (auto& c : row) {
            if (c) c->removeFromParent();
            c = nullptr;
        }
    cellCount = 0;
}

bool CHexagonGroup::IsNull() const {
    for (const auto& row : cells_)
        for (const CHexagon* c : row)
            if (c) return false;
    return true;
}

void CHexagonGroup::placeCells(const hexgame::ShapeDef& def) {
    for (int i = 0; i < def.count; ++i) {
        const auto& g = def.grid[i];
        CHexagon* h = CHexagon::create(colour);
        if (!h) continue;
        h->setPosition(CalcPosBy(size, g.row, g.col));
        addChild(h, 0, GenerateName(g.row, g.col));
        cells_[g.row][g.col] = h;
        pattern_[def.pattern[i].c][def.pattern[i].g] = 1;
    }
    cellCount = def.count;
}

CHexagon* CHexagonGroup::cellAt(int row, int column) const {
    if (row < 0 || row >= 9 || column < 0 || column >= 9) return nullptr;
    return cells_[row][column];
}

std::array<CHexagon*, hexgame::kMaxShapeCells> CHexagonGroup::shapeCells() const {
    std::array<CHexagon*, hexgame::kMaxShapeCells> out{};
    const auto& def = hexgame::shapeDef(shapeType);
    for (int i = 0; i < def.count; ++i) out[i] = cellAt(def.grid[i].row, def.grid[i].col);
    return out;
}

CHexagonGroup* CHexagonGroup::shadow() const { return getChildByName<CHexagonGroup*>(kShadowName); }

void CHexagonGroup::ListenEvent() {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

bool CHexagonGroup::onTouchBegan(Touch* touch, Event*) {
    // The shadow and the board listen too (the shadow is a shape); only offered shapes drag.
    if (!host_ || !host_->shapesTakeTouches() || !isVisible() || dragging_) return false;
    const Vec2 local = convertTouchToNodeSpace(touch);
    const int x = int(local.x), y = int(local.y);
    if (std::abs(x) > kTouchHalfWidth || std::abs(y) >= kTouchHalfHeight) return false;
    dragging_ = true;
    stopAllActions();
    const Vec2 at = getParent() ? getParent()->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    setScale(1.f);
    setPosition(getPositionX(), at.y + kLift);
    findPlaces();
    return true;
}

void CHexagonGroup::onTouchMoved(Touch* touch, Event*) {
    if (!dragging_) return;
    setPosition(getPosition() + touch->getDelta());
    findPlaces();
}

void CHexagonGroup::findPlaces() {
    CHexagonMap* map = host_ ? host_->hexMap() : nullptr;
    CHexagonGroup* ghost = shadow();
    fits = map != nullptr;
    const auto mine = shapeCells();
    const auto theirs = ghost ? ghost->shapeCells() : decltype(mine){};
    for (int i = 0; i < cellCount && map; ++i) {
        CHexagon* cell = mine[i];
        if (!cell) continue;
        int row = -1, column = -1;
        if (!map->IsInMap(this, cell, row, column)) {
            fits = false;
            continue;
        }
        if (theirs[i])
            theirs[i]->setPosition(ghost->convertToNodeSpace(map->convertToWorldSpace(map->cellPosition(row, column))));
    }
    if (ghost) ghost->setVisible(fits);
}

void CHexagonGroup::onTouchEnded(Touch* touch, Event*) {
    if (!dragging_) return;
    dragging_ = false;
    if (fits && host_ && host_->shapesTakeTouches()) {
        const bool canContinue = host_->placeShape(this, touch->getLocation());
        if (!canContinue && onNoFit) onNoFit(0);
        removeFromParentLater();
        return;
    }
    goHome();
}

void CHexagonGroup::onTouchCancelled(Touch*, Event*) {
    if (!dragging_) return;
    dragging_ = false;
    goHome();
}

void CHexagonGroup::goHome() {
    fits = false;
    if (CHexagonGroup* ghost = shadow()) ghost->setVisible(false);
    stopAllActions();
    runAction(Spawn::create(MoveTo::create(0.1f, home), ScaleTo::create(0.1f, kOfferScale)));
}
