#include "engine/platform/Director.h"

#include <SDL.h>

#include <algorithm>

#include "engine/action/ActionManager.h"
#include "engine/core/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/Animation.h"
#include "engine/platform/Backend.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Renderer.h"
#include "engine/platform/Scheduler.h"
#include "engine/platform/SpriteFrameCache.h"
#include "engine/platform/Texture2D.h"
#include "engine/platform/TextureCache.h"
#include "engine/platform/View.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"

namespace qe {

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still reach their services.
    static Director* director = new Director();
    return director;
}

Director::Director() {
    scheduler_ = Scheduler::create();
    actionManager_ = ActionManager::create();
    dispatcher_ = EventDispatcher::create();
    dispatcher_->setVisualRoot([this]() -> Node* { return getRunningScene(); });
    textures_ = TextureCache::create();
    view_ = View::create();
    ActionManager* am = actionManager_.get();
    scheduler_->scheduleUpdate(am, Scheduler::PRIORITY_SYSTEM, false, [am](float dt) { am->update(dt); });
}

// ---- scenes ----

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        QE_LOGE("Director::runWithScene: null scene");
        return;
    }
    if (running_ || !stack_.empty()) {
        QE_LOGW("Director::runWithScene: a scene is already running; replacing it");
        replaceScene(scene);
        return;
    }
    pushScene(scene);
    // The first scene is shown at once so code right after sees it running.
    setNextScene();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        QE_LOGE("Director::replaceScene: null scene");
        return;
    }
    if (stack_.empty()) {
        runWithScene(scene);
        return;
    }
    sendCleanupToScene_ = true;
    // After a pop in the same frame the scene replaced is not the running one: nobody else will
    // clean it up.
    if (stack_.back().get() != running_.get() && stack_.back().get() != scene) stack_.back()->cleanup();
    stack_.back() = scene;
    next_ = scene;
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        QE_LOGE("Director::pushScene: null scene");
        return;
    }
    sendCleanupToScene_ = false;
    stack_.emplace_back(scene);
    next_ = scene;
}

void Director::popScene() {
    if (stack_.empty()) return;
    if (stack_.size() == 1) {
        QE_LOGW("Director::popScene: popping the last scene ends the run");
        end();
        return;
    }
    stack_.pop_back();
    sendCleanupToScene_ = true;
    next_ = stack_.back();
}

void Director::popToSceneStackLevel(int level) {
    if (level < 1) level = 1;
    if (int(stack_.size()) <= level) return;
    // Scenes between the top and the target are not running: they are just cleaned up.
    while (int(stack_.size()) > level) {
        RefPtr<Scene> s = stack_.back();
        stack_.pop_back();
        if (s.get() != running_.get()) s->cleanup();
    }
    sendCleanupToScene_ = true;
    next_ = stack_.back();
}

int Director::sceneStackLevelWhere(const std::function<bool(Scene*)>& is) const {
    for (size_t i = stack_.size(); i > 0; --i)
        if (stack_[i - 1] && is(stack_[i - 1].get())) return int(i);
    return 0;
}

void Director::applyPendingScene() {
    if (next_) setNextScene();
}

void Director::setNextScene() {
    RefPtr<Scene> next = next_;
    next_ = nullptr;
    if (!next) return;
    const bool runningIsTransition = dynamic_cast<TransitionScene*>(running_.get()) != nullptr;
    const bool nextIsTransition = dynamic_cast<TransitionScene*>(next.get()) != nullptr;
    // A transition takes care of the old scene's exit itself.
    if (!nextIsTransition && running_) {
        running_->onExitTransitionDidStart();
        running_->onExit();
        if (sendCleanupToScene_) running_->cleanup();
    }
    RefPtr<Scene> old = running_;
    running_ = next;
    // When a transition finishes, its in-scene has already entered.
    if (!running_->isRunning()) {
        running_->onEnter();
        running_->onEnterTransitionDidFinish();
    }
    (void)runningIsTransition;
    old = nullptr;
}

// ---- loop ----

void Director::mainLoop() { mainLoop(interval_); }

void Director::mainLoop(float dt) {
    lastDt_ = dt;
    scheduler_->runFunctionsFromMainThread();
    if (next_) setNextScene();
    if (!paused_) scheduler_->update(dt);
    if (next_) setNextScene();
    if (backend_ && backend_->wantsPicture()) drawScene();
    AutoreleasePool::getInstance().clear();
    ++frames_;
}

void Director::pause() {
    if (paused_) return;
    paused_ = true;
}

void Director::resume() {
    if (!paused_) return;
    paused_ = false;
}

void Director::startAnimation() { animating_ = true; }
void Director::stopAnimation() { animating_ = false; }

void Director::setAnimationInterval(float seconds) {
    if (seconds > 0.f) interval_ = seconds;
}

void Director::end() { ending_ = true; }

// ---- view ----

Size Director::getWinSize() const { return view_->getDesignResolutionSize(); }
Size Director::getVisibleSize() const { return view_->getVisibleSize(); }
Vec2 Director::getVisibleOrigin() const { return view_->getVisibleOrigin(); }
Size Director::getWinSizeInPixels() const { return view_->getFrameSize(); }

// ---- drawing ----

void Director::setBackend(Backend* backend) { backend_ = backend; }

