#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/core/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/Director.h"
#include "engine/platform/Renderer.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/Scene.h"

namespace qe {
namespace {
uint64_t g_arrival = 0;
}

Node::Node() = default;

Node* Node::create() { return createAutoreleased<Node>(); }

bool Node::init() { return true; }

Node::~Node() {
    // Children may outlive us if someone else holds them; they must not point back.
    for (Node* c : children_) {
        c->parent_ = nullptr;
        c->release();
    }
    children_.clear();
    if (userObject_) userObject_->release();
    Director* d = Director::getInstance();
    d->getScheduler()->unscheduleAllForTarget(this);
    d->getActionManager()->removeAllActionsFromTarget(this);
    d->getEventDispatcher()->removeEventListenersForTarget(this);
}

// ---- tree ----

void Node::insertChild(Node* child, int z) {
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = z;
    child->orderOfArrival_ = ++g_arrival;
    children_.push_back(child);
    reorderDirty_ = true;
}

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int z) {
    if (!child) {
        QE_LOGE("Node::addChild: null child");
        return;
    }
    if (child->parent_) {
        QE_LOGE("Node::addChild: child already has a parent");
        return;
    }
    if (child == this) {
        QE_LOGE("Node::addChild: a node cannot be its own child");
        return;
    }
    insertChild(child, z);
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
    if (cascadeOpacity_) child->updateDisplayedOpacity();
}

void Node::addChild(Node* child, int z, int tag) {
    if (child) child->setTag(tag);
    addChild(child, z);
}

void Node::addChild(Node* child, int z, const std::string& name) {
    if (child) child->setName(name);
    addChild(child, z);
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

Node* Node::findChildByName(const std::string& name) const {
    for (Node* c : children_) {
        if (c->name_ == name) return c;
        if (Node* n = c->findChildByName(name)) return n;
    }
    return nullptr;
}

Node* Node::findChildByTag(int tag) const {
    for (Node* c : children_) {
        if (c->tag_ == tag) return c;
        if (Node* n = c->findChildByTag(tag)) return n;
    }
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::detachChild(size_t index, bool doCleanup) {
    Node* child = children_[index];
    // Keep the child alive through its exit callbacks.
    child->retain();
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (doCleanup) child->cleanup();
    // Callbacks above may have changed the list; find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) {
        children_.erase(it);
        child->parent_ = nullptr;
        child->release();
    }
    child->release();
}

void Node::removeFromParentLater() {
    if (!parent_) return;
    retain();
    autorelease();
    removeFromParent();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(size_t(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!children_.empty()) detachChild(children_.size() - 1, cleanup);
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent_ != this) return;
    child->localZOrder_ = z;
    child->orderOfArrival_ = ++g_arrival;
    reorderDirty_ = true;
}

void Node::setLocalZOrder(int z) {
    if (parent_) {
        parent_->reorderChild(this, z);
    } else {
        localZOrder_ = z;
    }
}

void Node::sortAllChildren() {
    if (!reorderDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    reorderDirty_ = false;
}

void Node::setUserObject(Ref* object) {
    if (object) object->retain();
    if (userObject_) userObject_->release();
    userObject_ = object;
}

// ---- geometry ----

void Node::setPosition(const Vec2& p) { position_ = p; }

void Node::setNormalizedPosition(const Vec2& p) {
    Size s = parent_ ? parent_->getContentSize() : Size::ZERO;
    setPosition(Vec2{p.x * s.width, p.y * s.height});
}

void Node::setAnchorPoint(const Vec2& anchor) { anchor_ = anchor; }

Vec2 Node::getAnchorPointInPoints() const { return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height}; }

void Node::setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }

void Node::setContentSize(const Size& size) { contentSize_ = size; }

void Node::setScale(float s) { scaleX_ = scaleY_ = s; }
void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
}
void Node::setScaleX(float sx) { scaleX_ = sx; }
void Node::setScaleY(float sy) { scaleY_ = sy; }
void Node::setRotation(float deg) { rotation_ = deg; }
void Node::setSkewX(float deg) { skewX_ = deg; }
void Node::setSkewY(float deg) { skewY_ = deg; }

Rect Node::getBoundingBox() const {
    Rect r{0, 0, contentSize_.width, contentSize_.height};
    return getNodeToParentTransform().apply(r);
}

