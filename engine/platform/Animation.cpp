#include "engine/platform/Animation.h"

#include "engine/core/Log.h"

namespace qe {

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

}  // namespace qe
