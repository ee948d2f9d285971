// The driver and the script runner against a small application: every step and condition,
// and the failures with their line numbers and what was seen instead.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Driver.h"
#include "engine/testing/ScriptRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "tests/support/DiskFaults.h"
#include "tests/support/TempFolder.h"

using namespace qe;
using qe::testing::Driver;
using qe::testing::NodeRef;
using qe::testing::ParseError;
using qe::testing::Script;
using qe::testing::ScriptRunner;
using Ev = ui::Widget::TouchEventType;

namespace {

// Tags: scene 7; 1 button "btn" writes "pressed" into label 2 ("lbl"); two overlapping buttons
// with tag 3 count their taps into label 9; 4 a disabled button; 5 a label that reads "late"
// after 0.5 s; 6 a pad that records touches into label 10; the back key and the lifecycle write
// into label 2.
class TestApp : public ApplicationDelegate {
public:
    int backTaps = 0, frontTaps = 0;
    ui::Button* front = nullptr;
    ui::Text* label = nullptr;

    bool applicationDidFinishLaunching() override {
        Scene* scene = Scene::create();
        scene->setTag(7);
        label = text(scene, 2, "lbl", "idle", Vec2(360, 1200));
        auto* btn = button(scene, 1, "btn", Vec2(200, 1000), 0);
        btn->addTouchEventListener([this](Ref*, Ev e) {
            if (e == Ev::ENDED) label->setString("pressed");
        });
        auto* counts = text(scene, 9, "counts", "0 0", Vec2(360, 1100));
        auto* back = button(scene, 3, "dup", Vec2(500, 800), 0);
        front = button(scene, 3, "dup", Vec2(500, 800), 1);
        back->addClickEventListener([this, counts](Ref*) {
            ++backTaps;
            counts->setString(std::to_string(backTaps) + " " + std::to_string(frontTaps));
        });
        front->addClickEventListener([this, counts](Ref*) {
            ++frontTaps;
            counts->setString(std::to_string(backTaps) + " " + std::to_string(frontTaps));
        });
        button(scene, 4, "off", Vec2(200, 600), 0)->setEnabled(false);
        auto* late = text(scene, 5, "late", "early", Vec2(360, 500));
        late->runAction(
            Sequence::create(DelayTime::create(0.5f), CallFunc::create([late] { late->setString("late"); }), nullptr));
        auto* pad = ui::Layout::create();
        pad->setTag(6);
        pad->setContentSize(Size(300, 300));
        pad->setPosition(Vec2(0, 0));
        pad->setTouchEnabled(true);
        auto* padLog = text(scene, 10, "pad", "", Vec2(500, 300));
        pad->addTouchEventListener([pad, padLog](Ref*, Ev e) {
            static const char* names[] = {"B", "M", "E", "C"};
            Vec2 p = e == Ev::BEGAN   ? pad->getTouchBeganPosition()
                     : e == Ev::MOVED ? pad->getTouchMovePosition()
                                      : pad->getTouchEndPosition();
            char buf[48];
            std::snprintf(buf, sizeof buf, "%s%.0f,%.0f", names[int(e)], p.x, p.y);
            std::string s = padLog->getString();
            padLog->setString(s.empty() ? buf : s + " " + buf);
        });
        scene->addChild(pad);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [this](EventKeyboard::KeyCode code, Event*) {
            if (code == EventKeyboard::KeyCode::KEY_BACK) label->setString("back");
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
        Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { label->setString("background"); }
    void applicationWillEnterForeground() override { label->setString("foreground"); }

private:
    static ui::Text* text(Node* parent, int tag, const char* name, const char* s, Vec2 at) {
        auto* t = ui::Text::create(s, "", 30);
        t->setTag(tag);
        t->setName(name);
        t->setPosition(at);
        parent->addChild(t, 5);
        return t;
    }
    static ui::Button* button(Node* parent, int tag, const char* name, Vec2 at, int z) {
        auto* b = ui::Button::create();
        b->ignoreContentAdaptWithSize(false);
        b->setContentSize(Size(200, 100));
        b->setTag(tag);
        b->setName(name);
        b->setPosition(at);
        parent->addChild(b, z);
        return b;
    }
};

class ScriptRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.made());
        dataDir = folder.path() + "/";
        FileUtils::getInstance().setWritablePath(dataDir);
        ASSERT_TRUE(driver.start(app));
    }
    void TearDown() override { driver.shutdown(); }

