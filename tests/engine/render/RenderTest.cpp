#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "../common/EngineTest.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SpriteFrameCache.h"
#include "engine/platform/TextureCache.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"
#include "tests/support/TempFolder.h"

namespace qe {
namespace {

namespace fs = std::filesystem;

struct Pixel {
    int r, g, b, a;
};

// Headless backend, a temporary writable directory and a running scene.
class RenderTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(folder.made());
        dir = folder.path();
        FileUtils::getInstance().setWritablePath(dir.string());
        ASSERT_TRUE(backend.start(BackendConfig{}));
        Director::getInstance()->setBackend(&backend);
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        EngineTest::TearDown();
        Director::getInstance()->setBackend(nullptr);
        backend.shutdown();
        setLogSink(nullptr);
    }

    // Screenshot of the running scene, loaded back.
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> shot(const std::string& name = "shot.png") {
        EXPECT_TRUE(Director::getInstance()->captureScreen(name));
        SDL_Surface* s = IMG_Load((dir / name).string().c_str());
        EXPECT_NE(s, nullptr) << IMG_GetError();
        if (s) {
            SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(s);
            s = c;
        }
        return {s, SDL_FreeSurface};
    }
    // The pixel at a design point (y up).
    static Pixel at(SDL_Surface* s, float x, float y) {
        int px = int(x), py = s->h - 1 - int(y);
        auto* p = static_cast<uint8_t*>(s->pixels) + py * s->pitch + px * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    static void expectColour(SDL_Surface* s, float x, float y, int r, int g, int b, int tol = 2) {
        Pixel p = at(s, x, y);
        EXPECT_NEAR(p.r, r, tol) << "at " << x << "," << y;
        EXPECT_NEAR(p.g, g, tol) << "at " << x << "," << y;
        EXPECT_NEAR(p.b, b, tol) << "at " << x << "," << y;
    }

    qelvar_test::TempFolder folder{"qe-render"};
    fs::path dir;
    HeadlessBackend backend;
    Scene* scene = nullptr;
};

TEST_F(RenderTest, ScreenshotsArePngOrJpegWithTheSceneInThem) {
    scene->addChild(LayerColor::create(Color4B(200, 0, 0, 255)));
    auto* blue = LayerColor::create(Color4B(0, 0, 255, 255), 100, 100);
    blue->setPosition(20, 30);
    scene->addChild(blue);
    auto* half = LayerColor::create(Color4B(0, 255, 0, 128), 100, 100);
    half->setPosition(400, 400);
    scene->addChild(half);
    frames(1);
    auto png = shot("shot.png");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->w, 720);
    EXPECT_EQ(png->h, 1280);
    expectColour(png.get(), 50, 60, 0, 0, 255);
    expectColour(png.get(), 10, 10, 200, 0, 0);
    expectColour(png.get(), 450, 450, 99, 128, 0, 3);  // half green over red
    expectColour(png.get(), 700, 1270, 200, 0, 0);

