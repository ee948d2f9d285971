// The desktop host's toasts and dialogs drawn in a running scene, and host events delivered on
// the interface thread through the engine's scheduler.
#include "HostFixture.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/platform/View.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "host/ui/ScenePresenter.h"

namespace {

class ScenePresenterTest : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        qe::Director* d = qe::Director::getInstance();
        d->reset();
        d->getView()->setFrameSize(720, 1280);
        d->getView()->setDesignResolutionSize(720, 1280, qe::ResolutionPolicy::SHOW_ALL);
        scene_ = qe::Scene::create();
        d->runWithScene(scene_);
        frame();
        host::connectHostToEngine();
    }
    void TearDown() override {
        qe::Application::setLocaleProvider(nullptr);
        qe::Director::getInstance()->reset();
        HostFixture::TearDown();
    }
    static void frame(int n = 1) {
        for (int i = 0; i < n; ++i) qe::Director::getInstance()->mainLoop(1.f / 60.f);
    }
    static void tap(const qe::Vec2& p) {
        auto* disp = qe::Director::getInstance()->getEventDispatcher();
        disp->dispatchTouch(qe::TouchPhase::Began, 0, p);
        frame();
        disp->dispatchTouch(qe::TouchPhase::Ended, 0, p);
        frame();
    }
    qe::Node* overlay(const char* name) const { return scene_->getChildByName(name); }
    // Texts of all labels under a node.
    static std::vector<std::string> texts(const qe::Node* n) {
        std::vector<std::string> out;
        if (auto* l = dynamic_cast<const qe::Label*>(n)) out.push_back(l->getString());
        for (const qe::Node* c : n->getChildren()) {
            auto sub = texts(c);
            out.insert(out.end(), sub.begin(), sub.end());
        }
        return out;
    }

    qe::Scene* scene_ = nullptr;
};

// A window's clipboard, as the desktop window backend offers it.
struct ClipboardBackend : qe::HeadlessBackend {
    std::vector<std::string> texts;
    void setClipboardText(const std::string& t) override { texts.push_back(t); }
};

TEST_F(ScenePresenterTest, ClipboardTextReachesTheWindowOnTheNextFrame) {
    ClipboardBackend backend;
    qe::Director::getInstance()->setBackend(&backend);
    kestrin::common::copyMsgToClipboard("棋谱 h2e2");
    EXPECT_TRUE(backend.texts.empty());
    frame();
    EXPECT_EQ(backend.texts, std::vector<std::string>{"棋谱 h2e2"});
    EXPECT_EQ(kestrin::common::getClipboardMsg(), "棋谱 h2e2");
    qe::Director::getInstance()->setBackend(nullptr);
}

TEST_F(ScenePresenterTest, ToastShowsOnTheNextFrameAndGoes) {
    kestrin::common::showToast("金币不足");
    EXPECT_EQ(overlay(host::kToastNodeName), nullptr);  // drawn on the interface thread's frame
    frame();
    qe::Node* toast = overlay(host::kToastNodeName);
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(texts(toast), std::vector<std::string>{"金币不足"});
    EXPECT_NE(toast->getChildByName(host::kToastTextName), nullptr);

    kestrin::common::showToast("second");
    frame();
    EXPECT_EQ(texts(overlay(host::kToastNodeName)), std::vector<std::string>{"second"});
    frame(int((host::kToastSeconds + 0.5f) * 60));
    EXPECT_EQ(overlay(host::kToastNodeName), nullptr);
    EXPECT_EQ(desktop_->snapshot().toasts.size(), 2u);
}

TEST_F(ScenePresenterTest, DialogTakesTouchesUntilTapped) {
    kestrin::common::showDialog("Title", "Body text");
    frame();
    qe::Node* dialog = overlay(host::kDialogNodeName);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(texts(dialog), (std::vector<std::string>{"Title", "Body text", "OK"}));
    EXPECT_NE(dialog->findChildByName(host::kDialogTextName), nullptr);
    tap({100, 100});
    EXPECT_EQ(overlay(host::kDialogNodeName), nullptr);
}

TEST_F(ScenePresenterTest, ExitDialogCancelsOrEndsTheApplication) {
    kestrin::common::showExitGame();
    frame();
    ASSERT_NE(overlay(host::kExitDialogNodeName), nullptr);
    tap({10, 10});
    EXPECT_EQ(overlay(host::kExitDialogNodeName), nullptr);
    EXPECT_FALSE(qe::Director::getInstance()->isEnding());

    kestrin::common::showExitGame();
    frame();
    qe::Node* dialog = overlay(host::kExitDialogNodeName);
    ASSERT_NE(dialog, nullptr);
    qe::Node* exitButton = dialog->findChildByName("exit");
    ASSERT_NE(exitButton, nullptr);
    qe::Vec2 at = exitButton->getParent()->convertToWorldSpace(exitButton->getPosition());
    tap(at);
    EXPECT_TRUE(qe::Director::getInstance()->isEnding());
}

TEST_F(ScenePresenterTest, HostEventsArriveOnTheNextFrameAndTheEngineUsesTheHostLocale) {
    int state = 0;
    kestrin::common::shareApp("x", [&](int s, int) { state = s; });
    EXPECT_EQ(state, 0);
    frame();
    EXPECT_EQ(state, 1);

    host::DesktopHostConfig cfg;
    cfg.locale = "zh_HK";
    useHost(cfg);
    EXPECT_EQ(qe::Application::getLocale(), "zh_HK");
    EXPECT_EQ(qe::Application::getCurrentLanguageEx(), 2);

    cfg.initGame = false;
    useHost(cfg);
    EXPECT_FALSE(kestrin::common::initApp());
    EXPECT_TRUE(qe::Director::getInstance()->isEnding());
}

}  // namespace