    // Runs the script text; returns the exit code, `failure` holds the message.
    int run(const std::string& text) {
        ParseError err;
        auto script = Script::parse(text, &err);
        if (!script) {
            failure = "parse error line " + std::to_string(err.line) + ": " + err.message;
            return ScriptRunner::kBadScript;
        }
        ScriptRunner runner(driver);
        int code = runner.run(*script, "t.txt");
        failure = runner.failure();
        return code;
    }

    qelvar_test::TempFolder folder{"qelvar-script"};
    TestApp app;
    Driver driver;
    std::string dataDir;
    std::string failure;
};

}  // namespace

TEST_F(ScriptRun, EveryStepAndCondition) {
    std::remove((dataDir + "every.png").c_str());
    int code =
        run("expect scene 7\n"
            "expect not scene 8\n"
            "expect node 1\n"
            "expect node btn\n"
            "expect not node 404\n"
            "expect label lbl idle\n"
            "expect label 5 early\n"
            "until label late late 2\n"
            "tap-widget btn\n"
            "expect label 2 pressed\n"
            "tap 200 1000\n"
            "key back\n"
            "expect label 2 back\n"
            "background\n"
            "expect label 2 background\n"
            "foreground\n"
            "expect label 2 foreground\n"
            "press 10 20\n"
            "move 30 40\n"
            "release 50 60\n"
            "expect label pad \"B10,20 M30,40 E50,60\"\n"
            "wait 0.5\n"
            "log checking a screenshot\n"
            "expect not file every.png\n"
            "shot every.png\n"
            "expect file every.png\n");
    EXPECT_EQ(code, ScriptRunner::kPassed) << failure;
    EXPECT_TRUE(failure.empty());
}

TEST_F(ScriptRun, TapWidgetReachesTheFrontMostVisibleOne) {
    ASSERT_EQ(run("tap-widget 3\nexpect label counts \"0 1\"\n"), 0) << failure;
    app.front->setVisible(false);
    ASSERT_EQ(run("tap-widget dup\nexpect label counts \"1 1\"\n"), 0) << failure;
    app.front->setVisible(true);
    app.front->setTouchEnabled(false);
    // Not touchable, but still in front: a real tap at the centre would reach the one behind.
    ASSERT_EQ(run("tap-widget 3\nexpect label counts \"2 1\"\n"), 0) << failure;
}

TEST_F(ScriptRun, DragMovesEveryFrameAndTakesItsTime) {
    long long before = driver.frameCount();
    ASSERT_EQ(run("drag 0 0 100 0 0.05\n"), 0) << failure;
    // 3 frames of movement plus the press and the release frame.
    EXPECT_EQ(driver.frameCount() - before, 5);
    EXPECT_EQ(*driver.labelText(NodeRef::parse("pad")), "B0,0 M33,0 M67,0 M100,0 E100,0");
    before = driver.frameCount();
    ASSERT_EQ(run("wait 1\n"), 0);
    EXPECT_EQ(driver.frameCount() - before, 60) << "wait advances simulated time in 1/60 s frames";
}