Renderer& Director::getRenderer() {
    if (backend_ && backend_->getRenderer()) return *backend_->getRenderer();
    Size frame = view_->getFrameSize();
    int w = std::max(1, int(frame.width)), h = std::max(1, int(frame.height));
    if (offscreen_ && (offscreenSurface_->w != w || offscreenSurface_->h != h)) {
        offscreen_.reset();
        SDL_FreeSurface(offscreenSurface_);
        offscreenSurface_ = nullptr;
    }
    if (!offscreen_) {
        offscreenSurface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Renderer* sdl = offscreenSurface_ ? SDL_CreateSoftwareRenderer(offscreenSurface_) : nullptr;
        if (!sdl) QE_LOGE("Director: cannot create the software renderer: %s", SDL_GetError());
        offscreen_ = std::make_unique<Renderer>(sdl, true);
        offscreen_->setOutputSize(w, h);
    }
    return *offscreen_;
}

void Director::drawInto(Renderer& r, const AffineTransform& view, Node* root) {
    r.setViewTransform(view);
    Rect vp = view_->getViewportRect();
    r.pushClipPixels(SDL_Rect{int(vp.origin.x + 0.5f), int(vp.origin.y + 0.5f), int(vp.size.width + 0.5f),
                              int(vp.size.height + 0.5f)});
    if (root) {
        if (root == running_.get()) {
            root->visit(r, VisitState{});
        } else {
            // A subtree: place it where it is on screen.
            VisitState parent;
            if (Node* p = root->getParent()) parent.toWorld = p->getNodeToWorldTransform();
            root->visit(r, parent);
        }
    }
    r.popClipRect();
}

void Director::drawScene() {
    Renderer& r = getRenderer();
    if (!r.getSDLRenderer()) return;
    r.beginFrame(view_->getDesignToFrameTransform(), clearColor_);
    drawInto(r, view_->getDesignToFrameTransform(), running_.get());
}

std::string Director::pathForSaving(const std::string& fileName) {
    if (!fileName.empty() && fileName.front() == '/') return fileName;
    return FileUtils::getInstance().writablePathFor(fileName);
}

bool Director::isJpegName(const std::string& name) {
    auto dot = name.find_last_of('.');
    if (dot == std::string::npos) return false;
    std::string ext = name.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == "jpg" || ext == "jpeg";
}

bool Director::captureScreen(const std::string& fileName) { return captureNode(running_.get(), fileName); }

bool Director::captureRegion(const std::string& fileName, const Rect& region) {
    if (next_) setNextScene();
    Node* scene = running_.get();
    if (!scene || region.size.width < 1 || region.size.height < 1) return false;
    RenderTexture* rt = RenderTexture::create(int(region.size.width), int(region.size.height));
    if (!rt) return false;
    Vec2 old = scene->getPosition();
    scene->setPosition(old - region.origin);
    rt->renderNode(scene);
    scene->setPosition(old);
    return rt->saveToFile(fileName, isJpegName(fileName) ? RenderTexture::Format::JPG : RenderTexture::Format::PNG);
}

bool Director::captureNode(Node* node, const std::string& fileName) {
    if (next_) setNextScene();
    Renderer& r = getRenderer();
    if (!r.getSDLRenderer()) return false;
    Size frame = view_->getFrameSize();
    int w = std::max(1, int(frame.width)), h = std::max(1, int(frame.height));
    SDL_Texture* target = SDL_CreateTexture(r.getSDLRenderer(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) {
        QE_LOGE("Director::captureScreen: no render target: %s", SDL_GetError());
        return false;
    }
    r.pushRenderTarget(target, w, h, view_->getDesignToFrameTransform());
    r.clear(clearColor_);
    drawInto(r, view_->getDesignToFrameTransform(), node);
    SDL_Surface* pixels = r.readPixels();
    r.popRenderTarget();
    SDL_DestroyTexture(target);
    if (!pixels) return false;
    bool ok = savePicture(pixels, fileName, isJpegName(fileName));
    SDL_FreeSurface(pixels);
    return ok;
}

bool Director::savePicture(SDL_Surface* pixels, const std::string& fileName, bool jpeg) {
    std::string path = pathForSaving(fileName);
    if (!saveSurface(pixels, path, jpeg)) return false;
    if (textures_) textures_->forgetFile(path);
    QE_LOGD("Director: picture saved to %s", path.c_str());
    return true;
}

void Director::reset() {
    next_ = nullptr;
    if (running_) {
        RefPtr<Scene> s = running_;
        if (s->isRunning()) {
            s->onExitTransitionDidStart();
            s->onExit();
        }
        s->cleanup();
    }
    for (auto& s : stack_)
        if (s.get() != running_.get()) s->cleanup();
    stack_.clear();
    running_ = nullptr;
    dispatcher_->cancelAllTouches();
    dispatcher_->removeAllEventListeners();
    actionManager_->removeAllActions();
    AutoreleasePool::getInstance().clear();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    AnimationCache::getInstance()->removeAll();
    textures_->unbindAllImageAsync();
    textures_->removeAllTextures();
    dispatcher_->setEnabled(true);
    paused_ = false;
    ending_ = false;
    animating_ = true;
    AutoreleasePool::getInstance().clear();
}

}  // namespace qe
