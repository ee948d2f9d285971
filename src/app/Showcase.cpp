#include "app/Showcase.h"

#include <SDL.h>

#include <cmath>

#include "app/AppEntry.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Director.h"
#include "engine/platform/SpriteFrameCache.h"
#include "engine/platform/Texture2D.h"
#include "engine/platform/View.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextField.h"

using qe::Vec2;
namespace ui = qe::ui;

namespace showcase {

namespace {

// Small controls the picture generator does not draw: made here as frames, so the layout file
// can name them like any picture.
void registerFrame(const char* name, int w, int h, const std::function<uint32_t(int, int)>& pixel) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    auto* px = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t c = pixel(x, y);  // 0xRRGGBBAA
            uint8_t* p = px + y * s->pitch + x * 4;
            p[0] = uint8_t(c >> 24);
            p[1] = uint8_t(c >> 16);
            p[2] = uint8_t(c >> 8);
            p[3] = uint8_t(c);
        }
    }
    qe::Texture2D* tex = qe::Texture2D::createWithSurface(s, name);
    if (!tex) return;
    qe::SpriteFrameCache::getInstance()->addSpriteFrame(
        qe::SpriteFrame::createWithTexture(tex, qe::Rect(0, 0, float(w), float(h))), name);
}

// Coverage of a rounded rectangle at a pixel, for soft edges.
float roundedCoverage(int x, int y, int w, int h, float r) {
    float px = float(x) + 0.5f, py = float(y) + 0.5f;
    float cx = std::clamp(px, r, float(w) - r), cy = std::clamp(py, r, float(h) - r);
    float d = std::hypot(px - cx, py - cy);
    return std::clamp(r - d + 0.5f, 0.f, 1.f);
}

uint32_t rgba(uint8_t r, uint8_t g, uint8_t b, float a) {
    return uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | uint32_t(std::lround(a * 255));
}

void registerControlPictures() {
    auto* frames = qe::SpriteFrameCache::getInstance();
    if (frames->findSpriteFrame("showcase/slider_bar.png")) return;
    registerFrame("showcase/slider_bar.png", 440, 16,
                  [](int x, int y) { return rgba(70, 76, 96, roundedCoverage(x, y, 440, 16, 8)); });
    registerFrame("showcase/slider_progress.png", 440, 16, [](int x, int y) {
        return rgba(uint8_t(220 - x / 8), uint8_t(90 + x / 6), 60, roundedCoverage(x, y, 440, 16, 8));
    });
    registerFrame("showcase/slider_ball.png", 40, 40, [](int x, int y) {
        float d = std::hypot(float(x) - 19.5f, float(y) - 19.5f);
        float a = std::clamp(19.5f - d, 0.f, 1.f);
        uint8_t shade = uint8_t(255 - std::min(60.f, d * 2));
        return rgba(shade, shade, shade, a);
    });
    registerFrame("showcase/check_bg.png", 56, 56, [](int x, int y) {
        float outer = roundedCoverage(x, y, 56, 56, 10);
        bool border = x < 4 || y < 4 || x >= 52 || y >= 52;
        return border ? rgba(230, 230, 240, outer) : rgba(40, 44, 64, outer);
    });
    registerFrame("showcase/check_cross.png", 56, 56, [](int x, int y) {
        // A tick: two strokes.
        auto seg = [](float px, float py, float ax, float ay, float bx, float by) {
            float vx = bx - ax, vy = by - ay;
            float t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.f, 1.f);
            return std::hypot(px - (ax + t * vx), py - (ay + t * vy));
        };
        float px = float(x) + 0.5f, py = float(y) + 0.5f;
        float d = std::min(seg(px, py, 12, 28, 24, 40), seg(px, py, 24, 40, 45, 15));
        return rgba(110, 220, 120, std::clamp(4.5f - d, 0.f, 1.f));
    });
}

void playClick() { qe::Audio::getInstance().playEffect("sound/click.wav"); }

class ShowcaseLayer : public qe::Node {
public:
    static ShowcaseLayer* create() { return qe::createAutoreleased<ShowcaseLayer>(); }

