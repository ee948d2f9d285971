#include "engine/event/EventDispatcher.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace qe {

EventDispatcher* EventDispatcher::create() { return createAutoreleased<EventDispatcher>(); }

EventDispatcher::~EventDispatcher() {
    for (auto& l : listeners_) l->registered_ = false;
}

void EventDispatcher::addListener(EventListener* l) {
    if (!l) return;
    if (l->registered_) {
        QE_LOGE("EventDispatcher: listener added twice");
        return;
    }
    l->registered_ = true;
    l->serial_ = nextSerial_++;
    listeners_.emplace_back(l);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        QE_LOGE("EventDispatcher: null listener or node");
        return;
    }
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener) return;
    if (priority == 0) {
        QE_LOGW("EventDispatcher: fixed priority 0 is reserved; using 1");
        priority = 1;
    }
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    addListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& name,
                                                             std::function<void(EventCustom*)> callback) {
    auto* l = EventListenerCustom::create(name, std::move(callback));
    addEventListenerWithFixedPriority(l, 1);
    return l;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
        if (it->get() == listener) {
            listener->registered_ = false;
            RefPtr<EventListener> keep = *it;  // release after the vector is consistent
            listeners_.erase(it);
            return;
        }
    }
}

void EventDispatcher::forEachInTree(Node* node, const std::function<void(Node*)>& fn) {
    fn(node);
    for (Node* c : node->getChildren()) forEachInTree(c, fn);
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    std::vector<Node*> nodes;
    if (recursive) forEachInTree(node, [&](Node* n) { nodes.push_back(n); });
    else nodes.push_back(node);
    std::vector<RefPtr<EventListener>> removed;
    for (auto it = listeners_.begin(); it != listeners_.end();) {
        if ((*it)->node_ && std::find(nodes.begin(), nodes.end(), (*it)->node_) != nodes.end()) {
            (*it)->registered_ = false;
            (*it)->node_ = nullptr;
            removed.push_back(*it);
            it = listeners_.erase(it);
        } else {
            ++it;
        }
    }
}

void EventDispatcher::removeCustomEventListeners(const std::string& name) {
    std::vector<RefPtr<EventListener>> removed;
    for (auto it = listeners_.begin(); it != listeners_.end();) {
        auto* c = dynamic_cast<EventListenerCustom*>(it->get());
        if (c && c->name_ == name) {
            c->registered_ = false;
            removed.push_back(*it);
            it = listeners_.erase(it);
        } else {
            ++it;
        }
    }
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    std::vector<RefPtr<EventListener>> removed;
    for (auto it = listeners_.begin(); it != listeners_.end();) {
        if ((*it)->type_ == type) {
            (*it)->registered_ = false;
            removed.push_back(*it);
            it = listeners_.erase(it);
        } else {
            ++it;
        }
    }
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<RefPtr<EventListener>> removed;
    removed.swap(listeners_);
    for (auto& l : removed) l->registered_ = false;
    touches_.clear();
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    for (auto& l : listeners_) {
        if (!l->node_) continue;
        if (l->node_ == node) l->paused_ = true;
        else if (recursive) {
            for (Node* p = l->node_->getParent(); p; p = p->getParent())
                if (p == node) {
                    l->paused_ = true;
                    break;
                }
        }
    }
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    for (auto& l : listeners_) {
        if (!l->node_) continue;
        if (l->node_ == node) l->paused_ = false;
        else if (recursive) {
            for (Node* p = l->node_->getParent(); p; p = p->getParent())
                if (p == node) {
                    l->paused_ = false;
                    break;
                }
        }
    }
}

bool EventDispatcher::isActive(const EventListener* l) const {
    if (!l->registered_ || !l->enabled_ || l->paused_) return false;
    if (l->node_) return l->node_->isRunning() && !l->node_->isPaused();
    return true;
}

void EventDispatcher::assignVisualOrder() {
    Node* scene = visualRoot_ ? visualRoot_() : nullptr;
    if (!scene) return;
    uint64_t counter = 0;
    // Same order as drawing: children with negative z, the node, then the others.
    std::function<void(Node*)> walk = [&](Node* n) {
        n->sortAllChildren();
        const auto& kids = n->getChildren();
        size_t i = 0;
        for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) walk(kids[i]);
        n->setVisualOrder(++counter);
        for (; i < kids.size(); ++i) walk(kids[i]);
    };
    walk(scene);
}

std::vector<EventListener*> EventDispatcher::orderedListeners(EventListener::Type type) {
    assignVisualOrder();
    std::vector<EventListener*> out;
    for (auto& l : listeners_)
        if (l->type_ == type) out.push_back(l.get());
    auto rank = [](const EventListener* l) { return l->fixedPriority_ < 0 ? 0 : (l->fixedPriority_ == 0 ? 1 : 2); };
    std::stable_sort(out.begin(), out.end(), [&](const EventListener* a, const EventListener* b) {
        int ra = rank(a), rb = rank(b);
        if (ra != rb) return ra < rb;
        if (ra == 1) {
            // Front-most first; several listeners on one node keep the order they were added.
            if (a->node_->getVisualOrder() != b->node_->getVisualOrder())
                return a->node_->getVisualOrder() > b->node_->getVisualOrder();
            return a->serial_ < b->serial_;
        }
        if (a->fixedPriority_ != b->fixedPriority_) return a->fixedPriority_ < b->fixedPriority_;
        return a->serial_ < b->serial_;
    });
    return out;
}

