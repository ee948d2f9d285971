#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "../common/EngineTest.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionManager.h"
#include "engine/platform/Animation.h"
#include "engine/platform/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace qe {
namespace {

class ActionTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        node = Node::create();
        scene->addChild(node);
    }
    Scene* scene = nullptr;
    Node* node = nullptr;
};

// An action of N * dt seconds ends exactly on the N-th step, whatever dt is.
TEST_F(ActionTest, SequenceCallbackLandsOnTheExpectedFrame) {
    const struct {
        float dt;
        int frames;  // frames for 0.5 s
    } steps[] = {{1.f / 60, 30}, {1.f / 30, 15}, {1.f / 120, 60}, {0.1f, 5}, {0.05f, 10}};
    for (const auto& s : steps) {
        int calls = 0;
        node->setPosition(0, 0);
        node->runAction(
            Sequence::create(MoveBy::create(0.5f, Vec2(100, 0)), CallFunc::create([&] { ++calls; }), nullptr));
        frames(s.frames - 1, s.dt);
        EXPECT_EQ(calls, 0) << "dt " << s.dt;
        EXPECT_LT(node->getPositionX(), 100.f) << "dt " << s.dt;
        frames(1, s.dt);
        EXPECT_EQ(calls, 1) << "dt " << s.dt;
        EXPECT_FLOAT_EQ(node->getPositionX(), 100.f) << "dt " << s.dt;
        frames(3, s.dt);
        EXPECT_EQ(calls, 1) << "dt " << s.dt;
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, IntervalActionsReachTheirEndStates) {
    node->setPosition(10, 10);
    node->setScale(1.f);
    node->setRotation(350.f);
    node->setOpacity(255);
    node->setColor(Color3B(0, 0, 0));
    node->runAction(MoveTo::create(0.3f, Vec2(50, 60)));
    node->runAction(ScaleBy::create(0.3f, 2.f));
    node->runAction(RotateTo::create(0.3f, 10.f));  // the short way: +20 degrees
    node->runAction(FadeTo::create(0.3f, 100));
    node->runAction(TintTo::create(0.3f, 200, 100, 50));
    frames(9);  // halfway
    EXPECT_NEAR(node->getRotation(), 360.f, 0.01f);
    EXPECT_NEAR(node->getScaleX(), 1.5f, 0.001f);
    frames(9);
    EXPECT_EQ(node->getPosition(), Vec2(50, 60));
    EXPECT_FLOAT_EQ(node->getScale(), 2.f);
    EXPECT_FLOAT_EQ(node->getRotation(), 370.f);
    EXPECT_EQ(node->getOpacity(), 100);
    EXPECT_EQ(node->getColor(), Color3B(200, 100, 50));
}

TEST_F(ActionTest, JumpLandsAndBlinkRestoresVisibility) {
    node->setPosition(0, 0);
    node->runAction(JumpBy::create(1.f, Vec2(60, 0), 40.f, 2));
    frames(15);  // top of the first jump
    EXPECT_NEAR(node->getPositionY(), 40.f, 0.01f);
    frames(15);  // between jumps, on the ground
    EXPECT_NEAR(node->getPositionY(), 0.f, 0.01f);
    frames(30);
    EXPECT_EQ(node->getPosition(), Vec2(60, 0));

    node->runAction(Blink::create(0.4f, 4));
    frames(5);
    frames(24);
    EXPECT_TRUE(node->isVisible());
    Action* blink = node->runAction(Blink::create(10.f, 3));
    frames(3);
    node->stopAction(blink);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionTest, SpawnRepeatAndRepeatForeverKeepExactTiming) {
    int ticks = 0;
    node->runAction(Spawn::create(MoveBy::create(0.2f, Vec2(20, 0)), DelayTime::create(0.5f), nullptr));
    node->runAction(
        Repeat::create(Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++ticks; }), nullptr), 4));
    node->runAction(RepeatForever::create(RotateBy::create(1.f, 360.f)));
    frames(12);
    EXPECT_FLOAT_EQ(node->getPositionX(), 20.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);
    frames(18);  // 0.5 s
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);  // the spawn is done
    frames(30);                                        // 1.0 s
    EXPECT_EQ(ticks, 4);
    int forever = 0;
    node->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++forever; }), nullptr)));
    frames(90);  // 2.5 s: the repeat is done long ago, the rotation goes on
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(forever, 6);  // 1.5 s of a 0.25 s cycle
    EXPECT_NEAR(node->getRotation(), 900.f, 0.01f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
}

