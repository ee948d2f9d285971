#include "engine/platform/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"

namespace qe {
namespace {
constexpr double kEps = ActionInterval::kTimeEpsilon;
}

AnimationFrame* AnimationFrame::create(SpriteFrame* frame, float delayUnits) {
    return createAutoreleased<AnimationFrame>(frame, delayUnits);
}

bool AnimationFrame::init(SpriteFrame* frame, float delayUnits) {
    if (!frame) return false;
    frame_ = frame;
    delayUnits_ = delayUnits > 0 ? delayUnits : 1.f;
    return true;
}

Animation* Animation::create() { return createAutoreleased<Animation>(); }

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay, unsigned loops) {
    auto* a = new Animation();
    if (a->initWithSpriteFrames(frames, delay, loops)) {
        a->autorelease();
        return a;
    }
    delete a;
    return nullptr;
}

bool Animation::initWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay, unsigned loops) {
    for (auto* f : frames) addSpriteFrame(f);
    delayPerUnit_ = delay;
    loops_ = loops;
    return true;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        QE_LOGW("Animation: null frame skipped");
        return;
    }
    frames_.emplace_back(AnimationFrame::create(frame, 1.f));
    totalDelayUnits_ += 1.f;
}

void Animation::addSpriteFrameWithFile(const std::string& file) { addSpriteFrame(SpriteFrame::create(file)); }

Animation* Animation::clone() const {
    auto* a = Animation::create();
    for (const auto& f : frames_) {
        a->frames_.emplace_back(AnimationFrame::create(f->getSpriteFrame(), f->getDelayUnits()));
        a->totalDelayUnits_ += f->getDelayUnits();
    }
    a->delayPerUnit_ = delayPerUnit_;
    a->loops_ = loops_;
    a->restoreOriginalFrame_ = restoreOriginalFrame_;
    return a;
}

AnimationCache* AnimationCache::getInstance() {
    static AnimationCache* cache = new AnimationCache();
    return cache;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (animation) animations_[name] = animation;
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : it->second.get();
}

void AnimationCache::removeAnimation(const std::string& name) { animations_.erase(name); }

void AnimationCache::removeAll() { animations_.clear(); }

// ---------------- Animate ----------------

Animate* Animate::create(Animation* animation) { return createAutoreleased<Animate>(animation); }

bool Animate::init(Animation* animation) {
    if (!animation || animation->getFrames().empty()) {
        QE_LOGE("Animate: empty or null animation");
        return false;
    }
    animation_ = animation;
    splits_.clear();
    double total = animation->getTotalDelayUnits();
    double acc = 0;
    for (const auto& f : animation->getFrames()) {
        splits_.push_back(total > 0 ? acc / total : 0.0);  // start of each frame
        acc += f->getDelayUnits();
    }
    return initWithDuration(animation->getDuration() * float(std::max(1u, animation->getLoops())));
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    currentFrame_ = -1;
    executedLoops_ = 0;
    originalFrame_ = nullptr;
    if (auto* s = dynamic_cast<Sprite*>(target)) {
        if (animation_->getRestoreOriginalFrame()) originalFrame_ = s->getSpriteFrame();
    }
}

void Animate::stop() {
    if (animation_->getRestoreOriginalFrame() && target_ && originalFrame_) {
        if (auto* s = dynamic_cast<Sprite*>(target_)) s->setSpriteFrame(originalFrame_.get());
    }
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite) return;
    unsigned loops = std::max(1u, animation_->getLoops());
    double lt = double(std::clamp(t, 0.f, 1.f)) * loops;
    unsigned loop = unsigned(std::floor(lt + kEps));
    double inLoop = lt - loop;
    if (loop >= loops) {
        loop = loops - 1;
        inLoop = 1.0;
    } else if (inLoop < kEps && loop > 0 && t < 1.f) {
        inLoop = 0.0;
    }
    if (loop > executedLoops_) {
        executedLoops_ = loop;
        currentFrame_ = -1;
    }
    int idx = 0;
    for (size_t i = 0; i < splits_.size(); ++i)
        if (inLoop + kEps >= splits_[i]) idx = int(i);
    if (t >= 1.f) idx = int(splits_.size()) - 1;
    if (idx != currentFrame_) {
        currentFrame_ = idx;
        sprite->setSpriteFrame(animation_->getFrames()[size_t(idx)]->getSpriteFrame());
    }
}

Animate* Animate::clone() const { return create(animation_->clone()); }

Animate* Animate::reverse() const {
    std::vector<SpriteFrame*> frames;
    const auto& src = animation_->getFrames();
    for (auto it = src.rbegin(); it != src.rend(); ++it) frames.push_back((*it)->getSpriteFrame());
    Animation* a = Animation::createWithSpriteFrames(frames, animation_->getDelayPerUnit(), animation_->getLoops());
    return a ? create(a) : nullptr;
}

}  // namespace qe
