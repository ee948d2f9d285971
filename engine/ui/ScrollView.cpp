#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace qe::ui {

namespace {

constexpr float kMinGlideSpeed = 60.f;    // design units per second below which a release stops
constexpr float kGlideDecay = 3.f;        // per second, exponential
constexpr float kOverscrollDecay = 30.f;  // per second, once past an edge
constexpr float kBounceBackSeconds = 0.3f;
constexpr double kVelocityWindow = 0.1;  // seconds of drag used for the release speed
constexpr float kDragResistance = 0.4f;  // share of the finger's travel applied past an edge

}  // namespace

ScrollView* ScrollView::create() { return createAutoreleased<ScrollView>(); }

bool ScrollView::init() {
    if (!Layout::init()) return false;
    setTouchEnabled(true);
    setClippingEnabled(true);
    inner_ = Layout::create();
    if (!inner_) return false;
    inner_->setName("innerContainer");
    Layout::addChild(inner_, 1);
    return true;
}

void ScrollView::onEnter() {
    Layout::onEnter();
    scheduleUpdate();
}

void ScrollView::addChild(Node* child) { inner_->addChild(child); }
void ScrollView::addChild(Node* child, int z) { inner_->addChild(child, z); }
void ScrollView::addChild(Node* child, int z, int tag) { inner_->addChild(child, z, tag); }
void ScrollView::addChild(Node* child, int z, const std::string& name) { inner_->addChild(child, z, name); }
void ScrollView::removeAllChildren() { removeAllChildrenWithCleanup(true); }
void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { inner_->removeAllChildrenWithCleanup(cleanup); }

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    if (inner_) setInnerContainerSize(inner_->getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& size) {
    const Size& view = getContentSize();
    Size s(std::max(size.width, view.width), std::max(size.height, view.height));
    const Size old = inner_->getContentSize();
    float top = inner_->getPositionY() + old.height;
    inner_->setContentSize(s);
    // Keep the top edge where it was, so growing a list does not jump its first rows.
    Vec2 p(inner_->getPositionX(), old.height > 0 ? top - s.height : view.height - s.height);
    inner_->setPosition(clampPosition(p));
}

const Size& ScrollView::getInnerContainerSize() const { return inner_->getContentSize(); }

void ScrollView::setInnerContainerPosition(const Vec2& position) { setInnerPosition(position); }
Vec2 ScrollView::getInnerContainerPosition() const { return inner_->getPosition(); }

Vec2 ScrollView::minPosition() const {
    const Size& view = getContentSize();
    const Size& in = inner_->getContentSize();
    return Vec2(std::min(0.f, view.width - in.width), std::min(0.f, view.height - in.height));
}

Vec2 ScrollView::clampPosition(const Vec2& p) const {
    Vec2 lo = minPosition(), hi = maxPosition();
    return Vec2(std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y));
}

Vec2 ScrollView::allowedDelta(const Vec2& d) const {
    switch (direction_) {
        case Direction::NONE: return Vec2(0, 0);
        case Direction::VERTICAL: return Vec2(0, d.y);
        case Direction::HORIZONTAL: return Vec2(d.x, 0);
        case Direction::BOTH: return d;
    }
    return d;
}

void ScrollView::notify(EventType type) {
    if (auto l = scrollListener_) l(this, type);
}

void ScrollView::setInnerPosition(const Vec2& p) {
    Vec2 old = inner_->getPosition();
    if (p == old) return;
    inner_->setPosition(p);
    Vec2 lo = minPosition(), hi = maxPosition();
    notify(EventType::CONTAINER_MOVED);
    notify(EventType::SCROLLING);
    // Reaching an edge is reported once, when the container arrives there.
    if (p.y <= lo.y && old.y > lo.y) notify(EventType::SCROLL_TO_TOP);
    if (p.y >= hi.y && old.y < hi.y) notify(EventType::SCROLL_TO_BOTTOM);
    if (p.x >= hi.x && old.x < hi.x) notify(EventType::SCROLL_TO_LEFT);
    if (p.x <= lo.x && old.x > lo.x) notify(EventType::SCROLL_TO_RIGHT);
}

