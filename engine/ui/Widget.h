#pragma once
// The base of every touchable control. A widget claims a touch that begins inside it (and inside
// every clipping ancestor), reports it as began/moved/ended/cancelled, and swallows it so the
// nodes behind do not see it. Widgets inside a scroll container forward their touch events to
// it, so a drag that starts on a button can still scroll the list.
#include <functional>
#include <string>

#include "engine/scene/Node.h"

#include "engine/event/EventListener.h"

namespace qe::ui {

class Widget : public Node {
public:
    enum class TouchEventType { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELED = 3 };
    enum class BrightStyle { NONE = -1, NORMAL = 0, HIGHLIGHT = 1 };
    using ccWidgetTouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ccWidgetClickCallback = std::function<void(Ref*)>;

    static Widget* create();
    Widget();
    bool init() override;
    ~Widget() override;

    // The type name used in layout files ("Button", "Layout", ...).
    virtual std::string getDescription() const { return "Widget"; }

    void addTouchEventListener(const ccWidgetTouchCallback& callback);
    void addClickEventListener(const ccWidgetClickCallback& callback);

    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // A disabled widget takes no touches; buttons and check boxes show their disabled look.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    virtual void setBright(bool bright);
    bool isBright() const { return bright_; }
    void setBrightStyle(BrightStyle style);
    BrightStyle getBrightStyle() const { return brightStyle_; }
    // Pressed look while a touch is held inside.
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallowTouches_; }
    // Whether touch events also go to the enclosing widget (scroll containers rely on it).
    void setPropagateTouchEvents(bool propagate) { propagateTouchEvents_ = propagate; }
    bool isPropagateTouchEvents() const { return propagateTouchEvents_; }

    // Whether a world (design) point lies inside the content rectangle.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // False when some ancestor layout clips and the point lies outside it.
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    // Visible here and in every ancestor.
    bool isVisibleInTree() const;
    // Layouts that clip their children also clip touches to their rectangle.
    virtual bool isClippingChildren() const { return false; }
    // Whether a touch at this world point would be claimed by this widget (ignoring what lies
    // in front of it).
    bool acceptsTouchAt(const Vec2& worldPoint) const;

    const Vec2& getTouchBeganPosition() const { return touchBeganPosition_; }
    const Vec2& getTouchMovePosition() const { return touchMovePosition_; }
    const Vec2& getTouchEndPosition() const { return touchEndPosition_; }

    // The nearest ancestor that is a widget, or null.
    Widget* getWidgetParent() const;

    // Handlers the touch listener calls; exposed so containers and tests can drive them.
    virtual bool onTouchBegan(int touchId, const Vec2& worldPoint);
    virtual void onTouchMoved(int touchId, const Vec2& worldPoint);
    virtual void onTouchEnded(int touchId, const Vec2& worldPoint);
    virtual void onTouchCancelled(int touchId, const Vec2& worldPoint);

    // A scroll container calls this on a child whose touch it takes over: the child reports
    // CANCELED now and ignores the rest of that touch.
    void cancelCurrentTouch();

    void setContentSize(const Size& size) override;
    void onEnter() override;
    void onExit() override;

    // Called by a child that propagates its touch events. Containers override it to take a
    // gesture over; the default passes it further up.
    virtual void interceptTouchEvent(TouchEventType event, Widget* sender, const Vec2& worldPoint);

protected:
    virtual void onSizeChanged() {}
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    virtual void pushDownEvent();
    virtual void moveEvent();
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();
    void propagateTouchEvent(TouchEventType event, const Vec2& worldPoint);
    void updateTouchListener();
    // Whether this widget holds `touchId` and no container took it over.
    bool isTouchActive(int touchId) const { return touchId == activeTouch_ && !touchCancelled_; }

    bool touchEnabled_ = false;
    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    bool swallowTouches_ = true;
    bool propagateTouchEvents_ = true;
    BrightStyle brightStyle_ = BrightStyle::NONE;

    Vec2 touchBeganPosition_;
    Vec2 touchMovePosition_;
    Vec2 touchEndPosition_;

    ccWidgetTouchCallback touchCallback_;
    ccWidgetClickCallback clickCallback_;

private:
    RefPtr<EventListenerTouchOneByOne> touchListener_;
    int activeTouch_ = -1;         // id of the touch this widget claimed, -1 when none
    bool touchCancelled_ = false;  // the claimed touch was taken over by a container
};

}  // namespace qe::ui
