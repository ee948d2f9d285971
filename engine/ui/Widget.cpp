#include "engine/ui/Widget.h"

#include "engine/event/EventDispatcher.h"

namespace qe::ui {

Widget::Widget() = default;

Widget::~Widget() {
    if (touchListener_) {
        if (EventDispatcher* d = getEventDispatcher()) d->removeEventListener(touchListener_.get());
    }
}

Widget* Widget::create() { return createAutoreleased<Widget>(); }

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

void Widget::addTouchEventListener(const ccWidgetTouchCallback& callback) { touchCallback_ = callback; }

void Widget::addClickEventListener(const ccWidgetClickCallback& callback) { clickCallback_ = callback; }

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    updateTouchListener();
}

void Widget::updateTouchListener() {
    EventDispatcher* dispatcher = getEventDispatcher();
    if (!touchEnabled_) {
        if (touchListener_ && dispatcher) dispatcher->removeEventListener(touchListener_.get());
        touchListener_ = nullptr;
        activeTouch_ = -1;
        return;
    }
    if (touchListener_ || !dispatcher) return;
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallowTouches_);
    l->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t->getId(), t->getLocation()); };
    l->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t->getId(), t->getLocation()); };
    l->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t->getId(), t->getLocation()); };
    l->onTouchCancelled = [this](Touch* t, Event*) { onTouchCancelled(t->getId(), t->getLocation()); };
    touchListener_ = l;
    dispatcher->addEventListenerWithSceneGraphPriority(l, this);
}

void Widget::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (!enabled_) {
        if (activeTouch_ >= 0 && !touchCancelled_) cancelCurrentTouch();
        onPressStateChangedToDisabled();
    } else {
        setBrightStyle(BrightStyle::NORMAL);
        onPressStateChangedToNormal();
    }
}

void Widget::setBright(bool bright) {
    bright_ = bright;
    if (!bright_) {
        brightStyle_ = BrightStyle::NONE;
        onPressStateChangedToDisabled();
    } else {
        setBrightStyle(BrightStyle::NORMAL);
    }
}

void Widget::setBrightStyle(BrightStyle style) {
    if (brightStyle_ == style) return;
    brightStyle_ = style;
    if (!bright_ || !enabled_) return;
    if (style == BrightStyle::HIGHLIGHT) {
        onPressStateChangedToPressed();
    } else {
        onPressStateChangedToNormal();
    }
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    if (!bright_ || !enabled_) return;
    if (highlighted_) {
        onPressStateChangedToPressed();
    } else {
        onPressStateChangedToNormal();
    }
}

void Widget::setSwallowTouches(bool swallow) {
    swallowTouches_ = swallow;
    if (touchListener_) touchListener_->setSwallowTouches(swallow);
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    const Size& s = getContentSize();
    if (s.width <= 0 || s.height <= 0) return false;
    Vec2 p = convertToNodeSpace(worldPoint);
    return Rect(0, 0, s.width, s.height).containsPoint(p);
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    for (Node* n = getParent(); n; n = n->getParent()) {
        auto* w = dynamic_cast<Widget*>(n);
        if (w && w->isClippingChildren() && !w->hitTest(worldPoint)) return false;
    }
    return true;
}

bool Widget::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

bool Widget::acceptsTouchAt(const Vec2& worldPoint) const {
    return touchEnabled_ && enabled_ && isRunning() && isVisibleInTree() && hitTest(worldPoint) &&
           isClippingParentContainsPoint(worldPoint);
}

Widget* Widget::getWidgetParent() const { return dynamic_cast<Widget*>(getParent()); }

bool Widget::onTouchBegan(int touchId, const Vec2& worldPoint) {
    if (activeTouch_ >= 0 && activeTouch_ != touchId) return false;  // one finger at a time
    if (!acceptsTouchAt(worldPoint)) return false;
    RefPtr<Widget> keep(this);  // a handler may remove this widget from its parent
    activeTouch_ = touchId;
    touchCancelled_ = false;
    touchBeganPosition_ = touchMovePosition_ = worldPoint;
    setHighlighted(true);
    propagateTouchEvent(TouchEventType::BEGAN, worldPoint);
    pushDownEvent();
    return true;
}

