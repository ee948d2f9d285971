// Scene graph, actions, labels and a screenshot.
//   example_scene [--headless] [--frames N]
// Shows a board-like layer with a sprite moving, a label and a fading picture; after N frames
// (headless: 120) it saves "example_scene.png" into the writable directory and exits.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/View.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

class Demo : public qe::ApplicationDelegate {
public:
    explicit Demo(int frames) : frames_(frames) {}
    bool applicationDidFinishLaunching() override {
        auto* d = qe::Director::getInstance();
        d->getView()->setDesignResolutionSize(720, 1280, qe::ResolutionPolicy::SHOW_ALL);
        auto* scene = qe::Scene::create();
        scene->addChild(qe::LayerColor::create(qe::Color4B(60, 40, 20, 255)));
        auto* grid = qe::DrawNode::create();
        for (int i = 0; i <= 8; ++i)
            grid->drawSegment(qe::Vec2(60.f + i * 75, 300), qe::Vec2(60.f + i * 75, 975), 1.5f,
                              qe::Color4F(0.9f, 0.8f, 0.6f, 1));
        for (int j = 0; j <= 9; ++j)
            grid->drawSegment(qe::Vec2(60, 300.f + j * 75), qe::Vec2(660, 300.f + j * 75), 1.5f,
                              qe::Color4F(0.9f, 0.8f, 0.6f, 1));
        scene->addChild(grid);
        auto* piece = qe::Sprite::create("pieces/red_king.png");  // placeholder when absent
        piece->setPosition(60, 300);
        piece->runAction(qe::EaseInOut::create(qe::MoveTo::create(1.f, qe::Vec2(360, 600)), 2.f));
        scene->addChild(piece, 2);
        auto* title = qe::Label::createWithSystemFont("qelvar \xE8\xB1\xA1\xE6\xA3\x8B", "sans", 56);
        title->setPosition(360, 1150);
        title->setOpacity(0);
        title->runAction(qe::FadeIn::create(0.8f));
        scene->addChild(title, 3);
        scene->schedule(
            [this](float) {
                if (++seen_ < frames_) return;
                bool ok = qe::Director::getInstance()->captureScreen("example_scene.png");
                std::printf("scene: screenshot %s -> %s\n", ok ? "saved" : "FAILED",
                            qe::FileUtils::getInstance().writablePathFor("example_scene.png").c_str());
                ok_ = ok;
                qe::Director::getInstance()->end();
            },
            "done");
        d->runWithScene(scene);
        return true;
    }
    bool ok() const { return ok_; }

private:
    int frames_;
    int seen_ = 0;
    bool ok_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    int frames = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) headless = true;
        else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) frames = std::atoi(argv[++i]);
    }
    if (frames < 0) frames = headless ? 120 : 600;
    qe::Application app;
    Demo demo(frames);
    auto backend = qe::makeBackend(headless);
    int rc = app.run(demo, *backend);
    return rc == 0 && demo.ok() ? 0 : 1;
}
