// Touch and key input through the event dispatcher, as the backends and the test driver deliver it.
//   example_input [--headless]
// Two overlapping squares: the front one swallows touches; Escape (key 6) ends the program.
// Headless, the touches and the key are injected and the program checks what arrived.
#include <cstdio>
#include <cstring>

#include "engine/event/EventDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace {

class Demo : public qe::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override {
        auto* scene = qe::Scene::create();
        auto* back = qe::LayerColor::create(qe::Color4B(40, 90, 200, 255), 400, 400);
        back->setPosition(100, 400);
        auto* front = qe::LayerColor::create(qe::Color4B(220, 80, 40, 255), 200, 200);
        front->setPosition(300, 600);
        scene->addChild(back, 0);
        scene->addChild(front, 1);
        watch(back, "back");
        watch(front, "front");
        auto* keys = qe::EventListenerKeyboard::create();
        keys->onKeyReleased = [](qe::EventKeyboard::KeyCode code, qe::Event*) {
            if (code == qe::EventKeyboard::KeyCode::KEY_BACK) qe::Director::getInstance()->end();
        };
        qe::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
        qe::Director::getInstance()->runWithScene(scene);
        return true;
    }
    void watch(qe::Node* n, const char* name) {
        auto* l = qe::EventListenerTouchOneByOne::create();
        l->setSwallowTouches(true);
        l->onTouchBegan = [n](qe::Touch* t, qe::Event*) {
            return qe::Rect(qe::Vec2::ZERO, n->getContentSize()).containsPoint(n->convertTouchToNodeSpace(t));
        };
        l->onTouchEnded = [this, name](qe::Touch*, qe::Event*) {
            std::printf("input: tap on %s\n", name);
            last = name;
        };
        qe::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    }
    const char* last = "";
};

}  // namespace

int main(int argc, char** argv) {
    bool headless = argc > 1 && std::strcmp(argv[1], "--headless") == 0;
    qe::Application app;
    Demo demo;
    auto backend = qe::makeBackend(headless);
    if (!headless) return app.run(demo, *backend);
    if (!app.start(demo, *backend)) return 1;
    auto* ev = qe::Director::getInstance()->getEventDispatcher();
    bool ok = true;
    const struct {
        qe::Vec2 at;
        const char* expect;  // "" when nothing is hit
    } taps[] = {{{350, 650}, "front"}, {{150, 450}, "back"}, {{650, 1200}, ""}};
    for (const auto& t : taps) {
        demo.last = "";
        ev->dispatchTouch(qe::TouchPhase::Began, 0, t.at);
        ev->dispatchTouch(qe::TouchPhase::Ended, 0, t.at);
        app.step();
        if (std::strcmp(demo.last, t.expect) != 0) ok = false;
    }
    ev->dispatchKey(qe::EventKeyboard::KeyCode::KEY_BACK, false);
    bool ended = !app.step();
    app.shutdown();
    std::printf("input: %s\n", ok && ended ? "ok" : "FAILED");
    return ok && ended ? 0 : 1;
}
