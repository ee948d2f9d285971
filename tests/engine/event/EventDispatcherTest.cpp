#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/EngineTest.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace qe {
namespace {

class EventTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    // A listener that records "<name>:<phase>" and claims when `claim` is set.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool claim, bool swallow) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log.push_back(name + ":began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + ":cancelled"); };
        dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    void tap(int id = 0) {
        dispatcher()->dispatchTouch(TouchPhase::Began, id, Vec2(10, 10));
        dispatcher()->dispatchTouch(TouchPhase::Moved, id, Vec2(12, 10));
        dispatcher()->dispatchTouch(TouchPhase::Ended, id, Vec2(12, 10));
    }

    Scene* scene = nullptr;
    std::vector<std::string> log;
};

TEST_F(EventTest, FrontMostNodeHearsFirst) {
    Node* back = Node::create();
    Node* front = Node::create();
    Node* frontChild = Node::create();
    Node* under = Node::create();
    scene->addChild(front, 5);
    scene->addChild(back, 1);
    front->addChild(frontChild);
    front->addChild(under, -1);  // drawn before its parent
    listen(back, "back", false, false);
    listen(front, "front", false, false);
    listen(frontChild, "child", false, false);
    listen(under, "under", false, false);
    dispatcher()->dispatchTouch(TouchPhase::Began, 0, Vec2());
    EXPECT_EQ(log, (std::vector<std::string>{"child:began", "front:began", "under:began", "back:began"}));
    // Reordering changes the order at once.
    log.clear();
    back->setLocalZOrder(9);
    dispatcher()->dispatchTouch(TouchPhase::Cancelled, 0, Vec2());
    dispatcher()->dispatchTouch(TouchPhase::Began, 0, Vec2());
    EXPECT_EQ(log.front(), "back:began");
}

TEST_F(EventTest, SwallowingAndClaiming) {
    struct Case {
        const char* name;
        bool frontClaims, frontSwallows;
        std::vector<std::string> expect;
    };
    const Case cases[] = {
        {"front swallows", true, true, {"front:began", "front:moved", "front:ended"}},
        {"front claims, passes on",
         true,
         false,
         {"front:began", "back:began", "front:moved", "back:moved", "front:ended", "back:ended"}},
        {"front declines", false, true, {"front:began", "back:began", "back:moved", "back:ended"}},
    };
    for (const auto& c : cases) {
        log.clear();
        Node* back = Node::create();
        Node* front = Node::create();
        scene->addChild(back, 0);
        scene->addChild(front, 1);
        listen(front, "front", c.frontClaims, c.frontSwallows);
        listen(back, "back", true, false);
        tap();
        EXPECT_EQ(log, c.expect) << c.name;
        back->removeFromParent();
        front->removeFromParent();
    }
}

TEST_F(EventTest, ListenersFollowTheirNodesLife) {
    Node* n = Node::create();
    n->retain();
    listen(n, "n", true, true);
    tap();
    EXPECT_TRUE(log.empty());  // not in the running scene
    scene->addChild(n);
    tap();
    EXPECT_EQ(log.size(), 3u);
    log.clear();
    n->pause();
    tap();
    EXPECT_TRUE(log.empty());
    n->resume();
    size_t before = dispatcher()->getListenerCount();
    n->removeFromParent();
    n->release();
    AutoreleasePool::getInstance().clear();  // destroyed now: its listener goes with it
    EXPECT_EQ(dispatcher()->getListenerCount(), before - 1);
    tap();
    EXPECT_TRUE(log.empty());
}