    bool init() override {
        if (!Node::init()) return false;
        qe::Size visible = qe::Director::getInstance()->getVisibleSize();
        Vec2 origin = qe::Director::getInstance()->getVisibleOrigin();
        setContentSize(qe::Size(720, 1280));

        if (auto* bg = qe::Sprite::create("showcase/bg.png")) {
            bg->setPosition(origin + Vec2(visible.width / 2, visible.height / 2));
            // Cover the whole visible area whatever the picture's size.
            qe::Size s = bg->getContentSize();
            if (s.width > 0 && s.height > 0) bg->setScale(std::max(visible.width / s.width, visible.height / s.height));
            addChild(bg, -1);
        }

        registerControlPictures();
        root_ = ui::LayoutReader::createFromFile("showcase/showcase.json");
        if (!root_) return false;
        addChild(root_, 0);

        status_ = dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByTag(root_, kStatusLabelTag));
        auto* tap = dynamic_cast<ui::Button*>(ui::Helper::seekWidgetByTag(root_, kTapButtonTag));
        reset_ = dynamic_cast<ui::Button*>(ui::Helper::seekWidgetByTag(root_, kResetButtonTag));
        if (tap) {
            tap->addTouchEventListener([this](qe::Ref*, ui::Widget::TouchEventType e) {
                if (e == ui::Widget::TouchEventType::BEGAN) playClick();
                if (e == ui::Widget::TouchEventType::ENDED) setTaps(taps_ + 1);
            });
        }
        if (reset_) {
            reset_->addTouchEventListener([this](qe::Ref*, ui::Widget::TouchEventType e) {
                if (e == ui::Widget::TouchEventType::BEGAN) playClick();
                if (e == ui::Widget::TouchEventType::ENDED) setTaps(0);
            });
        }

        // A sprite running a sequence: glide across, spin, pulse, forever.
        if (auto* icon = qe::Sprite::create("showcase/icon.png")) {
            icon->setTag(kSpriteTag);
            icon->setName("sprite_icon");
            icon->setPosition(Vec2(120, 780));
            icon->setScale(0.7f);
            addChild(icon, 1);
            auto* go = qe::EaseInOut::create(qe::MoveBy::create(1.2f, Vec2(360, 0)), 2.f);
            auto* back = qe::EaseInOut::create(qe::MoveBy::create(1.2f, Vec2(-360, 0)), 2.f);
            auto* seq =
                qe::Sequence::create(go, qe::RotateBy::create(0.6f, 360.f), qe::ScaleTo::create(0.25f, 0.85f),
                                     qe::ScaleTo::create(0.25f, 0.7f), back, qe::DelayTime::create(0.3f), nullptr);
            icon->runAction(qe::RepeatForever::create(seq));
        }

        if (auto* list = dynamic_cast<ui::ListView*>(ui::Helper::seekWidgetByTag(root_, kListTag))) {
            static const char* const rows[] = {"帅 King",   "仕 Advisor", "相 Elephant", "马 Horse",    "车 Chariot",
                                               "炮 Cannon", "兵 Soldier", "楚河 River",  "汉界 Border", "九宫 Palace"};
            int i = 0;
            for (const char* r : rows) {
                auto* row = ui::Layout::create();
                row->setContentSize(qe::Size(290, 52));
                row->setBackGroundColor(i % 2 ? qe::Color3B(46, 52, 80) : qe::Color3B(58, 66, 100));
                row->setBackGroundColorOpacity(230);
                row->setTouchEnabled(true);
                row->setName("row_" + std::to_string(i));
                auto* t = ui::Text::create(r, "", 28);
                t->setPosition(Vec2(145, 26));
                row->addChild(t);
                list->pushBackCustomItem(row);
                ++i;
            }
            list->jumpToTop();
        }

