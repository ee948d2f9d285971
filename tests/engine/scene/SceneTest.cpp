#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/EngineTest.h"
#include "engine/action/ActionInterval.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"

namespace qe {
namespace {

std::vector<std::string> g_log;

// A scene that records its life-cycle calls.
class LoggingScene : public Scene {
public:
    static LoggingScene* create(const std::string& name) {
        auto* s = new LoggingScene();
        s->init();
        s->setName(name);
        s->autorelease();
        return s;
    }
    void onEnter() override {
        Scene::onEnter();
        g_log.push_back(getName() + ".enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        g_log.push_back(getName() + ".entered");
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        g_log.push_back(getName() + ".leaving");
    }
    void onExit() override {
        Scene::onExit();
        g_log.push_back(getName() + ".exit");
    }
    void cleanup() override {
        Scene::cleanup();
        g_log.push_back(getName() + ".cleanup");
    }
};

class SceneTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_log.clear();
    }
    Director* d() { return Director::getInstance(); }
};

// A node that counts its destruction.
struct Mortal : Node {
    explicit Mortal(int* d) : deaths(d) {}
    ~Mortal() override { ++*deaths; }
    int* deaths;
};

TEST(NodeRemoval, RemoveFromParentLaterKeepsTheNodeUntilThePoolDrains) {
    int deaths = 0;
    RefPtr<Node> parent(Node::create());
    for (bool later : {false, true}) {
        auto* child = new Mortal(&deaths);
        child->init();
        parent->addChild(child);
        child->release();  // the parent holds the only reference now
        int before = deaths;
        later ? child->removeFromParentLater() : child->removeFromParent();
        EXPECT_EQ(deaths, before + (later ? 0 : 1)) << (later ? "later" : "now");
        AutoreleasePool::getInstance().clear();
        EXPECT_EQ(deaths, before + 1);
    }
}

TEST_F(SceneTest, PushPopReplaceCallTheLifeCycleInOrder) {
    auto* a = LoggingScene::create("A");
    d()->runWithScene(a);
    EXPECT_EQ(d()->getRunningScene(), a);
    auto* b = LoggingScene::create("B");
    d()->pushScene(b);
    EXPECT_EQ(d()->getRunningScene(), a);  // takes effect next frame
    frames(1);
    EXPECT_EQ(d()->getRunningScene(), b);
    EXPECT_EQ(d()->getSceneCount(), 2u);
    d()->replaceScene(LoggingScene::create("C"));
    frames(1);
    d()->popScene();
    frames(1);
    EXPECT_EQ(d()->getRunningScene(), a);
    EXPECT_EQ(d()->getSceneCount(), 1u);
    EXPECT_EQ(g_log, (std::vector<std::string>{
                         "A.enter", "A.entered",                                      // run
                         "A.leaving", "A.exit", "B.enter", "B.entered",               // push: A kept
                         "B.leaving", "B.exit", "B.cleanup", "C.enter", "C.entered",  // replace
                         "C.leaving", "C.exit", "C.cleanup", "A.enter", "A.entered",  // pop
                     }));
}

TEST_F(SceneTest, PushedOverSceneKeepsItsActionsForLater) {
    auto* a = Scene::create();
    d()->runWithScene(a);
    Node* n = Node::create();
    a->addChild(n);
    n->runAction(MoveBy::create(1.f, Vec2(60, 0)));
    frames(30);
    d()->pushScene(Scene::create());
    frames(60);
    EXPECT_NEAR(n->getPositionX(), 30.f + 1.f, 1.01f);  // paused while covered
    d()->popScene();
    frames(61);
    EXPECT_FLOAT_EQ(n->getPositionX(), 60.f);
}

TEST_F(SceneTest, FadeTransitionSwapsScenesAndBlocksInput) {
    auto* a = LoggingScene::create("A");
    d()->runWithScene(a);
    int touches = 0;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        ++touches;
        return false;
    };
    d()->getEventDispatcher()->addEventListenerWithFixedPriority(l, 1);
    g_log.clear();
    auto* b = LoggingScene::create("B");
    d()->replaceScene(TransitionFade::create(0.5f, b, Color3B(30, 30, 30)));
    frames(1);
    EXPECT_NE(dynamic_cast<TransitionScene*>(d()->getRunningScene()), nullptr);
    d()->getEventDispatcher()->dispatchTouch(TouchPhase::Began, 0, Vec2());
    d()->getEventDispatcher()->dispatchTouch(TouchPhase::Ended, 0, Vec2());
    EXPECT_EQ(touches, 0);
    frames(30);
    EXPECT_EQ(d()->getRunningScene(), b);
    d()->getEventDispatcher()->dispatchTouch(TouchPhase::Began, 0, Vec2());
    EXPECT_EQ(touches, 1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"A.leaving", "B.enter", "A.exit", "B.entered", "A.cleanup"}));
}

TEST_F(SceneTest, PushWithTransitionThenPopReturnsToALiveScene) {
    auto* a = LoggingScene::create("A");
    d()->runWithScene(a);
    Node* n = Node::create();
    a->addChild(n);
    n->runAction(MoveBy::create(2.f, Vec2(120, 0)));
    d()->pushScene(TransitionFade::create(0.2f, LoggingScene::create("B")));
    frames(20);
    EXPECT_EQ(d()->getRunningScene()->getName(), "B");
    EXPECT_EQ(d()->getSceneCount(), 2u);
    for (const auto& e : g_log) EXPECT_NE(e, "A.cleanup");
    d()->popScene();
    frames(120);
    EXPECT_EQ(d()->getRunningScene(), a);
    EXPECT_FLOAT_EQ(n->getPositionX(), 120.f);
}