bool EventDispatcher::dispatchTouch(TouchPhase phase, int id, const Vec2& p) {
    if (!enabled_) {
        // Touches that started before input was switched off still need an end for their owners.
        if (phase == TouchPhase::Began) return false;
    }
    RefPtr<Touch> touch;
    auto it = touches_.find(id);
    if (phase == TouchPhase::Began) {
        if (it != touches_.end()) dispatchTouch(TouchPhase::Cancelled, id, it->second->getLocation());
        touch = Touch::create(id, p);
        touches_[id] = touch;
    } else {
        if (it == touches_.end()) return false;
        touch = it->second;
        touch->moveTo(p);
        if (phase != TouchPhase::Moved) touches_.erase(id);
    }
    RefPtr<EventTouch> event(new EventTouch());
    event->release();  // RefPtr now holds the only reference
    event->setEventCode(EventTouch::EventCode(int(phase)));
    event->setTouches({touch.get()});
    ++dispatching_;
    bool handled = dispatchTouchEvent(event.get(), touch.get());
    --dispatching_;
    return handled;
}

bool EventDispatcher::dispatchTouchEvent(EventTouch* event, Touch* touch) {
    std::vector<RefPtr<EventListener>> list;
    for (auto* l : orderedListeners(EventListener::Type::TOUCH_ONE_BY_ONE)) list.emplace_back(l);
    const int id = touch->getId();
    const auto code = event->getEventCode();
    bool handled = false;
    for (auto& ref : list) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(ref.get());
        RefPtr<Node> keepNode(l->node_);
        event->setCurrentTarget(l->node_);
        if (code == EventTouch::EventCode::BEGAN) {
            if (!isActive(l) || !l->onTouchBegan) continue;
            auto cb = l->onTouchBegan;
            bool claimed = cb(touch, event);
            if (claimed && l->registered_) {
                l->claimed_.insert(id);
                handled = true;
                if (l->swallow_) break;
            }
        } else {
            if (!l->claimed_.count(id)) continue;
            if (code != EventTouch::EventCode::MOVED) l->claimed_.erase(id);
            if (!l->registered_ || !l->enabled_) continue;
            handled = true;
            std::function<void(Touch*, Event*)> cb;
            if (code == EventTouch::EventCode::MOVED) cb = l->onTouchMoved;
            else if (code == EventTouch::EventCode::ENDED) cb = l->onTouchEnded;
            else cb = l->onTouchCancelled;
            if (cb) cb(touch, event);
            if (l->swallow_) break;
        }
        if (event->isStopped()) break;
    }
    // A touch that ended must not stay claimed by a listener the loop did not reach.
    if (code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED)
        for (auto& ref : list) static_cast<EventListenerTouchOneByOne*>(ref.get())->claimed_.erase(id);
    return handled;
}

void EventDispatcher::cancelAllTouches() {
    std::vector<std::pair<int, Vec2>> down;
    for (auto& [id, t] : touches_) down.emplace_back(id, t->getLocation());
    for (auto& [id, p] : down) dispatchTouch(TouchPhase::Cancelled, id, p);
}

void EventDispatcher::dispatchKey(int keyCode, bool pressed) {
    if (!enabled_) return;
    RefPtr<EventKeyboard> event(new EventKeyboard(EventKeyboard::KeyCode(keyCode), pressed));
    event->release();
    dispatchKeyboardEvent(event.get());
}

void EventDispatcher::dispatchKeyboardEvent(EventKeyboard* event) {
    std::vector<RefPtr<EventListener>> list;
    for (auto* l : orderedListeners(EventListener::Type::KEYBOARD)) list.emplace_back(l);
    for (auto& ref : list) {
        auto* l = static_cast<EventListenerKeyboard*>(ref.get());
        if (!isActive(l)) continue;
        RefPtr<Node> keepNode(l->node_);
        event->setCurrentTarget(l->node_);
        auto cb = event->isPressed() ? l->onKeyPressed : l->onKeyReleased;
        if (cb) cb(event->getKeyCode(), event);
        if (event->isStopped()) break;
    }
}

void EventDispatcher::dispatchTextInput(std::string_view utf8) {
    std::string text(utf8);
    dispatchCustomEvent(kTextInputEvent, &text);
}

void EventDispatcher::dispatchCustomEvent(const std::string& name, void* userData) {
    RefPtr<EventCustom> event(new EventCustom(name));
    event->release();
    event->setUserData(userData);
    dispatchCustom(event.get());
}

void EventDispatcher::dispatchCustom(EventCustom* event) {
    std::vector<RefPtr<EventListener>> list;
    for (auto* l : orderedListeners(EventListener::Type::CUSTOM)) list.emplace_back(l);
    for (auto& ref : list) {
        auto* l = static_cast<EventListenerCustom*>(ref.get());
        if (l->name_ != event->getEventName() || !isActive(l)) continue;
        RefPtr<Node> keepNode(l->node_);
        event->setCurrentTarget(l->node_);
        auto cb = l->callback_;
        if (cb) cb(event);
        if (event->isStopped()) break;
    }
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (!event) return;
    switch (event->getType()) {
        case Event::Type::TOUCH: {
            auto* t = static_cast<EventTouch*>(event);
            for (Touch* touch : t->getTouches()) dispatchTouchEvent(t, touch);
            break;
        }
        case Event::Type::KEYBOARD:
            if (enabled_) dispatchKeyboardEvent(static_cast<EventKeyboard*>(event));
            break;
        case Event::Type::CUSTOM: dispatchCustom(static_cast<EventCustom*>(event)); break;
    }
}

}  // namespace qe
