#include "engine/testing/Driver.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Widget.h"

namespace qe::testing {

namespace {

double wallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool matches(const Node* n, const NodeRef& ref) {
    return ref.byTag ? n->getTag() == ref.tag : n->getName() == ref.name;
}

bool visibleInTree(const Node* n) {
    for (; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

void collectDrawOrder(Node* n, std::vector<Node*>& out) {
    n->sortAllChildren();
    const auto& kids = n->getChildren();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) collectDrawOrder(kids[i], out);
    out.push_back(n);
    for (; i < kids.size(); ++i) collectDrawOrder(kids[i], out);
}

EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

}  // namespace

Driver::Driver() = default;

Driver::~Driver() { shutdown(); }

bool Driver::start(ApplicationDelegate& delegate, const Options& options) {
    shutdown();
    options_ = options;
    backend_ = std::make_unique<HeadlessBackend>();
    app_ = std::make_unique<Application>();
    BackendConfig config;
    config.frameWidth = options.frameWidth;
    config.frameHeight = options.frameHeight;
    config.vsync = false;
    frames_ = 0;
    if (!app_->start(delegate, *backend_, config)) {
        app_.reset();
        backend_.reset();
        return false;
    }
    // Paced from here: the time the start took (a fresh process loads everything first) is no
    // time the frames had.
    realtimeStart_ = wallSeconds();
    return true;
}

void Driver::shutdown() {
    if (app_) app_->shutdown();
    app_.reset();
    backend_.reset();
}

bool Driver::isRunning() const { return app_ && app_->isRunning(); }

void Driver::paceFrame() {
    if (!options_.realtime) return;
    double due = realtimeStart_ + double(frames_) * kFrameSeconds;
    double now = wallSeconds();
    if (due > now) std::this_thread::sleep_for(std::chrono::duration<double>(due - now));
}

bool Driver::step(int frames) {
    if (!isRunning()) return false;
    for (int i = 0; i < frames; ++i) {
        bool more = app_->step();
        ++frames_;
        paceFrame();
        if (!more) return false;
    }
    return true;
}

bool Driver::advance(float seconds) {
    if (seconds <= 0) return isRunning();
    return step(int(std::lround(double(seconds) / kFrameSeconds)));
}

bool Driver::waitUntil(const std::function<bool()>& condition, float timeoutSeconds) {
    long long limit = std::llround(double(std::max(timeoutSeconds, 0.f)) / kFrameSeconds);
    for (long long i = 0;; ++i) {
        if (condition()) return true;
        if (i >= limit || !step()) return condition();
    }
}

void Driver::press(const Vec2& point) { dispatcher()->dispatchTouch(TouchPhase::Began, kTouchId, point); }
void Driver::move(const Vec2& point) { dispatcher()->dispatchTouch(TouchPhase::Moved, kTouchId, point); }
void Driver::release(const Vec2& point) { dispatcher()->dispatchTouch(TouchPhase::Ended, kTouchId, point); }

void Driver::tap(const Vec2& point) {
    press(point);
    step();
    release(point);
    step();
}

void Driver::drag(const Vec2& from, const Vec2& to, float seconds) {
    int frames = std::max(1, int(std::lround(double(seconds) / kFrameSeconds)));
    press(from);
    step();
    for (int i = 1; i <= frames; ++i) {
        move(from.lerp(to, float(i) / float(frames)));
        step();
    }
    release(to);
    step();
}

bool Driver::tapWidget(const NodeRef& ref, std::string* why) {
    ui::Widget* w = findTouchableWidget(ref);
    if (!w) {
        if (why) {
            *why = findNode(ref)
                       ? "the node with " + ref.describe() + " is not a visible, enabled, touch-enabled widget"
                       : "no visible node with " + ref.describe();
        }
        return false;
    }
    const Size& s = w->getContentSize();
    tap(w->convertToWorldSpace(Vec2(s.width / 2, s.height / 2)));
    return true;
}

void Driver::pressKey(int keyCode) {
    dispatcher()->dispatchKey(keyCode, true);
    step();
    dispatcher()->dispatchKey(keyCode, false);
    step();
}

void Driver::pressBack() { pressKey(int(EventKeyboard::KeyCode::KEY_BACK)); }

void Driver::typeText(const std::string& utf8) {
    dispatcher()->dispatchTextInput(utf8);
    step();
}

void Driver::enterBackground() {
    if (app_) app_->enterBackground();
    step();
}

void Driver::enterForeground() {
    if (app_) app_->enterForeground();
    step();
}

Scene* Driver::runningScene() const { return Director::getInstance()->getRunningScene(); }

std::vector<Node*> Driver::nodesInDrawOrder() const {
    std::vector<Node*> out;
    if (Scene* s = runningScene()) collectDrawOrder(s, out);
    return out;
}

Node* Driver::findNode(const NodeRef& ref) const {
    auto nodes = nodesInDrawOrder();
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        if (matches(*it, ref) && visibleInTree(*it)) return *it;
    }
    return nullptr;
}

ui::Widget* Driver::findTouchableWidget(const NodeRef& ref) const {
    auto nodes = nodesInDrawOrder();
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        auto* w = dynamic_cast<ui::Widget*>(*it);
        if (!w || !matches(w, ref)) continue;
        const Size& s = w->getContentSize();
        if (w->acceptsTouchAt(w->convertToWorldSpace(Vec2(s.width / 2, s.height / 2)))) return w;
    }
    return nullptr;
}

std::optional<std::string> Driver::textOf(const Node* node) {
    if (!node) return std::nullopt;
    if (auto* t = dynamic_cast<const ui::Text*>(node)) return t->getString();
    if (auto* t = dynamic_cast<const ui::TextAtlas*>(node)) return t->getString();
    if (auto* t = dynamic_cast<const ui::TextField*>(node)) return t->getString();
    if (auto* b = dynamic_cast<const ui::Button*>(node)) return b->getTitleText();
    if (auto* l = dynamic_cast<const Label*>(node)) return l->getString();
    if (auto* l = dynamic_cast<const LabelAtlas*>(node)) return l->getString();
    return std::nullopt;
}

std::optional<std::string> Driver::labelText(const NodeRef& ref) const {
    auto nodes = nodesInDrawOrder();
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        if (!matches(*it, ref) || !visibleInTree(*it)) continue;
        if (auto t = textOf(*it)) return t;
    }
    return std::nullopt;
}

std::string Driver::writablePathFor(const std::string& name) const {
    if (!name.empty() && name[0] == '/') return name;
    return FileUtils::getInstance().writablePathFor(name);
}

std::string Driver::screenshot(const std::string& fileName) {
    if (!isRunning()) return std::string();
    std::string path = Director::pathForSaving(fileName);
    if (!Director::getInstance()->captureScreen(fileName)) {
        QE_LOGE("driver: screenshot %s failed", path.c_str());
        return std::string();
    }
    return path;
}

}  // namespace qe::testing