TEST_F(EventTest, RemovingTheNodeDuringItsOwnCallbackIsSafe) {
    Node* n = Node::create();
    scene->addChild(n);
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    l->onTouchEnded = [n, this](Touch*, Event*) {
        n->removeFromParent();
        log.push_back("removed");
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    tap();
    EXPECT_EQ(log, std::vector<std::string>{"removed"});
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(EventTest, TouchIdsAreTrackedSeparately) {
    Node* n = Node::create();
    scene->addChild(n);
    auto* l = EventListenerTouchOneByOne::create();
    std::vector<int> ended;
    l->onTouchBegan = [](Touch* t, Event*) { return t->getId() != 2; };
    l->onTouchEnded = [&](Touch* t, Event*) {
        ended.push_back(t->getId());
        EXPECT_EQ(t->getStartLocation(), Vec2(float(t->getId()), 0));
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    for (int id : {1, 2, 3}) dispatcher()->dispatchTouch(TouchPhase::Began, id, Vec2(float(id), 0));
    for (int id : {3, 2, 1}) dispatcher()->dispatchTouch(TouchPhase::Ended, id, Vec2(50, 50));
    EXPECT_EQ(ended, (std::vector<int>{3, 1}));
    // Moves and ends of touches that never began are ignored.
    EXPECT_FALSE(dispatcher()->dispatchTouch(TouchPhase::Ended, 9, Vec2()));
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 0u);
}

TEST_F(EventTest, FixedPrioritiesWrapTheSceneGraph) {
    Node* n = Node::create();
    scene->addChild(n);
    listen(n, "graph", false, false);
    for (int p : {5, -5, -1}) {
        auto* l = EventListenerTouchOneByOne::create();
        std::string name = "fixed" + std::to_string(p);
        l->onTouchBegan = [this, name](Touch*, Event*) {
            log.push_back(name);
            return false;
        };
        dispatcher()->addEventListenerWithFixedPriority(l, p);
    }
    dispatcher()->dispatchTouch(TouchPhase::Began, 0, Vec2());
    EXPECT_EQ(log, (std::vector<std::string>{"fixed-5", "fixed-1", "graph:began", "fixed5"}));
}

TEST_F(EventTest, KeyboardAndCustomEvents) {
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a, 0);
    scene->addChild(b, 1);
    std::vector<std::string> keys;
    for (auto [node, name] : {std::pair{a, "a"}, std::pair{b, "b"}}) {
        auto* k = EventListenerKeyboard::create();
        std::string nm = name;
        k->onKeyReleased = [&keys, nm](EventKeyboard::KeyCode code, Event* e) {
            keys.push_back(nm + std::to_string(int(code)));
            if (code == EventKeyboard::KeyCode::KEY_BACKSPACE) e->stopPropagation();
        };
        dispatcher()->addEventListenerWithSceneGraphPriority(k, node);
    }
    dispatcher()->dispatchKey(EventKeyboard::KeyCode::KEY_BACK, false);
    dispatcher()->dispatchKey(7, false);
    dispatcher()->dispatchKey(6, true);  // no press handlers: nothing
    EXPECT_EQ(keys, (std::vector<std::string>{"b6", "a6", "b7"}));

    std::string got;
    auto* c = dispatcher()->addCustomEventListener(
        "score", [&](EventCustom* e) { got = *static_cast<std::string*>(e->getUserData()); });
    std::string payload = "42";
    dispatcher()->dispatchCustomEvent("score", &payload);
    dispatcher()->dispatchCustomEvent("other", nullptr);
    EXPECT_EQ(got, "42");
    dispatcher()->removeEventListener(c);
    payload = "43";
    dispatcher()->dispatchCustomEvent("score", &payload);
    EXPECT_EQ(got, "42");

    std::string typed;
    dispatcher()->addCustomEventListener(EventDispatcher::kTextInputEvent, [&](EventCustom* e) {
        typed += *static_cast<const std::string*>(e->getUserData());
    });
    dispatcher()->dispatchTextInput("\xE4\xB8\xAD");
    dispatcher()->dispatchTextInput("a");
    EXPECT_EQ(typed,
              "\xE4\xB8\xAD"
              "a");
}

TEST_F(EventTest, DisabledDispatcherStillEndsTouchesInProgress) {
    Node* n = Node::create();
    scene->addChild(n);
    listen(n, "n", true, true);
    dispatcher()->dispatchTouch(TouchPhase::Began, 0, Vec2());
    dispatcher()->setEnabled(false);
    dispatcher()->dispatchTouch(TouchPhase::Began, 1, Vec2());
    dispatcher()->dispatchTouch(TouchPhase::Ended, 0, Vec2());
    dispatcher()->setEnabled(true);
    EXPECT_EQ(log, (std::vector<std::string>{"n:began", "n:ended"}));
}

}  // namespace
}  // namespace qe