        if (auto* pages = dynamic_cast<ui::PageView*>(ui::Helper::seekWidgetByTag(root_, kPagesTag))) {
            auto* label = dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByTag(root_, kPageLabelTag));
            pages->addEventListener([pages, label](qe::Ref*, ui::PageView::EventType) {
                if (label) {
                    label->setString(std::to_string(pages->getCurrentPageIndex() + 1) + " / " +
                                     std::to_string(pages->getPageCount()));
                }
            });
        }

        lifecycle_ = qe::Label::createWithTTF("", qe::Label::kDefaultFont, 22);
        if (lifecycle_) {
            lifecycle_->setTag(kLifecycleLabelTag);
            lifecycle_->setName("lbl_lifecycle");
            lifecycle_->setAnchorPoint(Vec2(0.5f, 0.5f));
            lifecycle_->setPosition(Vec2(360, 30));
            lifecycle_->setTextColor(qe::Color4B(200, 200, 210, 255));
            addChild(lifecycle_, 2);
        }

        clock_ = dynamic_cast<ui::TextAtlas*>(ui::Helper::seekWidgetByTag(root_, kClockAtlasTag));
        scheduleUpdate();
        return true;
    }

    void update(float dt) override {
        elapsed_ += dt;
        int secs = int(elapsed_);
        if (clock_ && secs != shownSeconds_) {
            shownSeconds_ = secs;
            clock_->setString(std::to_string(secs));
        }
    }

    void noteLifecycle(const std::string& text) {
        if (lifecycle_) lifecycle_->setString(text);
    }

private:
    void setTaps(int taps) {
        taps_ = taps;
        if (status_) status_->setString(statusText(taps_));
        if (reset_) reset_->setEnabled(taps_ > 0);
    }

    ui::Widget* root_ = nullptr;
    ui::Text* status_ = nullptr;
    ui::Button* reset_ = nullptr;
    ui::TextAtlas* clock_ = nullptr;
    qe::Label* lifecycle_ = nullptr;
    int taps_ = 0;
    float elapsed_ = 0;
    int shownSeconds_ = -1;
};

ShowcaseLayer* runningLayer() {
    qe::Scene* s = qe::Director::getInstance()->getRunningScene();
    if (!s || s->getTag() != kSceneTag) return nullptr;
    return dynamic_cast<ShowcaseLayer*>(s->getChildByTag(1));
}

}  // namespace

std::string statusText(int taps) { return "Taps: " + std::to_string(taps) + "  点击: " + std::to_string(taps); }

qe::Scene* createScene() {
    qe::Scene* scene = qe::Scene::create();
    if (!scene) return nullptr;
    scene->setTag(kSceneTag);
    ShowcaseLayer* layer = ShowcaseLayer::create();
    if (!layer) return nullptr;
    scene->addChild(layer, 0, 1);
    return scene;
}

bool ShowcaseDelegate::applicationDidFinishLaunching() {
    qe::Director* d = qe::Director::getInstance();
    qe::View* view = d->getOpenGLView();
    if (view) {
        qe::Size frame = view->getFrameSize();
        // Tall screens stretch to fit exactly, others keep the design area whole.
        bool tall = frame.width > 0 && frame.height / frame.width >= 1.5f;
        view->setDesignResolutionSize(720, 1280,
                                      tall ? qe::ResolutionPolicy::EXACT_FIT : qe::ResolutionPolicy::SHOW_ALL);
    }
    d->setAnimationInterval(1.0f / 60.0f);
    qe::Scene* scene = createScene();
    if (!scene) {
        QE_LOGE("showcase: the scene could not be built (is the resource folder %s complete?)",
                options_.resourceDir.c_str());
        return false;
    }
    d->runWithScene(scene);
    qe::Audio::getInstance().playBackgroundMusic("sound/bgm.wav", true);
    return true;
}

void ShowcaseDelegate::applicationDidEnterBackground() {
    qe::Director::getInstance()->stopAnimation();
    qe::Audio::getInstance().pauseBackgroundMusic();
    if (auto* l = runningLayer()) l->noteLifecycle("background");
}

void ShowcaseDelegate::applicationWillEnterForeground() {
    qe::Director::getInstance()->startAnimation();
    qe::Audio::getInstance().resumeBackgroundMusic();
    if (auto* l = runningLayer()) l->noteLifecycle("foreground");
}

}  // namespace showcase

std::unique_ptr<qe::ApplicationDelegate> createShowcaseDelegate(const AppOptions& options) {
    return std::make_unique<showcase::ShowcaseDelegate>(options);
}