AffineTransform Node::getNodeToParentTransform() const {
    // local -> (minus anchor) -> scale/skew -> rotate -> translate to position.
    Vec2 ap = getAnchorPointInPoints();
    AffineTransform t = AffineTransform::translation(-ap.x, -ap.y);
    AffineTransform s = AffineTransform::scaling(scaleX_, scaleY_);
    if (skewX_ != 0.f || skewY_ != 0.f) {
        AffineTransform k{1.f, std::tan(degToRad(skewY_)), std::tan(degToRad(skewX_)), 1.f, 0.f, 0.f};
        s = concat(s, k);
    }
    t = concat(t, s);
    if (rotation_ != 0.f) t = concat(t, AffineTransform::rotationDeg(rotation_));
    Vec2 pos = position_;
    if (ignoreAnchor_) pos += ap;  // the anchor is then at position + anchor offset
    t = concat(t, AffineTransform::translation(pos.x, pos.y));
    return t;
}

AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().inverted(); }

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = concat(t, p->getNodeToParentTransform());
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }

Vec2 Node::convertToNodeSpace(const Vec2& world) const { return getWorldToNodeTransform().apply(world); }
Vec2 Node::convertToWorldSpace(const Vec2& local) const { return getNodeToWorldTransform().apply(local); }
Vec2 Node::convertToNodeSpaceAR(const Vec2& world) const {
    return convertToNodeSpace(world) - getAnchorPointInPoints();
}
Vec2 Node::convertToWorldSpaceAR(const Vec2& local) const {
    return convertToWorldSpace(local + getAnchorPointInPoints());
}
Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }
Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const { return convertToNodeSpaceAR(touch->getLocation()); }

// ---- colour ----

void Node::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    updateDisplayedOpacity();
}

uint8_t Node::getDisplayedOpacity() const {
    unsigned o = opacity_;
    for (const Node* p = parent_; p && p->cascadeOpacity_; p = p->parent_) o = o * p->opacity_ / 255;
    return uint8_t(o);
}

void Node::setColor(const Color3B& color) {
    color_ = color;
    updateDisplayedColor();
}

Color3B Node::getDisplayedColor() const {
    unsigned r = color_.r, g = color_.g, b = color_.b;
    for (const Node* p = parent_; p && p->cascadeColor_; p = p->parent_) {
        r = r * p->color_.r / 255;
        g = g * p->color_.g / 255;
        b = b * p->color_.b / 255;
    }
    return Color3B(uint8_t(r), uint8_t(g), uint8_t(b));
}

// ---- life cycle ----

void Node::onEnter() {
    running_ = true;
    // Children may be added or removed by their callbacks: walk a retained copy.
    std::vector<RefPtr<Node>> copy(children_.begin(), children_.end());
    for (auto& c : copy)
        if (c->parent_ == this && !c->running_) c->onEnter();
    if (!paused_) {
        getScheduler()->resumeTarget(this);
        getActionManager()->resumeTarget(this);
    }
}

void Node::onEnterTransitionDidFinish() {
    std::vector<RefPtr<Node>> copy(children_.begin(), children_.end());
    for (auto& c : copy)
        if (c->parent_ == this) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    std::vector<RefPtr<Node>> copy(children_.begin(), children_.end());
    for (auto& c : copy)
        if (c->parent_ == this) c->onExitTransitionDidStart();
}

void Node::onExit() {
    getScheduler()->pauseTarget(this);
    getActionManager()->pauseTarget(this);
    running_ = false;
    std::vector<RefPtr<Node>> copy(children_.begin(), children_.end());
    for (auto& c : copy)
        if (c->parent_ == this && c->running_) c->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    std::vector<RefPtr<Node>> copy(children_.begin(), children_.end());
    for (auto& c : copy) c->cleanup();
}

// ---- actions ----

ActionManager* Node::getActionManager() const { return Director::getInstance()->getActionManager(); }
Scheduler* Node::getScheduler() const { return Director::getInstance()->getScheduler(); }
EventDispatcher* Node::getEventDispatcher() const { return Director::getInstance()->getEventDispatcher(); }

Action* Node::runAction(Action* action) {
    if (!action) {
        QE_LOGE("Node::runAction: null action");
        return nullptr;
    }
    getActionManager()->addAction(action, this, !running_ || paused_);
    return action;
}

