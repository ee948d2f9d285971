#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action/ActionInterval.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/platform/View.h"
#include "engine/scene/Scene.h"

namespace qe {
namespace {

class Recording : public ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override {
        log.push_back("launch");
        Director::getInstance()->getView()->setDesignResolutionSize(720, 1280, ResolutionPolicy::SHOW_ALL);
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        return launchOk;
    }
    void applicationDidEnterBackground() override {
        log.push_back("background");
        Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        log.push_back("foreground");
        Director::getInstance()->startAnimation();
    }
    void applicationWillTerminate() override { log.push_back("terminate"); }

    std::vector<std::string> log;
    Scene* scene = nullptr;
    bool launchOk = true;
};

TEST(Application, LifecycleOverTheHeadlessBackend) {
    Application app;
    EXPECT_EQ(Application::getInstance(), &app);
    HeadlessBackend backend;
    Recording d;
    ASSERT_TRUE(app.start(d, backend, BackendConfig{}));
    EXPECT_EQ(Director::getInstance()->getWinSizeInPixels(), Size(720, 1280));
    Node* n = Node::create();
    d.scene->addChild(n);
    n->runAction(MoveBy::create(1.f, Vec2(60, 0)));
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(app.step());
    EXPECT_FLOAT_EQ(n->getPositionX(), 30.f);  // fixed 1/60 s steps

    // Going to the background cancels touches in progress and (here) stops the frames.
    int cancelled = 0;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    l->onTouchCancelled = [&](Touch*, Event*) { ++cancelled; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    Director::getInstance()->getEventDispatcher()->dispatchTouch(TouchPhase::Began, 0, Vec2(1, 1));
    app.enterBackground();
    app.enterBackground();  // repeated notifications are ignored
    EXPECT_EQ(cancelled, 1);
    for (int i = 0; i < 30; ++i) app.step();
    EXPECT_FLOAT_EQ(n->getPositionX(), 30.f);
    app.enterForeground();
    for (int i = 0; i < 30; ++i) app.step();
    EXPECT_FLOAT_EQ(n->getPositionX(), 60.f);

    Director::getInstance()->end();
    EXPECT_FALSE(app.step());
    app.shutdown();
    EXPECT_EQ(d.log, (std::vector<std::string>{"launch", "background", "foreground", "terminate"}));
    EXPECT_EQ(Director::getInstance()->getRunningScene(), nullptr);
}

TEST(Application, FailedLaunchShutsDown) {
    Application app;
    HeadlessBackend backend;
    Recording d;
    d.launchOk = false;
    EXPECT_FALSE(app.start(d, backend, BackendConfig{}));
    EXPECT_FALSE(app.isRunning());
    EXPECT_EQ(app.run(d, backend), 1);
}

TEST(Application, LanguageCodesFromTheLocale) {
    const struct {
        const char* locale;
        int ex;
        LanguageType type;
        const char* code;
    } cases[] = {
        {"zh_CN", 1, LanguageType::CHINESE, "zh"},
        {"zh_TW", 2, LanguageType::CHINESE, "zh"},
        {"zh_HK", 2, LanguageType::CHINESE, "zh"},
        {"ja_JP", 3, LanguageType::JAPANESE, "ja"},
        {"es_ES", 4, LanguageType::SPANISH, "es"},
        {"es_MX", 5, LanguageType::SPANISH, "es"},
        {"en_GB", 0, LanguageType::ENGLISH, "en"},
        {"fr_FR.UTF-8", 0, LanguageType::FRENCH, "fr"},
        {"zh", 0, LanguageType::CHINESE, "zh"},
        {"C", 0, LanguageType::ENGLISH, "en"},
    };
    for (const auto& c : cases) {
        std::string loc = c.locale;
        Application::setLocaleProvider([loc] { return loc; });
        EXPECT_EQ(Application::getCurrentLanguageEx(), c.ex) << c.locale;
        EXPECT_EQ(Application::getCurrentLanguage(), c.type) << c.locale;
        EXPECT_EQ(Application::getCurrentLanguageCode(), c.code) << c.locale;
    }
    Application::setLocaleProvider(nullptr);
}

TEST(Application, SdlKeysMapToTheBackKeys) {
    EXPECT_EQ(SdlBackend::mapKey(SDLK_ESCAPE), 6);
    EXPECT_EQ(SdlBackend::mapKey(SDLK_BACKSPACE), 7);
    EXPECT_EQ(SdlBackend::mapKey(SDLK_a), int(EventKeyboard::KeyCode::KEY_A));
    EXPECT_EQ(SdlBackend::mapKey(SDLK_CAPSLOCK), 0);
}

}  // namespace
}  // namespace qe
