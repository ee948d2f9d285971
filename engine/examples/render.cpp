// Clipping (rectangle, inverted, any shape), a render texture, a picture font and a spark burst.
//   example_render [--headless]
// Draws one frame of each into "example_render.png" (writable directory) and, in a window,
// keeps showing it until closed.
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Texture2D.h"
#include "engine/platform/TextureCache.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"

namespace {

// Stripes so clipping edges are easy to see.
qe::Node* stripes() {
    auto* n = qe::DrawNode::create();
    for (int i = 0; i < 20; ++i)
        n->drawSolidRect(qe::Vec2(float(i * 40), 0), qe::Vec2(float(i * 40 + 20), 1280),
                         qe::Color4F(0.2f, 0.7f, 0.3f, 1));
    return n;
}

class Demo : public qe::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override {
        auto* scene = qe::Scene::create();
        scene->addChild(qe::LayerColor::create(qe::Color4B(30, 30, 40, 255)));

        auto* rect = qe::DrawNode::create();
        rect->drawSolidRect(qe::Vec2(40, 900), qe::Vec2(340, 1200), qe::Color4F::WHITE);
        auto* clip = qe::ClippingNode::create(rect);
        clip->addChild(stripes());
        scene->addChild(clip);

        auto* hole = qe::DrawNode::create();
        hole->drawSolidRect(qe::Vec2(420, 950), qe::Vec2(620, 1150), qe::Color4F::WHITE);
        auto* dim = qe::ClippingNode::create(hole);
        dim->setInverted(true);
        auto* shade = qe::LayerColor::create(qe::Color4B(0, 0, 0, 160), 300, 300);
        shade->setPosition(370, 900);
        dim->addChild(shade);
        scene->addChild(dim);

        auto* circle = qe::DrawNode::create();
        circle->drawSolidCircle(qe::Vec2(190, 650), 140, 0, 64, qe::Color4F::WHITE);
        auto* round = qe::ClippingNode::create(circle);
        round->addChild(stripes());
        scene->addChild(round);

        // A render texture of a small drawing, shown twice as large.
        auto* rt = qe::RenderTexture::create(120, 120);
        auto* star = qe::DrawNode::create();
        qe::Vec2 pts[10];
        for (int i = 0; i < 10; ++i) {
            float r = i % 2 ? 22.f : 55.f, a = 1.5708f + float(i) * 0.6283f;
            pts[i] = qe::Vec2(60 + r * std::cos(a), 60 + r * std::sin(a));
        }
        star->drawPolygon(pts, 10, qe::Color4F(1, 0.8f, 0.1f, 1), 2, qe::Color4F(1, 1, 1, 1));
        rt->beginWithClear(0, 0, 0, 0);
        star->visit();
        rt->end();
        rt->setPosition(520, 650);
        rt->setScale(2);
        scene->addChild(rt);

        // Picture font: ten 24 x 32 digit cells, generated here so the example needs no files.
        SDL_Surface* digits = SDL_CreateRGBSurfaceWithFormat(0, 240, 32, 32, SDL_PIXELFORMAT_RGBA32);
        for (int d = 0; d < 10; ++d) {
            SDL_Rect cell{d * 24 + 2, 2 + d, 20, 28 - d};
            SDL_FillRect(digits, &cell, SDL_MapRGBA(digits->format, uint8_t(25 * d), 200, 255, 255));
        }
        qe::Director::getInstance()->getTextureCache()->addTexture(qe::Texture2D::createWithSurface(digits, "digits"),
                                                                   "digits");
        auto* score = qe::LabelAtlas::create("0123456789", "digits", 24, 32, '0');
        score->setPosition(240, 300);
        score->setScale(1.5f);
        scene->addChild(score);

        auto* sparks = qe::ParticleSystemQuad::create("particles/spark_r.plist");
        sparks->setPosition(360, 160);
        scene->addChild(sparks, 10);

        scene->scheduleOnce(
            [](float) {
                bool ok = qe::Director::getInstance()->captureScreen("example_render.png");
                std::printf("render: %s %s\n", ok ? "saved" : "FAILED",
                            qe::FileUtils::getInstance().writablePathFor("example_render.png").c_str());
                if (!ok) std::exit(1);
            },
            0.05f, "shot");
        qe::Director::getInstance()->runWithScene(scene);
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    bool headless = argc > 1 && std::strcmp(argv[1], "--headless") == 0;
    qe::Application app;
    Demo demo;
    auto backend = qe::makeBackend(headless);
    if (!headless) return app.run(demo, *backend);
    if (!app.start(demo, *backend)) return 1;
    for (int i = 0; i < 10; ++i) app.step();
    app.shutdown();
    return 0;
}