    auto jpg = shot("sub/share.jpg");
    ASSERT_TRUE(jpg);
    expectColour(jpg.get(), 60, 70, 0, 0, 255, 20);
    std::FILE* f = std::fopen((dir / "sub/share.jpg").string().c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char magic[2] = {0, 0};
    EXPECT_EQ(std::fread(magic, 1, 2, f), 2u);
    std::fclose(f);
    EXPECT_EQ(magic[0], 0xFF);
    EXPECT_EQ(magic[1], 0xD8);
}

// A result picture is written under the same name after every game: a sprite made after the second
// write shows the second picture, not the texture cached from the first.
TEST_F(RenderTest, PictureWrittenAgainReplacesItsCachedTexture) {
    Size win = Director::getInstance()->getWinSize();
    auto show = [&](Node* node) {
        scene->removeAllChildren();
        scene->addChild(node);
    };
    // Screens load such pictures by their path in the writable directory.
    const std::string picture = FileUtils::getInstance().writablePathFor("result.png");
    show(LayerColor::create(Color4B(200, 0, 0, 255)));
    ASSERT_TRUE(Director::getInstance()->captureScreen("result.png"));
    Sprite* first = Sprite::create(picture);
    ASSERT_NE(first, nullptr);
    first->setPosition(Vec2{win.width / 2, win.height / 2});
    show(first);
    expectColour(shot().get(), win.width / 2, win.height / 2, 200, 0, 0);

    show(LayerColor::create(Color4B(0, 0, 200, 255)));
    ASSERT_TRUE(Director::getInstance()->captureRegion("result.png", Rect{0, 0, win.width, win.height}));
    Sprite* second = Sprite::create(picture);
    ASSERT_NE(second, nullptr);
    second->setPosition(Vec2{win.width / 2, win.height / 2});
    show(second);
    expectColour(shot().get(), win.width / 2, win.height / 2, 0, 0, 200);
}

TEST_F(RenderTest, RegionCaptureCropsTheScene) {
    scene->addChild(LayerColor::create(Color4B(200, 0, 0, 255)));
    auto* blue = LayerColor::create(Color4B(0, 0, 255, 255), 100, 100);
    blue->setPosition(20, 130);
    scene->addChild(blue);
    frames(1);
    ASSERT_TRUE(Director::getInstance()->captureRegion("region.png", Rect{0.f, 100.f, 300.f, 200.f}));
    SDL_Surface* raw = IMG_Load((dir / "region.png").string().c_str());
    ASSERT_NE(raw, nullptr) << IMG_GetError();
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> s(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0),
                                                           SDL_FreeSurface);
    SDL_FreeSurface(raw);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->w, 300);
    EXPECT_EQ(s->h, 200);
    expectColour(s.get(), 60, 60, 0, 0, 255);   // the blue square, 100 units lower in the picture
    expectColour(s.get(), 60, 150, 200, 0, 0);  // above it, the red background
    EXPECT_EQ(scene->getPosition().y, 0.f) << "the scene is put back";
}

TEST_F(RenderTest, MissingPictureShowsThePlaceholderAndLogs) {
    std::string logged;
    setLogSink([&](LogLevel, std::string_view line) { logged += std::string(line) + "\n"; });
    Sprite* s = Sprite::create("no/such/picture.png");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->getTexture()->isPlaceholder());
    EXPECT_NE(logged.find("no/such/picture.png"), std::string::npos);
    s->setPosition(100, 100);  // 64 x 64 around its centre: top-left corner at (68, 132)
    scene->addChild(s);
    Sprite* frame = Sprite::createWithSpriteFrameName("no_frame.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->getTexture()->isPlaceholder());
    auto img = shot();
    ASSERT_TRUE(img);
    expectColour(img.get(), 70, 130, 255, 0, 255);  // first checker square is magenta
    expectColour(img.get(), 79, 130, 0, 0, 0);      // the next one is black
}