void ScrollView::moveInner(const Vec2& delta, bool dragging) {
    Vec2 p = inner_->getPosition();
    Vec2 d = allowedDelta(delta);
    if (!bounce_) {
        setInnerPosition(clampPosition(p + d));
        return;
    }
    if (dragging) {
        // Past an edge the content follows the finger only partly, and never more than half
        // the view away.
        Vec2 target = p + d;
        Vec2 c = clampPosition(target);
        if (target.x != c.x) d.x *= kDragResistance;
        if (target.y != c.y) d.y *= kDragResistance;
        target = p + d;
        const Size& view = getContentSize();
        Vec2 lo = minPosition() - Vec2(view.width / 2, view.height / 2);
        Vec2 hi = maxPosition() + Vec2(view.width / 2, view.height / 2);
        target.x = std::clamp(target.x, lo.x, hi.x);
        target.y = std::clamp(target.y, lo.y, hi.y);
        setInnerPosition(target);
        return;
    }
    setInnerPosition(p + d);
}

void ScrollView::startAutoScroll(const Vec2& target, float seconds, bool attenuated) {
    gliding_ = false;
    Vec2 t = bounce_ ? target : clampPosition(target);
    if (seconds <= 0) {
        autoScrolling_ = false;
        setInnerPosition(t);
        onAutoScrollEnded();
        return;
    }
    autoScrolling_ = true;
    autoStart_ = inner_->getPosition();
    autoTarget_ = t;
    autoDuration_ = seconds;
    autoElapsed_ = 0;
    autoAttenuated_ = attenuated;
}

void ScrollView::stopAutoScroll() { autoScrolling_ = false; }

void ScrollView::stopScroll() {
    autoScrolling_ = false;
    gliding_ = false;
}

void ScrollView::jumpToTop() { setInnerPosition(Vec2(inner_->getPositionX(), minPosition().y)); }
void ScrollView::jumpToBottom() { setInnerPosition(Vec2(inner_->getPositionX(), 0)); }
void ScrollView::jumpToLeft() { setInnerPosition(Vec2(0, inner_->getPositionY())); }
void ScrollView::jumpToRight() { setInnerPosition(Vec2(minPosition().x, inner_->getPositionY())); }

void ScrollView::jumpToPercentVertical(float percent) {
    float p = std::clamp(percent, 0.f, 100.f);
    setInnerPosition(Vec2(inner_->getPositionX(), minPosition().y * (1 - p / 100)));
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    float p = std::clamp(percent, 0.f, 100.f);
    setInnerPosition(Vec2(minPosition().x * p / 100, inner_->getPositionY()));
}

void ScrollView::scrollToTop(float s, bool a) { startAutoScroll(Vec2(inner_->getPositionX(), minPosition().y), s, a); }
void ScrollView::scrollToBottom(float s, bool a) { startAutoScroll(Vec2(inner_->getPositionX(), 0), s, a); }
void ScrollView::scrollToLeft(float s, bool a) { startAutoScroll(Vec2(0, inner_->getPositionY()), s, a); }
void ScrollView::scrollToRight(float s, bool a) {
    startAutoScroll(Vec2(minPosition().x, inner_->getPositionY()), s, a);
}
void ScrollView::scrollToPercentVertical(float percent, float s, bool a) {
    float p = std::clamp(percent, 0.f, 100.f);
    startAutoScroll(Vec2(inner_->getPositionX(), minPosition().y * (1 - p / 100)), s, a);
}
void ScrollView::scrollToPercentHorizontal(float percent, float s, bool a) {
    float p = std::clamp(percent, 0.f, 100.f);
    startAutoScroll(Vec2(minPosition().x * p / 100, inner_->getPositionY()), s, a);
}

// ---- touches ----

bool ScrollView::onTouchBegan(int touchId, const Vec2& worldPoint) {
    if (!Layout::onTouchBegan(touchId, worldPoint)) return false;
    handlePress(worldPoint);
    return true;
}

void ScrollView::onTouchMoved(int touchId, const Vec2& worldPoint) {
    RefPtr<ScrollView> keep(this);
    bool mine = isTouchActive(touchId);
    Layout::onTouchMoved(touchId, worldPoint);
    if (mine) handleMove(worldPoint);
}

void ScrollView::onTouchEnded(int touchId, const Vec2& worldPoint) {
    RefPtr<ScrollView> keep(this);
    bool mine = isTouchActive(touchId);
    Layout::onTouchEnded(touchId, worldPoint);
    if (mine) handleRelease(worldPoint);
}

void ScrollView::onTouchCancelled(int touchId, const Vec2& worldPoint) {
    RefPtr<ScrollView> keep(this);
    bool mine = isTouchActive(touchId);
    Layout::onTouchCancelled(touchId, worldPoint);
    if (mine) handleRelease(worldPoint);
}

