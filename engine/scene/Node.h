#pragma once
// The scene-graph node: a transform, a colour/opacity, children ordered by z then insertion, a
// tag, a name and user data. Actions, scheduled callbacks and event listeners tied to a node run
// only while the node is part of the running scene and not paused; `cleanup()` (done by the
// default removeFromParent/removeChild) stops them for good.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace qe {

class Action;
class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;
class Touch;

// What a parent hands to its children while drawing.
struct VisitState {
    AffineTransform toWorld;      // node space -> design (world) space
    uint8_t parentOpacity = 255;  // opacity inherited through cascading parents
    Color3B parentColor = Color3B::WHITE;
};

class Node : public Ref {
public:
    static Node* create();
    virtual bool init();
    ~Node() override;

    // ---- tree ----
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <class T>
    T getChildByTag(int tag) const {
        return dynamic_cast<T>(getChildByTag(tag));
    }
    template <class T>
    T getChildByName(const std::string& name) const {
        return dynamic_cast<T>(getChildByName(name));
    }
    // Depth-first search through all descendants.
    Node* findChildByName(const std::string& name) const;
    Node* findChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    // The scene this node is attached to, or null.
    Scene* getScene() const;

    virtual void removeFromParent();
    // The same, but the node stays alive until the current frame ends: for a node that removes
    // itself (or an ancestor) from inside one of its own callbacks.
    void removeFromParentLater();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);

    virtual void reorderChild(Node* child, int localZOrder);
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    // Same as setLocalZOrder (older name).
    void setZOrder(int z) { setLocalZOrder(z); }
    int getZOrder() const { return localZOrder_; }
    // Children sorted by z, then by the order they were added (stable).
    void sortAllChildren();

    // ---- identity ----
    virtual void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    virtual void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }
    // Retained for the node's life.
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return userObject_; }

    // ---- geometry ----
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    const Vec2& getPosition() const { return position_; }
    void getPosition(float* x, float* y) const {
        *x = position_.x;
        *y = position_.y;
    }
    void setPositionX(float x) { setPosition(Vec2{x, position_.y}); }
    void setPositionY(float y) { setPosition(Vec2{position_.x, y}); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    // Position as a fraction of the parent's content size (applied when set).
    void setNormalizedPosition(const Vec2& p);

    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const;
    // When set, the anchor point does not move the node (position is the bottom-left corner);
    // layers and scenes behave this way.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    virtual void setScale(float s);
    virtual void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    virtual void setRotation(float degreesClockwise);
    float getRotation() const { return rotation_; }
    void setSkewX(float deg);
    void setSkewY(float deg);
    float getSkewX() const { return skewX_; }
    float getSkewY() const { return skewY_; }

    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }

    // Bounding box of the content rectangle in the parent's space.
    virtual Rect getBoundingBox() const;

    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& world) const;
    Vec2 convertToWorldSpace(const Vec2& local) const;
    // Relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& world) const;
    Vec2 convertToWorldSpaceAR(const Vec2& local) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;

    // ---- colour ----
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    // Opacity after cascading parents.
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // ---- life cycle ----
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and scheduled callbacks of this node and its children.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // ---- actions ----
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;
    ActionManager* getActionManager() const;

    // ---- scheduling ----
    // update(dt) every frame; lower priority values run first.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);

    using ScheduleCallback = std::function<void(float)>;
    // Every `interval` seconds (0 = every frame), `repeat` extra times after the first
    // (REPEAT_FOREVER for no limit), first call after `delay`.
    void schedule(const ScheduleCallback& cb, const std::string& key);
    void schedule(const ScheduleCallback& cb, float interval, const std::string& key);
    void schedule(const ScheduleCallback& cb, float interval, unsigned repeat, float delay, const std::string& key);
    void scheduleOnce(const ScheduleCallback& cb, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Member-function forms: node->schedule(&MyLayer::tick, 1.0f).
    template <class T>
    void schedule(void (T::*fn)(float), float interval = 0.f, unsigned repeat = REPEAT_FOREVER, float delay = 0.f) {
        T* self = static_cast<T*>(this);
        schedule([self, fn](float dt) { (self->*fn)(dt); }, interval, repeat, delay, memberKey(fn));
    }
    template <class T>
    void scheduleOnce(void (T::*fn)(float), float delay) {
        T* self = static_cast<T*>(this);
        scheduleOnce([self, fn](float dt) { (self->*fn)(dt); }, delay, memberKey(fn));
    }
    template <class T>
    void unschedule(void (T::*fn)(float)) {
        unschedule(memberKey(fn));
    }
    static constexpr unsigned REPEAT_FOREVER = 0xffffffffu;

    // Pauses/resumes this node's actions, callbacks and event listeners (not its children's).
    virtual void pause();
    virtual void resume();
    bool isPaused() const { return paused_; }

    Scheduler* getScheduler() const;
    EventDispatcher* getEventDispatcher() const;

    // ---- drawing ----
    // Draws this subtree; `state` describes the parent. Most subclasses override draw() only.
    virtual void visit(Renderer& renderer, const VisitState& parent);
    // Draws the subtree with the renderer's current target (for RenderTexture::begin/end).
    void visit();
    // Draws this node alone. `state` holds this node's world transform and displayed colour.
    virtual void draw(Renderer& renderer, const VisitState& self);
    // The rectangle (node space) that draw() fills with fully opaque pixels, if any, for a node
    // drawn with `self`. A parent skips whatever such a child hides entirely (a full-screen page
    // over the page that opened it). A subclass that draws differently must answer for itself.
    virtual bool getOpaqueRect(const VisitState& self, Rect& local) const;

    // Depth-first order in which nodes were last drawn or hit-tested; higher is in front.
    // Maintained by the event dispatcher.
    uint64_t getVisualOrder() const { return visualOrder_; }
    void setVisualOrder(uint64_t order) { visualOrder_ = order; }

    Node();

protected:
    // Children in draw order with this node's own draw in between negative and other z.
    void visitChildren(Renderer& renderer, const VisitState& self, bool drawSelf);
    // The last child in draw order whose opaque rectangle covers the renderer's whole clip;
    // children_.size() when none does.
    size_t coveringChild(const Renderer& renderer, const VisitState& childState) const;
    VisitState makeChildState(const VisitState& self) const;
    VisitState makeSelfState(const VisitState& parent) const;
    virtual void updateDisplayedOpacity() {}
    virtual void updateDisplayedColor() {}

    template <class F>
    static std::string memberKey(F fn) {
        std::string key = "member:";
        const unsigned char* p = reinterpret_cast<const unsigned char*>(&fn);
        static const char* hex = "0123456789abcdef";
        for (size_t i = 0; i < sizeof(fn); ++i) {
            key.push_back(hex[p[i] >> 4]);
            key.push_back(hex[p[i] & 15]);
        }
        return key;
    }

    std::vector<Node*> children_;
    Node* parent_ = nullptr;
    bool running_ = false;

private:
    void insertChild(Node* child, int z);
    void detachChild(size_t index, bool cleanup);

    int tag_ = -1;
    std::string name_;
    void* userData_ = nullptr;
    Ref* userObject_ = nullptr;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    float rotation_ = 0.f;
    float skewX_ = 0.f, skewY_ = 0.f;
    bool ignoreAnchor_ = false;
    bool visible_ = true;

    uint8_t opacity_ = 255;
    Color3B color_ = Color3B::WHITE;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;

    int localZOrder_ = 0;
    uint64_t orderOfArrival_ = 0;
    bool reorderDirty_ = false;
    bool paused_ = false;
    uint64_t visualOrder_ = 0;
};

}  // namespace qe
