#pragma once
// Routes input and custom events to listeners. The backends and the headless test driver feed
// input through dispatchTouch / dispatchKey / dispatchTextInput, already in design coordinates.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/event/EventListener.h"

namespace qe {

class EventDispatcher : public Ref {
public:
    static EventDispatcher* create();
    bool init() { return true; }
    ~EventDispatcher() override;

    // Name of the custom event carrying typed text (user data: const std::string*, UTF-8).
    static constexpr const char* kTextInputEvent = "qe.textInput";

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // priority must not be 0 (0 is reserved for scene-graph listeners).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    EventListenerCustom* addCustomEventListener(const std::string& name, std::function<void(EventCustom*)> callback);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeCustomEventListeners(const std::string& name);
    void removeEventListenersForType(EventListener::Type type);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);

    // While disabled (e.g. during a scene transition) nothing is dispatched.
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

    // ---- input injection ----
    // One touch step at a design point. A Began for an id already down first cancels it; a
    // Moved/Ended for an unknown id is ignored.
    // Returns true when some listener claimed (Began) or received (other phases) the touch.
    bool dispatchTouch(TouchPhase phase, int id, const Vec2& designPoint);
    // Cancels every touch still down (e.g. when the app goes to the background).
    void cancelAllTouches();
    void dispatchKey(int keyCode, bool pressed);
    void dispatchKey(EventKeyboard::KeyCode code, bool pressed) { dispatchKey(int(code), pressed); }
    void dispatchTextInput(std::string_view utf8);

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& name, void* userData = nullptr);

    size_t getListenerCount() const { return listeners_.size(); }
    size_t getActiveTouchCount() const { return touches_.size(); }
    // The tree whose drawing order decides which scene-graph listener is in front (the
    // director's running scene); without one, listeners keep the order they were added in.
    void setVisualRoot(std::function<Node*()> root) { visualRoot_ = std::move(root); }

private:
    std::vector<EventListener*> orderedListeners(EventListener::Type type);
    bool isActive(const EventListener* l) const;
    bool dispatchTouchEvent(EventTouch* event, Touch* touch);
    void dispatchKeyboardEvent(EventKeyboard* event);
    void dispatchCustom(EventCustom* event);
    void assignVisualOrder();
    void forEachInTree(Node* node, const std::function<void(Node*)>& fn);
    void addListener(EventListener* l);

    std::function<Node*()> visualRoot_;
    std::vector<RefPtr<EventListener>> listeners_;
    std::map<int, RefPtr<Touch>> touches_;
    uint64_t nextSerial_ = 1;
    bool enabled_ = true;
    int dispatching_ = 0;
};

}  // namespace qe
