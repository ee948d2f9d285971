#include "engine/scene/Transition.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/Director.h"
#include "engine/platform/Renderer.h"
#include "engine/platform/Scheduler.h"

namespace qe {

bool TransitionScene::initWithDuration(float duration, Scene* inScene) {
    if (!inScene) {
        QE_LOGE("Transition: null scene");
        return false;
    }
    Scene::init();
    duration_ = std::max(0.f, duration);
    in_ = inScene;
    in_->retain();
    out_ = Director::getInstance()->getRunningScene();
    if (!out_) out_ = Scene::create();  // nothing to leave: fade from an empty scene
    out_->retain();
    if (in_ == out_) {
        QE_LOGE("Transition: the in-scene is already running");
        return false;
    }
    return true;
}

TransitionScene::~TransitionScene() {
    if (in_) in_->release();
    if (out_) out_->release();
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    cleanupOut_ = Director::getInstance()->isSendCleanupToScene();
    getEventDispatcher()->setEnabled(false);
    out_->onExitTransitionDidStart();
    in_->onEnter();
    elapsed_ = 0;
    showIn_ = false;
    finished_ = false;
    onProgress(0.f);
    getScheduler()->schedule([this](float dt) { tick(dt); }, this, 0.f, false, "transition");
}

void TransitionScene::tick(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    float t = duration_ > 0 ? float(std::min(1.0, elapsed_ / duration_)) : 1.f;
    if (duration_ > 0 && elapsed_ + 1e-5 >= duration_) t = 1.f;
    onProgress(t);
    if (t >= 1.f) finish();
}

void TransitionScene::finish() {
    if (finished_) return;
    finished_ = true;
    getScheduler()->unschedule("transition", this);
    showIn_ = true;
    Director::getInstance()->replaceScene(in_);
}

void TransitionScene::onExit() {
    Scene::onExit();
    getEventDispatcher()->setEnabled(true);
    if (out_->isRunning()) out_->onExit();
    in_->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (cleanupOut_) out_->cleanup();
}

void TransitionScene::visit(Renderer& renderer, const VisitState& parent) {
    if (showIn_) in_->visit(renderer, parent);
    else out_->visit(renderer, parent);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    auto* t = new TransitionFade();
    if (t->initWithDuration(duration, scene, color)) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color) {
    color_ = color;
    return TransitionScene::initWithDuration(duration, scene);
}

void TransitionFade::onProgress(float t) {
    // First half: the colour covers the old scene; second half: it uncovers the new one.
    if (t < 0.5f) {
        showIn_ = false;
        alpha_ = uint8_t(std::clamp(t * 2.f, 0.f, 1.f) * 255.f + 0.5f);
    } else {
        showIn_ = true;
        alpha_ = uint8_t(std::clamp((1.f - t) * 2.f, 0.f, 1.f) * 255.f + 0.5f);
    }
}

void TransitionFade::visit(Renderer& renderer, const VisitState& parent) {
    TransitionScene::visit(renderer, parent);
    Size s = Director::getInstance()->getWinSize();
    if (alpha_ > 0)
        renderer.drawQuad(nullptr, Rect(0, 0, s.width, s.height), Rect(), parent.toWorld, Color4B(color_, alpha_));
}

}  // namespace qe