TEST_F(RenderTest, SpritesHonourTransformFlipAndTint) {
    // A 2 x 1 picture: left pixel red, right pixel blue.
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<uint8_t*>(src->pixels);
    const uint8_t data[8] = {255, 0, 0, 255, 0, 0, 255, 255};
    std::memcpy(px, data, 8);
    Texture2D* tex = Texture2D::createWithSurface(src, "pair");
    tex->setAliasTexParameters();
    // The sprite covers 200 x 100 around (360, 640); probes sit 60 units from the centre.
    const struct {
        const char* name;
        float scaleX, rotation;
        bool flip;
        Color3B tint;
        Vec2 probe;
        Pixel expect;
    } cases[] = {
        {"plain", 100, 0, false, Color3B::WHITE, {300, 640}, {255, 0, 0, 255}},
        {"flipped", 100, 0, true, Color3B::WHITE, {300, 640}, {0, 0, 255, 255}},
        {"mirrored by scale", -100, 0, false, Color3B::WHITE, {300, 640}, {0, 0, 255, 255}},
        {"rotated half a turn", 100, 180, false, Color3B::WHITE, {300, 640}, {0, 0, 255, 255}},
        {"rotated a quarter turn", 100, 90, false, Color3B::WHITE, {360, 700}, {255, 0, 0, 255}},
        {"rotated 30 degrees", 100, 30, false, Color3B::WHITE, {360 - 52, 640 + 30}, {255, 0, 0, 255}},
        {"rotated -30 degrees", 100, -30, false, Color3B::WHITE, {360 - 52, 640 + 30}, {0, 0, 0, 255}},
        {"tinted red", 100, 0, false, Color3B(255, 0, 0), {420, 640}, {0, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* s = Sprite::createWithTexture(tex);
        s->setPosition(360, 640);
        s->setScale(c.scaleX, 100);
        s->setRotation(c.rotation);
        s->setFlippedX(c.flip);
        s->setColor(c.tint);
        scene->addChild(s);
        auto img = shot();
        ASSERT_TRUE(img);
        expectColour(img.get(), c.probe.x, c.probe.y, c.expect.r, c.expect.g, c.expect.b, 3);
        s->removeFromParent();
    }
}

TEST_F(RenderTest, ClippingShowsOnlyInsideOrOutsideTheStencil) {
    const struct {
        const char* name;
        bool circle, inverted;
        bool insideGreen, outsideGreen;
    } cases[] = {
        {"rect", false, false, true, false},
        {"rect inverted", false, true, false, true},
        {"circle", true, false, true, false},
        {"circle inverted", true, true, false, true},
    };
    for (const auto& c : cases) {
        auto* stencil = DrawNode::create();
        if (c.circle) stencil->drawSolidCircle(Vec2(300, 300), 100, 0, 64, Color4F::WHITE);
        else stencil->drawSolidRect(Vec2(200, 200), Vec2(400, 400), Color4F::WHITE);
        auto* clip = ClippingNode::create(stencil);
        clip->setInverted(c.inverted);
        clip->addChild(LayerColor::create(Color4B(0, 255, 0, 255)));
        scene->addChild(clip);
        auto img = shot();
        ASSERT_TRUE(img);
        auto check = [&](float x, float y, bool green) {
            if (green) expectColour(img.get(), x, y, 0, 255, 0);
            else expectColour(img.get(), x, y, 0, 0, 0);
        };
        check(300, 300, c.insideGreen);
        check(390, 210, c.circle ? c.outsideGreen : c.insideGreen);  // corner: outside the circle
        check(100, 100, c.outsideGreen);
        check(600, 1200, c.outsideGreen);
        clip->removeFromParent();
    }
}

TEST_F(RenderTest, RenderTextureSavesWhatWasDrawnIntoIt) {
    auto* rt = RenderTexture::create(64, 32);
    ASSERT_NE(rt, nullptr);
    auto* box = LayerColor::create(Color4B(10, 20, 30, 255), 32, 32);
    rt->beginWithClear(1, 1, 1, 1);
    box->visit();
    rt->end();
    ASSERT_TRUE(rt->saveToFile("rt.png", RenderTexture::Format::PNG));
    SDL_Surface* s = IMG_Load((dir / "rt.png").string().c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 64);
    EXPECT_EQ(s->h, 32);
    SDL_FreeSurface(s);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(rt->readPixels(rgba, w, h));
    EXPECT_EQ(rgba[0], 10);                   // left: the box
    EXPECT_EQ(rgba[size_t(w - 1) * 4], 255);  // right: the white clear colour
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
}

TEST_F(RenderTest, LabelsRenderAtDeviceScale) {
    Director::getInstance()->getView()->setFrameSize(450, 800);
    Label* l = Label::createWithSystemFont("Hello \xE4\xB8\xAD\xE6\x96\x87", "Arial", 40);
    ASSERT_NE(l, nullptr);
    EXPECT_GT(l->getContentSize().width, 100.f);
    EXPECT_GT(l->getContentSize().height, 30.f);
    EXPECT_EQ(l->getStringLength(), 8u);
    ASSERT_NE(l->getTexture(), nullptr);
    // Glyph pixels match the window's pixels, not the design units.
    EXPECT_NEAR(float(l->getTexture()->getPixelsWide()), l->getContentSize().width * 0.625f, 2.f);
    // Scaled up on screen, it is rendered again for the bigger size once the scale settles.
    const Size layout = l->getContentSize();
    l->setScale(2.f);
    scene->addChild(l);
    backend.setDrawEveryFrame(true);
    frames(2);
    backend.setDrawEveryFrame(false);
    EXPECT_NEAR(float(l->getTexture()->getPixelsWide()), layout.width * 1.25f, 4.f);
    EXPECT_EQ(l->getContentSize(), layout);
    std::string logged;
    setLogSink([&](LogLevel, std::string_view line) { logged += std::string(line); });
    Label* fallback = Label::createWithTTF("abc", "fonts/none.ttf", 30);
    ASSERT_NE(fallback, nullptr);
    EXPECT_GT(fallback->getContentSize().width, 0.f);
    EXPECT_NE(logged.find("fonts/none.ttf"), std::string::npos);
    // Wrapping keeps lines inside the width.
    Label* wrapped = Label::createWithTTF("one two three four five six seven", Label::kDefaultFont, 30, Size(200, 0));
    EXPECT_FLOAT_EQ(wrapped->getContentSize().width, 200.f);
    EXPECT_GT(wrapped->getContentSize().height, 2.5f * fallback->getContentSize().height);
    Director::getInstance()->getView()->setFrameSize(720, 1280);
}

TEST_F(RenderTest, LabelAtlasUsesGlyphCells) {
    // A 3-glyph map "0", "1", "2", each 4 x 4: red, green, blue.
    SDL_Surface* map = SDL_CreateRGBSurfaceWithFormat(0, 12, 4, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 12; ++x) {
            auto* p = static_cast<uint8_t*>(map->pixels) + y * map->pitch + x * 4;
            p[0] = x < 4 ? 255 : 0;
            p[1] = x >= 4 && x < 8 ? 255 : 0;
            p[2] = x >= 8 ? 255 : 0;
            p[3] = 255;
        }
    ASSERT_EQ(IMG_SavePNG(map, (dir / "digits.png").string().c_str()), 0);
    SDL_FreeSurface(map);
    auto* atlas = LabelAtlas::create("2x10", (dir / "digits.png").string(), 4, 4, '0');
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getContentSize(), Size(16, 4));
    atlas->setScale(10);
    atlas->setPosition(0, 0);
    scene->addChild(atlas);
    auto img = shot();
    ASSERT_TRUE(img);
    expectColour(img.get(), 20, 20, 0, 0, 255);   // '2'
    expectColour(img.get(), 60, 20, 0, 0, 0);     // 'x' is not in the map: a gap
    expectColour(img.get(), 100, 20, 0, 255, 0);  // '1'
    expectColour(img.get(), 140, 20, 255, 0, 0);  // '0'
    EXPECT_EQ(LabelAtlas::create("1", "digits.png", 0, 4, '0'), nullptr);
}

TEST_F(RenderTest, AsyncLoadsCompleteOnTheMainThread) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 5, 7, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_EQ(IMG_SavePNG(s, (dir / "async.png").string().c_str()), 0);
    SDL_FreeSurface(s);
    const std::string path = (dir / "async.png").string();
    TextureCache* cache = Director::getInstance()->getTextureCache();
    std::vector<Texture2D*> got;
    cache->addImageAsync(path, [&](Texture2D* t) { got.push_back(t); });
    cache->addImageAsync(path, [&](Texture2D* t) { got.push_back(t); });
    cache->addImageAsync("missing-async.png", [&](Texture2D* t) { got.push_back(t); });
    for (int i = 0; i < 500 && got.size() < 3; ++i) {
        frames(1);
        if (got.size() < 3) SDL_Delay(2);
    }
    ASSERT_EQ(got.size(), 3u);
    int real = 0;
    for (Texture2D* t : got) {
        if (t->isPlaceholder()) continue;
        ++real;
        EXPECT_EQ(t->getPixelsWide(), 5);
    }
    EXPECT_EQ(real, 2);
    EXPECT_TRUE(cache->hasTexture(path));
    cache->removeUnusedTextures();
    EXPECT_FALSE(cache->hasTexture(path));
}

