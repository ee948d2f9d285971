#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace qe {

ActionManager* ActionManager::create() { return createAutoreleased<ActionManager>(); }

ActionManager::~ActionManager() = default;

ActionManager::Element* ActionManager::find(const Node* target) {
    for (auto& e : elements_)
        if (e.target.get() == target) return &e;
    return nullptr;
}

const ActionManager::Element* ActionManager::find(const Node* target) const {
    for (const auto& e : elements_)
        if (e.target.get() == target) return &e;
    return nullptr;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Element* e = find(target);
    if (!e) {
        elements_.push_back(Element{RefPtr<Node>(target), {}, paused});
        e = &elements_.back();
    }
    for (const auto& a : e->actions)
        if (a.action.get() == action && !a.removed) {
            QE_LOGE("ActionManager: action already running");
            return;
        }
    e->actions.push_back(Entry{RefPtr<Action>(action)});
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (auto& e : elements_)
        for (auto& a : e.actions)
            if (a.action.get() == action && !a.removed) {
                a.removed = true;
                a.action->stop();
            }
    if (!updating_) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (auto& a : e->actions)
        if (!a.removed && a.action->getTag() == tag) {
            a.removed = true;
            a.action->stop();
            break;
        }
    if (!updating_) compact();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (auto& a : e->actions)
        if (!a.removed && a.action->getTag() == tag) {
            a.removed = true;
            a.action->stop();
        }
    if (!updating_) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (auto& a : e->actions)
        if (!a.removed) {
            a.removed = true;
            a.action->stop();
            e = find(target);
            if (!e) break;
        }
    if (!updating_) compact();
}

void ActionManager::removeAllActions() {
    for (auto& e : elements_)
        for (auto& a : e.actions)
            if (!a.removed) {
                a.removed = true;
                a.action->stop();
            }
    if (!updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Element* e = find(target);
    if (!e) return nullptr;
    for (const auto& a : e->actions)
        if (!a.removed && a.action->getTag() == tag) return a.action.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Element* e = find(target);
    if (!e) return 0;
    size_t n = 0;
    for (const auto& a : e->actions) n += a.removed ? 0 : 1;
    return n;
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (const auto& e : elements_)
        for (const auto& a : e.actions) n += a.removed ? 0 : 1;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Element* e = find(target);
    return e && e->paused;
}

void ActionManager::compact() {
    for (auto& e : elements_)
        e.actions.erase(std::remove_if(e.actions.begin(), e.actions.end(), [](const Entry& a) { return a.removed; }),
                        e.actions.end());
    // Dropping an element releases its target, which may destroy the node and re-enter us:
    // move the dead ones out first.
    std::vector<Element> dead;
    for (auto it = elements_.begin(); it != elements_.end();) {
        if (it->actions.empty()) {
            dead.push_back(std::move(*it));
            it = elements_.erase(it);
        } else {
            ++it;
        }
    }
    dead.clear();
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Elements and actions added during the walk are appended and start stepping next frame.
    const size_t nElements = elements_.size();
    for (size_t i = 0; i < nElements; ++i) {
        if (elements_[i].paused) continue;
        RefPtr<Node> keepTarget = elements_[i].target;
        const size_t nActions = elements_[i].actions.size();
        for (size_t k = 0; k < nActions; ++k) {
            if (i >= elements_.size() || elements_[i].paused) break;
            if (elements_[i].actions[k].removed) continue;
            RefPtr<Action> action = elements_[i].actions[k].action;
            action->step(dt);
            if (k < elements_[i].actions.size() && !elements_[i].actions[k].removed && action->isDone()) {
                elements_[i].actions[k].removed = true;
                action->stop();
            }
        }
    }
    updating_ = false;
    compact();
}

}  // namespace qe
