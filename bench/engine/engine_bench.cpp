// Frame costs of the engine layer.
//   BM_FrameLogic/1000   scheduler + actions + one touch dispatched per frame, 1,000 nodes each
//                        running an action and holding a touch listener (target <= 0.5 ms)
//   BM_SoftwareFrame     software rendering of a 720 x 1280 frame: full-screen background and
//                        40 round (alpha-blended) sprites, some rotated, some faded
//                        (target <= 8 ms)
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "engine/action/ActionInterval.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/Director.h"
#include "engine/platform/Renderer.h"
#include "engine/platform/Texture2D.h"
#include "engine/platform/View.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

qe::Texture2D* solidTexture(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, a));
    return qe::Texture2D::createWithSurface(s, "bench");
}

// A round piece: transparent corners and a soft edge, so it is drawn with blending.
qe::Texture2D* roundTexture(int size) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    const float r = size / 2.f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = x + 0.5f - r, dy = y + 0.5f - r;
            float a = std::clamp(r - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
            uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = 200, p[1] = 60, p[2] = 40, p[3] = uint8_t(a * 255);
        }
    return qe::Texture2D::createWithSurface(s, "piece");
}

void BM_FrameLogic(benchmark::State& state) {
    qe::Director* d = qe::Director::getInstance();
    d->reset();
    auto* scene = qe::Scene::create();
    d->runWithScene(scene);
    const int n = int(state.range(0));
    int touched = 0;
    for (int i = 0; i < n; ++i) {
        auto* node = qe::Node::create();
        node->setPosition(float(i % 720), float(i % 1280));
        node->setContentSize(qe::Size(10, 10));
        scene->addChild(node, i % 7);
        auto* move = qe::MoveBy::create(0.5f, qe::Vec2(10, 5));
        node->runAction(qe::RepeatForever::create(qe::Sequence::create(move, move->reverse(), nullptr)));
        auto* l = qe::EventListenerTouchOneByOne::create();
        l->onTouchBegan = [node, &touched](qe::Touch* t, qe::Event*) {
            qe::Vec2 p = node->convertToNodeSpace(t->getLocation());
            bool hit = qe::Rect(qe::Vec2::ZERO, node->getContentSize()).containsPoint(p);
            touched += hit;
            return hit;
        };
        d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, node);
    }
    d->mainLoop(1.f / 60.f);
    int frame = 0;
    for (auto _ : state) {
        auto* ev = d->getEventDispatcher();
        ev->dispatchTouch(qe::TouchPhase::Began, 0, qe::Vec2(float(frame % 700), 300));
        ev->dispatchTouch(qe::TouchPhase::Ended, 0, qe::Vec2(float(frame % 700), 300));
        d->mainLoop(1.f / 60.f);
        ++frame;
    }
    benchmark::DoNotOptimize(touched);
    d->reset();
}
BENCHMARK(BM_FrameLogic)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_SoftwareFrame(benchmark::State& state) {
    qe::Director* d = qe::Director::getInstance();
    d->reset();
    qe::HeadlessBackend backend;
    backend.start(qe::BackendConfig{});
    d->setBackend(&backend);
    auto* scene = qe::Scene::create();
    d->runWithScene(scene);
    auto* bg = qe::Sprite::createWithTexture(solidTexture(720, 1280, 40, 60, 80, 255));
    bg->setPosition(360, 640);
    scene->addChild(bg, -1);
    qe::Texture2D* piece = roundTexture(80);
    for (int i = 0; i < 40; ++i) {
        auto* s = qe::Sprite::createWithTexture(piece);
        s->setPosition(float(60 + (i % 8) * 85), float(200 + (i / 8) * 180));
        if (i % 5 == 0) s->setRotation(float(i * 7));
        if (i % 3 == 0) s->setOpacity(160);
        scene->addChild(s);
    }
    d->mainLoop(1.f / 60.f);
    for (auto _ : state) {
        d->drawScene();
    }
    state.counters["draws"] = double(backend.getRenderer()->getDrawCalls());
    d->reset();
    d->setBackend(nullptr);
    backend.shutdown();
}
BENCHMARK(BM_SoftwareFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