TEST_F(RenderTest, SpriteFrameDescriptionsSurviveGarbage) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_EQ(IMG_SavePNG(s, (dir / "sheet.png").string().c_str()), 0);
    SDL_FreeSurface(s);
    const std::string tex = (dir / "sheet.png").string();
    SpriteFrameCache* c = SpriteFrameCache::getInstance();
    const struct {
        const char* json;
        bool ok;
        size_t frames;
    } cases[] = {
        {"", false, 0},
        {"[1,2]", false, 0},
        {"{\"frames\": 3}", false, 0},
        {"{\"frames\": {\"a\": {\"x\": 0, \"y\": 0, \"w\": 32, \"h\": 32}}}", true, 1},
        {"{\"frames\": {\"a\": {\"x\": 40, \"y\": 0, \"w\": 32, \"h\": 32}}}", false, 0},  // outside
        {"{\"frames\": {\"a\": {\"x\": 0, \"y\": 0, \"w\": -1, \"h\": 32}, \"b\": 5}}", false, 0},
        {"{\"frames\": {\"a\": {\"x\": 0, \"y\": 0, \"w\": 16, \"h\": 16}, \"b\": {\"x\": 16, \"y\": 0, "
         "\"w\": 16, \"h\": 16}}}",
         true, 2},
        {"{\"frames\": {\"a\": {\"x\": \"zero\", \"y\": 0, \"w\": 16, \"h\": 16}}}", true, 1},
    };
    for (const auto& k : cases) {
        c->removeSpriteFrames();
        EXPECT_EQ(c->addSpriteFramesWithData(k.json, tex, "test.json"), k.ok) << k.json;
        EXPECT_EQ(c->getSpriteFrameCount(), k.frames) << k.json;
    }
    ASSERT_TRUE(c->addSpriteFramesWithData(cases[6].json, tex, "test.json"));
    Sprite* sp = Sprite::createWithSpriteFrameName("b");
    ASSERT_NE(sp, nullptr);
    EXPECT_EQ(sp->getTextureRect(), Rect(16, 0, 16, 16));
    EXPECT_FALSE(sp->getTexture()->isPlaceholder());
    c->removeSpriteFrames();
}

