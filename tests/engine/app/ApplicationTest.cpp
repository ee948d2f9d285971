#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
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
        {"zh_CN", 1, LanguageType::CHINESE, "zh"}, {"zh_TW", 2, LanguageType::CHINESE, "zh"},
        {"zh_HK", 2, LanguageType::CHINESE, "zh"}, {"ja_JP", 3, LanguageType::JAPANESE, "ja"},
        {"es_ES", 4, LanguageType::SPANISH, "es"}, {"es_MX", 5, LanguageType::SPANISH, "es"},
        {"en_GB", 0, LanguageType::ENGLISH, "en"}, {"fr_FR.UTF-8", 0, LanguageType::FRENCH, "fr"},
        {"zh", 0, LanguageType::CHINESE, "zh"},    {"C", 0, LanguageType::ENGLISH, "en"},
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

// The window backend on SDL's dummy video driver: input events become design-space touches,
// engine key codes and text, minimising goes to the background.
TEST(Application, SdlBackendTurnsWindowEventsIntoEngineInput) {
    Application app;
    SdlBackend backend;
    Recording d;
    BackendConfig config;
    config.vsync = false;
    if (!app.start(d, backend, config)) GTEST_SKIP() << "no SDL video driver here";
    EXPECT_EQ(Director::getInstance()->getWinSizeInPixels(), Size(450, 800));
    std::vector<std::pair<int, Vec2>> touches;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        touches.emplace_back(0, t->getLocation());
        return true;
    };
    l->onTouchMoved = [&](Touch* t, Event*) { touches.emplace_back(1, t->getLocation()); };
    l->onTouchEnded = [&](Touch* t, Event*) { touches.emplace_back(2, t->getLocation()); };
    std::vector<std::pair<int, bool>> keys;
    auto* k = EventListenerKeyboard::create();
    k->onKeyPressed = [&](EventKeyboard::KeyCode c, Event*) { keys.emplace_back(int(c), true); };
    k->onKeyReleased = [&](EventKeyboard::KeyCode c, Event*) { keys.emplace_back(int(c), false); };
    std::string typed;
    auto* ev = Director::getInstance()->getEventDispatcher();
    ev->addEventListenerWithSceneGraphPriority(l, d.scene);
    ev->addEventListenerWithSceneGraphPriority(k, d.scene);
    ev->addCustomEventListener(EventDispatcher::kTextInputEvent,
                               [&](EventCustom* e) { typed += *static_cast<const std::string*>(e->getUserData()); });
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    auto mouse = [](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    };
    auto key = [](Uint32 type, SDL_Keycode code) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = code;
        SDL_PushEvent(&e);
    };
    mouse(SDL_MOUSEBUTTONDOWN, 225, 400);  // window centre
    mouse(SDL_MOUSEMOTION, 0, 0);          // top-left corner
    mouse(SDL_MOUSEBUTTONUP, 450, 800);    // bottom-right corner
    mouse(SDL_MOUSEMOTION, 10, 10);        // button up: not a touch
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    key(SDL_KEYUP, SDLK_ESCAPE);
    key(SDL_KEYUP, SDLK_BACKSPACE);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "\xE4\xB8\xAD");
    SDL_PushEvent(&text);
    ASSERT_TRUE(app.step());

    ASSERT_EQ(touches.size(), 3u);
    EXPECT_EQ(touches[0].first, 0);
    EXPECT_NEAR(touches[0].second.x, 360.f, 1.f);
    EXPECT_NEAR(touches[0].second.y, 640.f, 1.f);
    EXPECT_NEAR(touches[1].second.x, 0.f, 1.f);
    EXPECT_NEAR(touches[1].second.y, 1280.f, 1.f);
    EXPECT_EQ(touches[2].first, 2);
    EXPECT_NEAR(touches[2].second.x, 720.f, 1.f);
    EXPECT_NEAR(touches[2].second.y, 0.f, 1.f);
    EXPECT_EQ(keys, (std::vector<std::pair<int, bool>>{{6, true}, {6, false}, {7, false}}));
    EXPECT_EQ(typed, "\xE4\xB8\xAD");

    // The player drags the window to a landscape shape: the picture keeps its proportions (bars at
    // the sides) whatever policy the game chose for the starting shape, and clicks still land
    // where things are drawn.
    View* view = Director::getInstance()->getView();
    view->setDesignResolutionSize(720, 1280, ResolutionPolicy::EXACT_FIT);
    SDL_SetWindowSize(backend.window(), 1000, 500);
    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    SDL_PushEvent(&resized);
    ASSERT_TRUE(app.step());
    EXPECT_EQ(view->getResolutionPolicy(), ResolutionPolicy::SHOW_ALL);
    EXPECT_FLOAT_EQ(view->getScaleX(), view->getScaleY());
    touches.clear();
    int w = 0, h = 0;
    SDL_GetWindowSize(backend.window(), &w, &h);
    mouse(SDL_MOUSEBUTTONDOWN, w / 2, h / 2);
    mouse(SDL_MOUSEBUTTONUP, w / 2, h / 2);
    ASSERT_TRUE(app.step());
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_NEAR(touches[0].second.x, 360.f, 2.f);
    EXPECT_NEAR(touches[0].second.y, 640.f, 2.f);

    SDL_Event min{};
    min.type = SDL_WINDOWEVENT;
    min.window.event = SDL_WINDOWEVENT_MINIMIZED;
    SDL_PushEvent(&min);
    app.step();
    EXPECT_TRUE(app.isInBackground());
    min.window.event = SDL_WINDOWEVENT_RESTORED;
    SDL_PushEvent(&min);
    app.step();
    EXPECT_FALSE(app.isInBackground());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(app.step());
    app.shutdown();
}

TEST(Application, SdlKeysMapToTheBackKeys) {
    EXPECT_EQ(SdlBackend::mapKey(SDLK_ESCAPE), 6);
    EXPECT_EQ(SdlBackend::mapKey(SDLK_BACKSPACE), 7);
    EXPECT_EQ(SdlBackend::mapKey(SDLK_a), int(EventKeyboard::KeyCode::KEY_A));
    EXPECT_EQ(SdlBackend::mapKey(SDLK_CAPSLOCK), 0);
}

}  // namespace
}  // namespace qe
