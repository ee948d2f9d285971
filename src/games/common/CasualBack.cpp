#include "games/common/CasualBack.h"

#include "engine/event/Event.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using namespace qe;

namespace casual {

namespace {

// Pre-order in drawing order: a later hit is drawn above an earlier one.
void findTop(Node* node, CasualBackAnswer*& top) {
    if (!node || !node->isVisible()) return;
    if (auto* answer = dynamic_cast<CasualBackAnswer*>(node); answer && answer->backOpen()) top = answer;
    node->sortAllChildren();
    for (Node* child : node->getChildren()) findTop(child, top);
}

}  // namespace

CasualBackAnswer* topBackAnswer(Node* node) {
    if (!node) return nullptr;
    Node* root = node->getScene() ? static_cast<Node*>(node->getScene()) : node;
    CasualBackAnswer* top = nullptr;
    findTop(root, top);
    return top;
}

bool answerBackOnTop(Node* node) {
    CasualBackAnswer* top = topBackAnswer(node);
    if (!top) return false;
    top->answerBack();
    return true;
}

void listenBackKey(Node* owner, std::function<void()> screenBack) {
    if (!owner) return;
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [owner, screenBack = std::move(screenBack)](EventKeyboard::KeyCode code, Event*) {
        if (!qe::isBackKey(code)) return;
        if (answerBackOnTop(owner)) return;
        if (screenBack) screenBack();
    };
    owner->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, owner);
}

}  // namespace casual