TEST_F(RenderTest, ParticleBurstEndsAndRemovesItself) {
    auto* p = ParticleSystemQuad::create("particles/none.plist");  // missing: defaults
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(
        p->initWithData("{\"duration\": 0.1, \"emissionRate\": 300, \"life\": 0.3, \"lifeVar\": 0,"
                        " \"autoRemoveOnFinish\": true, \"startColor\": [255, 200, 0, 255]}",
                        "inline"));
    EXPECT_FALSE(p->initWithData("{not json", "inline"));
    p->setPosition(360, 640);
    scene->addChild(p, 100);
    frames(3);
    EXPECT_GT(p->getParticleCount(), 0u);
    auto img = shot();
    ASSERT_TRUE(img);
    EXPECT_GT(at(img.get(), 360, 640).r, 0);
    frames(40);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(RenderTest, FadeTransitionPassesThroughItsColour) {
    scene->addChild(LayerColor::create(Color4B(200, 0, 0, 255)));
    auto* next = Scene::create();
    next->addChild(LayerColor::create(Color4B(0, 0, 200, 255)));
    Director::getInstance()->replaceScene(TransitionFade::create(1.f, next, Color3B(30, 30, 30)));
    frames(15);  // a quarter: half covered old scene
    auto q = shot();
    ASSERT_TRUE(q);
    expectColour(q.get(), 360, 640, 115, 15, 15, 4);
    frames(15);  // the middle: all colour
    auto m = shot();
    ASSERT_TRUE(m);
    expectColour(m.get(), 360, 640, 30, 30, 30, 4);
    frames(31);
    auto e = shot();
    ASSERT_TRUE(e);
    expectColour(e.get(), 360, 640, 0, 0, 200);
}

TEST_F(RenderTest, DrawingEveryFrameOnlyWhenAsked) {
    scene->addChild(LayerColor::create(Color4B(0, 0, 200, 255)));
    SDL_Surface* surface = backend.getSurface();
    auto first = [&] { return static_cast<uint8_t*>(surface->pixels)[2]; };
    frames(1);
    EXPECT_EQ(first(), 0);  // headless: no picture unless asked
    backend.setDrawEveryFrame(true);
    frames(1);
    EXPECT_EQ(first(), 200);
}

// Drawing skips what cannot be seen: nodes under an opaque full-screen picture and quads outside
// the clip. Each case changes the scene so that the skipped part shows again and must be drawn.
TEST_F(RenderTest, HiddenAndClippedNodesAreSkippedUntilTheyShow) {
    SDL_Surface* blue = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(blue, nullptr, SDL_MapRGBA(blue->format, 0, 0, 255, 255));
    Texture2D* coverTex = Texture2D::createWithSurface(blue, "cover");
    SDL_Surface* green = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(green, nullptr, SDL_MapRGBA(green->format, 0, 255, 0, 255));
    Texture2D* greenTex = Texture2D::createWithSurface(green, "green");
    ASSERT_TRUE(coverTex->isOpaque());

    scene->addChild(LayerColor::create(Color4B(200, 0, 0, 255)));
    Sprite* under = Sprite::createWithTexture(greenTex);
    under->setScale(10);
    under->setPosition(50, 50);
    scene->addChild(under);
    Label* label = Label::createWithSystemFont("I", "Arial", 60);
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(20, 600);
    label->setTextColor(Color4B(255, 255, 255, 255));
    scene->addChild(label);
    Sprite* cover = Sprite::createWithTexture(coverTex);
    cover->setScale(180, 320);  // exactly the 720 x 1280 screen
    cover->setPosition(360, 640);
    scene->addChild(cover);
    // Screenshots add to the renderer's count: the quads drawn since the last look.
    unsigned seen = 0;
    auto drawn = [&, renderer = backend.getRenderer()] {
        const unsigned total = renderer->getDrawCalls();
        const unsigned since = total - seen;
        seen = total;
        return since;
    };

    auto img = shot();
    ASSERT_TRUE(img);
    expectColour(img.get(), 50, 50, 0, 0, 255);
    EXPECT_EQ(drawn(), 1u);  // the cover alone

    // The label changes while hidden, then the cover steps aside: the new text shows.
    label->setString("IIIIIIII");
    cover->setPositionX(360 + 200);
    img = shot();
    ASSERT_TRUE(img);
    EXPECT_EQ(drawn(), 4u);
    expectColour(img.get(), 50, 50, 0, 255, 0);
    expectColour(img.get(), 150, 1000, 200, 0, 0);
    expectColour(img.get(), 300, 300, 0, 0, 255);
    const float textRight = label->getPositionX() + label->getContentSize().width;
    EXPECT_GT(textRight, 100.f);
    int white = 0;
    for (float x = 20; x < std::min(textRight, 200.f); x += 1)
        white += at(img.get(), x, 600 + label->getContentSize().height / 2).g > 200;
    EXPECT_GT(white, 20);  // eight strokes, not the one drawn before

    // A cover that lets light through hides nothing.
    cover->setPositionX(360);
    cover->setOpacity(128);
    img = shot();
    ASSERT_TRUE(img);
    EXPECT_EQ(drawn(), 4u);
    expectColour(img.get(), 50, 50, 0, 127, 128, 3);
    cover->removeFromParent();

    // Outside the screen: not drawn; moved back: drawn.
    under->setPosition(-100, 50);
    img = shot();
    ASSERT_TRUE(img);
    EXPECT_EQ(drawn(), 2u);
    expectColour(img.get(), 10, 50, 200, 0, 0);
    under->setPosition(15, 50);
    img = shot();
    ASSERT_TRUE(img);
    EXPECT_EQ(drawn(), 3u);
    expectColour(img.get(), 10, 50, 0, 255, 0);

    // Outside a clipping rectangle: not drawn; moved inside it: drawn.
    auto* stencil = DrawNode::create();
    stencil->drawSolidRect(Vec2(0, 0), Vec2(100, 100), Color4F::WHITE);
    auto* clip = ClippingNode::create(stencil);
    under->retain();
    under->removeFromParent();
    clip->addChild(under);
    under->release();
    under->setPosition(300, 300);
    scene->addChild(clip);
    img = shot();
    ASSERT_TRUE(img);
    EXPECT_EQ(drawn(), 2u);
    under->setPosition(90, 90);
    img = shot();
    ASSERT_TRUE(img);
    EXPECT_EQ(drawn(), 3u);
    expectColour(img.get(), 95, 95, 0, 255, 0);
    expectColour(img.get(), 105, 95, 200, 0, 0);
}

}  // namespace
}  // namespace qe
