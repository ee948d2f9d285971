#pragma once
// A clipped window onto a larger inner container that the finger drags. Release with speed and
// it glides on (inertia); drag past an edge and it stretches, then springs back (bounce).
// Children added to the view go into the inner container. Touches that start on a child
// widget still scroll the view once the finger has moved a few units; the child then gets
// CANCELED.
#include <deque>
#include <functional>

#include "engine/ui/Layout.h"

namespace qe::ui {

class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class EventType {
        SCROLL_TO_TOP = 0,
        SCROLL_TO_BOTTOM,
        SCROLL_TO_LEFT,
        SCROLL_TO_RIGHT,
        SCROLLING,
        BOUNCE_TOP,
        BOUNCE_BOTTOM,
        BOUNCE_LEFT,
        BOUNCE_RIGHT,
        CONTAINER_MOVED,
        SCROLLING_BEGAN,
        SCROLLING_ENDED,
        AUTOSCROLL_ENDED
    };
    using ccScrollViewCallback = std::function<void(Ref*, EventType)>;

    // Finger travel (design units) before a touch on a child becomes a scroll.
    static constexpr float kDragThreshold = 10.f;

    static ScrollView* create();
    bool init() override;
    std::string getDescription() const override { return "ScrollView"; }

    virtual void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }
    Layout* getInnerContainer() const { return inner_; }
    // Never smaller than the view; the top-left corner of the content stays in place.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    // The inner container's bottom-left corner in the view's space (0, 0 = bottom aligned).
    void setInnerContainerPosition(const Vec2& position);
    Vec2 getInnerContainerPosition() const;
    void setBounceEnabled(bool on) { bounce_ = on; }
    bool isBounceEnabled() const { return bounce_; }
    void setInertiaScrollEnabled(bool on) { inertia_ = on; }
    bool isInertiaScrollEnabled() const { return inertia_; }

    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    // 0 = top (or left), 100 = bottom (or right).
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void scrollToTop(float seconds, bool attenuated = true);
    void scrollToBottom(float seconds, bool attenuated = true);
    void scrollToLeft(float seconds, bool attenuated = true);
    void scrollToRight(float seconds, bool attenuated = true);
    void scrollToPercentVertical(float percent, float seconds, bool attenuated = true);
    void scrollToPercentHorizontal(float percent, float seconds, bool attenuated = true);
    void stopAutoScroll();
    // Stops any gliding or automatic scrolling.
    void stopScroll();
    bool isScrolling() const { return dragging_; }
    bool isAutoScrolling() const { return autoScrolling_ || gliding_; }

    void addEventListener(const ccScrollViewCallback& callback) { scrollListener_ = callback; }

    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    // Empty the inner container; the container itself stays.
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    bool onTouchBegan(int touchId, const Vec2& worldPoint) override;
    void onTouchMoved(int touchId, const Vec2& worldPoint) override;
    void onTouchEnded(int touchId, const Vec2& worldPoint) override;
    void onTouchCancelled(int touchId, const Vec2& worldPoint) override;
    void interceptTouchEvent(TouchEventType event, Widget* sender, const Vec2& worldPoint) override;

    void update(float dt) override;
    void onEnter() override;

protected:
    virtual void handlePress(const Vec2& worldPoint);
    virtual void handleMove(const Vec2& worldPoint);
    virtual void handleRelease(const Vec2& worldPoint);
    virtual void onAutoScrollEnded() {}
    void onSizeChanged() override;

    // Range of the inner container's position.
    Vec2 minPosition() const;
    Vec2 maxPosition() const { return Vec2(0, 0); }
    Vec2 clampPosition(const Vec2& p) const;
    bool isOutOfBounds(const Vec2& p) const { return !(clampPosition(p) == p); }
    // Drops the component of a movement the direction does not allow.
    Vec2 allowedDelta(const Vec2& d) const;
    void moveInner(const Vec2& delta, bool dragging);
    void setInnerPosition(const Vec2& p);
    void startAutoScroll(const Vec2& target, float seconds, bool attenuated);
    void notify(EventType type);

    Layout* inner_ = nullptr;  // child
    Direction direction_ = Direction::VERTICAL;
    bool bounce_ = true;
    bool inertia_ = true;

    bool pressed_ = false;
    bool dragging_ = false;
    Vec2 pressPoint_;
    Vec2 lastPoint_;
    double clock_ = 0;  // seconds of update() time, stamps the drag samples
    struct Sample {
        Vec2 delta;
        double time;
    };
    std::deque<Sample> samples_;

    bool gliding_ = false;
    Vec2 velocity_;

    bool autoScrolling_ = false;
    Vec2 autoStart_, autoTarget_;
    float autoDuration_ = 0, autoElapsed_ = 0;
    bool autoAttenuated_ = true;

    ccScrollViewCallback scrollListener_;
};

}  // namespace qe::ui
