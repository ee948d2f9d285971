#pragma once
// Steps every running action once per frame, target by target in the order targets got their
// first action. Holds a reference to each target with actions, so a node removed without
// cleanup keeps its actions (and stays alive) until they finish; cleanup removes them.
#include <cstddef>
#include <vector>

#include "engine/core/Ref.h"

namespace qe {

class Action;
class Node;

class ActionManager : public Ref {
public:
    static ActionManager* create();
    bool init() { return true; }
    ~ActionManager() override;

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Entry {
        RefPtr<Action> action;
        bool removed = false;
    };
    struct Element {
        RefPtr<Node> target;
        std::vector<Entry> actions;
        bool paused = false;
    };
    Element* find(const Node* target);
    const Element* find(const Node* target) const;
    void compact();

    std::vector<Element> elements_;
    bool updating_ = false;
};

}  // namespace qe