TEST_F(ActionTest, EasingsStartAndEndExactly) {
    auto move = [] { return MoveBy::create(0.5f, Vec2(100, 0)); };
    // Made one at a time: autoreleased actions live only until the end of the frame.
    const std::vector<std::function<ActionInterval*()>> makers = {
        [&] { return EaseIn::create(move(), 2.f); },    [&] { return EaseOut::create(move(), 2.f); },
        [&] { return EaseInOut::create(move(), 3.f); }, [&] { return EaseSineInOut::create(move()); },
        [&] { return EaseBackOut::create(move()); },    [&] { return EaseBounceOut::create(move()); },
        [&] { return EaseElasticOut::create(move()); }, [&] { return EaseExponentialIn::create(move()); },
    };
    for (size_t i = 0; i < makers.size(); ++i) {
        node->setPosition(0, 0);
        node->runAction(makers[i]());
        frames(30);
        EXPECT_FLOAT_EQ(node->getPositionX(), 100.f) << "ease " << i;
    }
    // EaseIn is slow at first, EaseOut fast.
    node->setPosition(0, 0);
    Node* other = Node::create();
    scene->addChild(other);
    node->runAction(EaseIn::create(MoveBy::create(1.f, Vec2(100, 0)), 2.f));
    other->runAction(EaseOut::create(MoveBy::create(1.f, Vec2(100, 0)), 2.f));
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 25.f, 0.1f);
    EXPECT_NEAR(other->getPositionX(), 70.71f, 0.1f);
}

TEST_F(ActionTest, PauseResumeAndTags) {
    auto* move = MoveBy::create(1.f, Vec2(60, 0));
    move->setTag(7);
    node->runAction(move);
    node->runAction(RotateBy::create(1.f, 90.f));
    frames(30);
    node->pause();
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 30.f, 0.01f);
    node->resume();
    EXPECT_EQ(node->getActionByTag(7), move);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 30.f, 0.01f);
    EXPECT_NEAR(node->getRotation(), 90.f, 0.01f);
}

TEST_F(ActionTest, ActionsOfANodeOutsideTheSceneWaitUntilItEnters) {
    Node* loose = Node::create();
    loose->retain();
    loose->runAction(MoveBy::create(0.5f, Vec2(10, 0)));
    frames(30);
    EXPECT_EQ(loose->getPositionX(), 0.f);
    scene->addChild(loose);
    frames(30);
    EXPECT_FLOAT_EQ(loose->getPositionX(), 10.f);
    loose->release();
}

TEST_F(ActionTest, RemoveSelfInsideASequenceIsSafe) {
    int after = 0;
    Node* child = Node::create();
    scene->addChild(child);
    child->runAction(
        Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create([&] { ++after; }), nullptr));
    EXPECT_EQ(scene->getChildrenCount(), 2u);
    frames(10);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(after, 0);  // removal with cleanup stops the rest of the sequence
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(child), 0u);
}

TEST_F(ActionTest, CleanupStopsActionsButPlainRemovalKeepsThem) {
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    a->retain();
    b->retain();
    a->runAction(MoveBy::create(1.f, Vec2(10, 0)));
    b->runAction(MoveBy::create(1.f, Vec2(10, 0)));
    a->removeFromParentAndCleanup(true);
    b->removeFromParentAndCleanup(false);
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(b->getNumberOfRunningActions(), 1u);
    scene->addChild(b);
    frames(60);
    EXPECT_FLOAT_EQ(b->getPositionX(), 10.f);
    a->release();
    b->release();
}

TEST_F(ActionTest, AnimateShowsFramesInTurnAndCanRestore) {
    Texture2D* tex = Texture2D::createPlaceholder(30, 10);
    std::vector<SpriteFrame*> frs;
    for (int i = 0; i < 3; ++i) frs.push_back(SpriteFrame::createWithTexture(tex, Rect(float(i * 10), 0, 10, 10)));
    Animation* anim = Animation::createWithSpriteFrames(frs, 0.1f, 2);
    AnimationCache::getInstance()->addAnimation(anim, "blink");
    ASSERT_EQ(AnimationCache::getInstance()->getAnimation("blink"), anim);
    Sprite* s = Sprite::createWithTexture(tex, Rect(0, 0, 30, 10));
    scene->addChild(s);
    s->runAction(Animate::create(anim));
    const struct {
        int framesToRun;
        float expectX;
    } checks[] = {{1, 0}, {6, 10}, {6, 20}, {6, 0}, {6, 10}, {6, 20}};
    for (const auto& c : checks) {
        frames(c.framesToRun);
        EXPECT_FLOAT_EQ(s->getTextureRect().origin.x, c.expectX);
    }
    frames(10);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);

    Animation* restoring = Animation::createWithSpriteFrames(frs, 0.1f, 1);
    restoring->setRestoreOriginalFrame(true);
    s->setSpriteFrame(SpriteFrame::createWithTexture(tex, Rect(0, 0, 30, 10)));
    s->runAction(Animate::create(restoring));
    frames(40);
    EXPECT_FLOAT_EQ(s->getTextureRect().size.width, 30.f);
}

TEST_F(ActionTest, ReverseAndClone) {
    node->setPosition(0, 0);
    RefPtr<Sequence> seq =
        Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(0, 10)), nullptr);
    node->runAction(Sequence::create(seq.get(), seq->reverse(), nullptr));
    frames(120);
    EXPECT_NEAR(node->getPositionX(), 0.f, 1e-4f);
    EXPECT_NEAR(node->getPositionY(), 0.f, 1e-4f);
    Node* other = Node::create();
    scene->addChild(other);
    other->runAction(seq->clone());
    frames(60);
    EXPECT_EQ(other->getPosition(), Vec2(10, 10));
    EXPECT_EQ(MoveTo::create(1.f, Vec2())->reverse(), nullptr);
}

}  // namespace
}  // namespace qe