void Node::stopAllActions() { getActionManager()->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { getActionManager()->removeAction(action); }
void Node::stopActionByTag(int tag) { getActionManager()->removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { getActionManager()->removeAllActionsByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return getActionManager()->getActionByTag(tag, this); }
size_t Node::getNumberOfRunningActions() const { return getActionManager()->getNumberOfRunningActionsInTarget(this); }

// ---- scheduling ----

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
    getScheduler()->scheduleUpdate(this, priority, !running_ || paused_, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() { getScheduler()->unscheduleUpdate(this); }

void Node::update(float) {}

void Node::schedule(const ScheduleCallback& cb, const std::string& key) { schedule(cb, 0.f, REPEAT_FOREVER, 0.f, key); }

void Node::schedule(const ScheduleCallback& cb, float interval, const std::string& key) {
    schedule(cb, interval, REPEAT_FOREVER, 0.f, key);
}

void Node::schedule(const ScheduleCallback& cb, float interval, unsigned repeat, float delay, const std::string& key) {
    getScheduler()->schedule(cb, this, interval, repeat, delay, !running_ || paused_, key);
}

void Node::scheduleOnce(const ScheduleCallback& cb, float delay, const std::string& key) {
    schedule(cb, 0.f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { getScheduler()->unschedule(key, this); }
bool Node::isScheduled(const std::string& key) const { return getScheduler()->isScheduled(key, this); }

void Node::unscheduleAllCallbacks() { getScheduler()->unscheduleAllForTarget(this); }

void Node::pause() {
    paused_ = true;
    getScheduler()->pauseTarget(this);
    getActionManager()->pauseTarget(this);
    getEventDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
    paused_ = false;
    if (running_) {
        getScheduler()->resumeTarget(this);
        getActionManager()->resumeTarget(this);
    }
    getEventDispatcher()->resumeEventListenersForTarget(this);
}

// ---- drawing ----

VisitState Node::makeSelfState(const VisitState& parent) const {
    VisitState s;
    s.toWorld = concat(getNodeToParentTransform(), parent.toWorld);
    s.parentOpacity = uint8_t(unsigned(opacity_) * parent.parentOpacity / 255);
    s.parentColor = Color3B(uint8_t(unsigned(color_.r) * parent.parentColor.r / 255),
                            uint8_t(unsigned(color_.g) * parent.parentColor.g / 255),
                            uint8_t(unsigned(color_.b) * parent.parentColor.b / 255));
    return s;
}

VisitState Node::makeChildState(const VisitState& self) const {
    VisitState c;
    c.toWorld = self.toWorld;
    c.parentOpacity = cascadeOpacity_ ? self.parentOpacity : 255;
    c.parentColor = cascadeColor_ ? self.parentColor : Color3B::WHITE;
    return c;
}

void Node::visit(Renderer& renderer, const VisitState& parent) {
    if (!visible_) return;
    VisitState self = makeSelfState(parent);
    visitChildren(renderer, self, true);
}

size_t Node::coveringChild(const Renderer& renderer, const VisitState& childState) const {
    for (size_t k = children_.size(); k-- > 0;) {
        const Node* c = children_[k];
        if (!c->visible_) continue;
        const VisitState s = c->makeSelfState(childState);
        Rect local;
        if (c->getOpaqueRect(s, local) && renderer.covers(local, s.toWorld)) return k;
    }
    return children_.size();
}

void Node::visitChildren(Renderer& renderer, const VisitState& self, bool drawSelf) {
    sortAllChildren();
    VisitState childState = makeChildState(self);
    // What an opaque child covers is never seen: the software renderer would spend most of a
    // frame filling pages that lie under the page on top.
    const size_t cover = coveringChild(renderer, childState);
    const bool selfHidden = cover < children_.size() && children_[cover]->localZOrder_ >= 0;
    size_t i = cover < children_.size() ? cover : 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) children_[i]->visit(renderer, childState);
    if (drawSelf && !selfHidden) draw(renderer, self);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, childState);
}

void Node::visit() {
    Renderer& r = Director::getInstance()->getRenderer();
    visit(r, VisitState{});
}

void Node::draw(Renderer&, const VisitState&) {}

bool Node::getOpaqueRect(const VisitState&, Rect&) const { return false; }

}  // namespace qe