TEST_F(ScriptRun, FailuresNameTheLineAndWhatWasSeen) {
    struct Case {
        const char* script;
        const char* message;  // the whole failure text
    };
    const Case cases[] = {
        {"wait 0\nexpect label 2 busy\n", "t.txt:2: expect label 2 busy failed: the node with tag 2 shows \"idle\""},
        {"expect scene 8\n", "t.txt:1: expect scene 8 failed: the running scene has tag 7"},
        {"# comment\n\nuntil scene 3 0.25\n",
         "t.txt:3: until scene 3 failed: still not true after 0.25 s: the running scene has tag 7"},
        {"expect node nosuch\n", "t.txt:1: expect node nosuch failed: no visible node with name \"nosuch\""},
        {"expect not node 1\n", "t.txt:1: expect not node 1 failed: a visible node with tag 1 is there"},
        {"expect label 6 x\n", "t.txt:1: expect label 6 x failed: the visible node with tag 6 shows no text"},
        {"tap-widget 4\n",
         "t.txt:1: tap-widget 4 failed: the node with tag 4 is not a visible, enabled, touch-enabled widget"},
        {"tap-widget ghost\n", "t.txt:1: tap-widget ghost failed: no visible node with name \"ghost\""},
        {"shot /dev/null/x.png\n",
         "t.txt:1: shot /dev/null/x.png failed: could not save the screenshot "
         "\"/dev/null/x.png\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.script), ScriptRunner::kFailed) << c.script;
        EXPECT_EQ(failure, c.message) << c.script;
    }
    // A failed file check names the path it looked at.
    EXPECT_EQ(run("expect file missing.txt\n"), ScriptRunner::kFailed);
    EXPECT_EQ(failure, "t.txt:1: expect file missing.txt failed: no file " + dataDir + "missing.txt");
    // The run stops at the first failure.
    EXPECT_EQ(run("expect scene 9\ntap-widget btn\n"), ScriptRunner::kFailed);
    EXPECT_EQ(*driver.labelText(NodeRef::parse("lbl")), "idle");
}

// A screenshot that cannot be written (here: a full disk) fails its step and leaves no file.
TEST_F(ScriptRun, AScreenshotThatCannotBeWrittenFailsItsStep) {
    {
        testsupport::FileSizeLimit full(512);
        EXPECT_EQ(run("shot full.png\n"), ScriptRunner::kFailed);
    }
    EXPECT_EQ(failure, "t.txt:1: shot full.png failed: could not save the screenshot \"full.png\"");
    EXPECT_EQ(run("expect not file full.png\nshot full.png\nexpect file full.png\n"), ScriptRunner::kPassed) << failure;
}

TEST_F(ScriptRun, UntilWaitsOnlyAsLongAsNeeded) {
    long long before = driver.frameCount();
    ASSERT_EQ(run("until label 5 late 5\n"), 0) << failure;
    long long waited = driver.frameCount() - before;
    EXPECT_GE(waited, 29);
    EXPECT_LE(waited, 32) << "stops at the first frame the condition holds";
}

TEST(DriverText, TextOfKnowsEveryTextNode) {
    EXPECT_EQ(Driver::textOf(nullptr), std::nullopt);
    EXPECT_EQ(Driver::textOf(Node::create()), std::nullopt);
    EXPECT_EQ(Driver::textOf(ui::Text::create("a", "", 20)), "a");
    auto* b = ui::Button::create();
    b->setTitleText("go");
    EXPECT_EQ(Driver::textOf(b), "go");
    AutoreleasePool::getInstance().clear();
}

// With realtime pacing simulated time cannot run ahead of the wall clock (worker threads such
// as the chess search need the time to pass); without it frames run back to back.
TEST(DriverRealtime, FramesFollowTheWallClock) {
    TestApp app;
    Driver driver;
    Driver::Options options;
    options.realtime = true;
    // Timed from before the start: pacing counts from a moment inside start(), so this bound holds
    // however long the test thread waits for a core in between.
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(driver.start(app, options));
    driver.advance(0.25f);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(driver.frameCount(), 15);
    EXPECT_GE(wall, 0.2499);
}