TEST_F(SceneTest, DirectorPauseStopsTimeButNotMainThreadWork) {
    auto* a = Scene::create();
    d()->runWithScene(a);
    Node* n = Node::create();
    a->addChild(n);
    n->runAction(MoveBy::create(1.f, Vec2(60, 0)));
    int ticks = 0, queued = 0;
    n->schedule([&](float) { ++ticks; }, "tick");
    frames(30);
    d()->pause();
    d()->getScheduler()->performFunctionInMainThread([&] { ++queued; });
    frames(30);
    EXPECT_EQ(ticks, 30);
    EXPECT_EQ(queued, 1);
    EXPECT_NEAR(n->getPositionX(), 30.f, 1e-3f);
    d()->resume();
    frames(30);
    EXPECT_EQ(ticks, 60);
    EXPECT_FLOAT_EQ(n->getPositionX(), 60.f);
}

TEST_F(SceneTest, PopToRootCleansTheScenesInBetween) {
    d()->runWithScene(LoggingScene::create("A"));
    d()->pushScene(LoggingScene::create("B"));
    frames(1);
    d()->pushScene(LoggingScene::create("C"));
    frames(1);
    g_log.clear();
    d()->popToRootScene();
    frames(1);
    EXPECT_EQ(d()->getSceneCount(), 1u);
    EXPECT_EQ(d()->getRunningScene()->getName(), "A");
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"B.cleanup", "C.leaving", "C.exit", "C.cleanup", "A.enter", "A.entered"}));
}

TEST_F(SceneTest, ChildrenOrderTagsNamesAndTransforms) {
    auto* s = Scene::create();
    d()->runWithScene(s);
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    s->addChild(a, 2, 11);
    s->addChild(b, -1, "bee");
    s->addChild(c, 2);
    s->sortAllChildren();
    EXPECT_EQ(s->getChildren(), (std::vector<Node*>{b, a, c}));
    EXPECT_EQ(s->getChildByTag(11), a);
    EXPECT_EQ(s->getChildByName("bee"), b);
    EXPECT_EQ(s->getChildByTag(99), nullptr);
    EXPECT_TRUE(a->isRunning());

    // Child at (10, 20) inside a parent at (100, 100) scaled by 2 with anchor (0.5, 0.5).
    a->setContentSize(Size(50, 50));
    a->setAnchorPoint(Vec2(0.5f, 0.5f));
    a->setPosition(100, 100);
    a->setScale(2.f);
    Node* inner = Node::create();
    inner->setPosition(10, 20);
    a->addChild(inner);
    Vec2 w = inner->convertToWorldSpace(Vec2());
    EXPECT_FLOAT_EQ(w.x, 100 - 50 + 20);
    EXPECT_FLOAT_EQ(w.y, 100 - 50 + 40);
    Vec2 back = inner->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 0.f, 1e-4f);
    EXPECT_EQ(a->getBoundingBox(), Rect(50, 50, 100, 100));

    // A layer ignores its anchor: its position is its lower-left corner.
    auto* layer = LayerColor::create(Color4B(0, 0, 0, 128), 200, 100);
    layer->setPosition(5, 5);
    EXPECT_EQ(layer->getBoundingBox(), Rect(5, 5, 200, 100));

    s->removeChildByTag(11);
    EXPECT_FALSE(a->isRunning() && a->getParent());
    s->removeAllChildren();
    EXPECT_EQ(s->getChildrenCount(), 0u);
}

TEST_F(SceneTest, CascadingOpacityAndColour) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    child->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);  // no cascading by default
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    parent->setColor(Color3B(255, 0, 0));
    parent->setCascadeColorEnabled(true);
    child->setColor(Color3B(255, 255, 0));
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 0));
}

TEST_F(SceneTest, ApplicationFactsOfTheView) {
    View* v = d()->getView();
    v->setFrameSize(450, 900);
    v->setDesignResolutionSize(720, 1280, ResolutionPolicy::SHOW_ALL);
    EXPECT_EQ(d()->getVisibleSize(), Size(720, 1280));
    EXPECT_FLOAT_EQ(v->getScaleX(), 450.f / 720.f);
    // Letterbox bars top and bottom: the design top-left is below the window's top.
    Rect vp = v->getViewportRect();
    EXPECT_FLOAT_EQ(vp.size.width, 450.f);
    EXPECT_NEAR(vp.origin.y, (900 - 800) / 2.f, 1e-3f);
    Vec2 p = v->convertFramePointToDesign(Vec2(225, 450));
    EXPECT_NEAR(p.x, 360.f, 1e-3f);
    EXPECT_NEAR(p.y, 640.f, 1e-3f);
    Vec2 top = v->convertFramePointToDesign(Vec2(0, vp.origin.y));
    EXPECT_NEAR(top.y, 1280.f, 1e-3f);

    v->setDesignResolutionSize(720, 1280, ResolutionPolicy::EXACT_FIT);
    EXPECT_FLOAT_EQ(v->getScaleY(), 900.f / 1280.f);
    EXPECT_NEAR(v->convertFramePointToDesign(Vec2(450, 0)).y, 1280.f, 1e-3f);

    v->setDesignResolutionSize(720, 1280, ResolutionPolicy::NO_BORDER);
    EXPECT_LT(d()->getVisibleSize().width, 720.f);
    EXPECT_GT(d()->getVisibleOrigin().x, 0.f);
}

}  // namespace
}  // namespace qe