void Widget::onTouchMoved(int touchId, const Vec2& worldPoint) {
    if (touchId != activeTouch_) return;
    RefPtr<Widget> keep(this);
    if (touchCancelled_) {
        // A container took the gesture over; it still needs the finger's path.
        propagateTouchEvent(TouchEventType::MOVED, worldPoint);
        return;
    }
    touchMovePosition_ = worldPoint;
    setHighlighted(hitTest(worldPoint));
    propagateTouchEvent(TouchEventType::MOVED, worldPoint);
    if (!touchCancelled_) moveEvent();
}

void Widget::onTouchEnded(int touchId, const Vec2& worldPoint) {
    if (touchId != activeTouch_) return;
    RefPtr<Widget> keep(this);
    activeTouch_ = -1;
    if (touchCancelled_) {
        touchCancelled_ = false;
        propagateTouchEvent(TouchEventType::ENDED, worldPoint);
        return;
    }
    touchEndPosition_ = worldPoint;
    propagateTouchEvent(TouchEventType::ENDED, worldPoint);
    // Where the finger lifts decides, not the last move: a release may come without one.
    bool inside = hitTest(worldPoint) && isClippingParentContainsPoint(worldPoint);
    setHighlighted(false);
    if (inside) {
        releaseUpEvent();
    } else {
        cancelUpEvent();
    }
}

void Widget::onTouchCancelled(int touchId, const Vec2& worldPoint) {
    if (touchId != activeTouch_) return;
    RefPtr<Widget> keep(this);
    activeTouch_ = -1;
    if (touchCancelled_) {
        touchCancelled_ = false;
        propagateTouchEvent(TouchEventType::CANCELED, worldPoint);
        return;
    }
    touchEndPosition_ = worldPoint;
    propagateTouchEvent(TouchEventType::CANCELED, worldPoint);
    setHighlighted(false);
    cancelUpEvent();
}

void Widget::cancelCurrentTouch() {
    if (activeTouch_ < 0 || touchCancelled_) return;
    RefPtr<Widget> keep(this);
    touchCancelled_ = true;
    setHighlighted(false);
    cancelUpEvent();
}

void Widget::pushDownEvent() {
    if (touchCallback_) touchCallback_(this, TouchEventType::BEGAN);
}

void Widget::moveEvent() {
    if (touchCallback_) touchCallback_(this, TouchEventType::MOVED);
}

void Widget::releaseUpEvent() {
    // Copies: the handler may replace the listeners or drop the widget.
    auto touch = touchCallback_;
    auto click = clickCallback_;
    if (touch) touch(this, TouchEventType::ENDED);
    if (click) click(this);
}

void Widget::cancelUpEvent() {
    if (touchCallback_) touchCallback_(this, TouchEventType::CANCELED);
}

void Widget::propagateTouchEvent(TouchEventType event, const Vec2& worldPoint) {
    if (!propagateTouchEvents_) return;
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(event, this, worldPoint);
}

void Widget::interceptTouchEvent(TouchEventType event, Widget* sender, const Vec2& worldPoint) {
    if (!propagateTouchEvents_) return;
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(event, sender, worldPoint);
}

void Widget::setContentSize(const Size& size) {
    Node::setContentSize(size);
    onSizeChanged();
}

void Widget::onEnter() {
    Node::onEnter();
    // A listener could not be made before the dispatcher existed (widgets built early).
    if (touchEnabled_ && !touchListener_) updateTouchListener();
}

void Widget::onExit() {
    if (activeTouch_ >= 0) {
        activeTouch_ = -1;
        touchCancelled_ = false;
        setHighlighted(false);
    }
    Node::onExit();
}

}  // namespace qe::ui