void ScrollView::interceptTouchEvent(TouchEventType event, Widget* sender, const Vec2& worldPoint) {
    if (!isTouchEnabled() || !isEnabled()) return;
    switch (event) {
        case TouchEventType::BEGAN: handlePress(worldPoint); break;
        case TouchEventType::MOVED: {
            bool wasDragging = dragging_;
            handleMove(worldPoint);
            // The gesture is a scroll now: the child lets go of it.
            if (dragging_ && !wasDragging && sender && sender != this) sender->cancelCurrentTouch();
            break;
        }
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED: handleRelease(worldPoint); break;
    }
}

void ScrollView::handlePress(const Vec2& worldPoint) {
    stopScroll();
    pressed_ = true;
    dragging_ = false;
    pressPoint_ = lastPoint_ = worldPoint;
    samples_.clear();
}

void ScrollView::handleMove(const Vec2& worldPoint) {
    if (!pressed_) return;
    // Work in this view's space so a scaled or rotated view scrolls with the finger.
    Vec2 delta = convertToNodeSpace(worldPoint) - convertToNodeSpace(lastPoint_);
    lastPoint_ = worldPoint;
    if (!dragging_) {
        Vec2 travel = allowedDelta(convertToNodeSpace(worldPoint) - convertToNodeSpace(pressPoint_));
        if (direction_ == Direction::NONE || travel.length() < kDragThreshold) return;
        dragging_ = true;
        delta = travel;  // catch up with the finger
        notify(EventType::SCROLLING_BEGAN);
    }
    Vec2 d = allowedDelta(delta);
    moveInner(d, true);
    samples_.push_back({d, clock_});
    while (samples_.size() > 1 && clock_ - samples_.front().time > kVelocityWindow) samples_.pop_front();
}

void ScrollView::handleRelease(const Vec2& worldPoint) {
    if (!pressed_) return;
    handleMove(worldPoint);
    pressed_ = false;
    if (!dragging_) return;
    dragging_ = false;
    notify(EventType::SCROLLING_ENDED);
    Vec2 sum;
    for (const Sample& s : samples_) sum += s.delta;
    double span = samples_.empty() ? 0 : clock_ - samples_.front().time;
    samples_.clear();
    // Samples within one frame have no time between them; count that as one frame.
    float dt = float(std::max(span, 1.0 / 60.0));
    Vec2 v = sum / dt;
    Vec2 p = inner_->getPosition();
    if (inertia_ && v.length() >= kMinGlideSpeed) {
        velocity_ = v;
        gliding_ = true;
    } else if (isOutOfBounds(p)) {
        startAutoScroll(clampPosition(p), kBounceBackSeconds, true);
    }
}

void ScrollView::update(float dt) {
    clock_ += dt;
    if (autoScrolling_) {
        autoElapsed_ += dt;
        float t = autoDuration_ > 0 ? std::min(1.f, autoElapsed_ / autoDuration_) : 1.f;
        float e = autoAttenuated_ ? 1 - (1 - t) * (1 - t) * (1 - t) : t;
        setInnerPosition(autoStart_ + (autoTarget_ - autoStart_) * e);
        if (t >= 1) {
            autoScrolling_ = false;
            notify(EventType::AUTOSCROLL_ENDED);
            onAutoScrollEnded();
        }
        return;
    }
    if (!gliding_) return;
    Vec2 p = inner_->getPosition() + velocity_ * dt;
    if (!bounce_) {
        Vec2 c = clampPosition(p);
        if (c.x != p.x) velocity_.x = 0;
        if (c.y != p.y) velocity_.y = 0;
        p = c;
    }
    setInnerPosition(p);
    bool out = isOutOfBounds(p);
    velocity_ *= std::exp(-(out ? kOverscrollDecay : kGlideDecay) * dt);
    if (velocity_.length() < kMinGlideSpeed) {
        gliding_ = false;
        velocity_ = Vec2();
        if (out) {
            Vec2 c = clampPosition(p);
            if (p.y < c.y) notify(EventType::BOUNCE_TOP);
            if (p.y > c.y) notify(EventType::BOUNCE_BOTTOM);
            if (p.x > c.x) notify(EventType::BOUNCE_LEFT);
            if (p.x < c.x) notify(EventType::BOUNCE_RIGHT);
            startAutoScroll(c, kBounceBackSeconds, true);
        }
    }
}

}  // namespace qe::ui
