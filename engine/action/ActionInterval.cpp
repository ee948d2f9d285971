#include "engine/action/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/action/ActionInstant.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace qe {
namespace {
constexpr double kEps = ActionInterval::kTimeEpsilon;
}

// ---------------- Sequence ----------------

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b) {
    return create(std::vector<FiniteTimeAction*>{a, b});
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    actions_.clear();
    starts_.clear();
    double total = 0;
    for (auto* a : actions) {
        if (!a) continue;
        actions_.emplace_back(a);
        starts_.push_back(total);
        total += a->getDuration();
    }
    if (actions_.empty()) {
        QE_LOGE("Sequence: no actions");
        return false;
    }
    return initWithDuration(float(total));
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = -1;
    lastFinished_ = false;
}

void Sequence::stop() {
    if (current_ >= 0 && current_ < int(actions_.size()) && !lastFinished_) actions_[current_]->stop();
    current_ = -1;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    if (!target_ || lastFinished_) return;
    const double e = double(t) * duration_;
    const int n = int(actions_.size());
    Node* target = target_;
    if (current_ < 0) {
        current_ = 0;
        actions_[0]->startWithTarget(target);
    }
    while (true) {
        FiniteTimeAction* a = actions_[current_].get();
        const double start = starts_[current_];
        const double d = a->getDuration();
        if (current_ < n - 1 && e + kEps >= start + d) {
            a->update(1.f);
            if (!target_) return;  // the action removed us (e.g. RemoveSelf)
            a->stop();
            ++current_;
            actions_[current_]->startWithTarget(target);
            continue;
        }
        float local = d > 0 ? float(std::clamp((e - start) / d, 0.0, 1.0)) : 1.f;
        if (d > 0 && e + kEps >= start + d) local = 1.f;
        a->update(local);
        if (!target_) return;
        if (current_ == n - 1 && local >= 1.f) {
            lastFinished_ = true;
            a->stop();
        }
        return;
    }
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& a : actions_) copies.push_back(a->clone());
    return create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> rev;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        if (!r) return nullptr;
        rev.push_back(r);
    }
    return create(rev);
}

// ---------------- Spawn ----------------

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) { return createAutoreleased<Spawn>(actions); }

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b) {
    return create(std::vector<FiniteTimeAction*>{a, b});
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    actions_.clear();
    float longest = 0;
    for (auto* a : actions) {
        if (!a) continue;
        actions_.emplace_back(a);
        longest = std::max(longest, a->getDuration());
    }
    if (actions_.empty()) {
        QE_LOGE("Spawn: no actions");
        return false;
    }
    return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (auto& a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i)
        if (i < finished_.size() && !finished_[i]) actions_[i]->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    const double e = double(t) * duration_;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (!target_) return;
        if (finished_[i]) continue;
        const double d = actions_[i]->getDuration();
        float local = (d <= 0 || e + kEps >= d) ? 1.f : float(e / d);
        if (t >= 1.f) local = 1.f;
        actions_[i]->update(local);
        if (local >= 1.f) {
            finished_[i] = true;
            actions_[i]->stop();
        }
    }
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& a : actions_) copies.push_back(a->clone());
    return create(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> rev;
    for (const auto& a : actions_) {
        FiniteTimeAction* r = a->reverse();
        if (!r) return nullptr;
        rev.push_back(r);
    }
    return create(rev);
}

// ---------------- Repeat ----------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) { return createAutoreleased<Repeat>(action, times); }

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        QE_LOGE("Repeat: null action");
        return false;
    }
    inner_ = action;
    times_ = times;
    return initWithDuration(action->getDuration() * float(times));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (completed_ < times_) inner_->stop();
    ActionInterval::stop();
}

void Repeat::update(float t) {
    if (times_ == 0 || !target_) return;
    Node* target = target_;
    const double d = inner_->getDuration();
    const double e = double(t) * duration_;
    unsigned cycles = (d <= 0 || t >= 1.f) ? times_ : unsigned(std::floor((e + kEps) / d));
    cycles = std::min(cycles, times_);
    while (completed_ < cycles) {
        inner_->update(1.f);
        if (!target_) return;
        inner_->stop();
        ++completed_;
        if (completed_ < times_) inner_->startWithTarget(target);
    }
    if (completed_ < times_ && d > 0) inner_->update(float(std::clamp((e - completed_ * d) / d, 0.0, 1.0)));
}

Repeat* Repeat::clone() const { return create(inner_->clone(), times_); }

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(r, times_) : nullptr;
}

// ---------------- RepeatForever ----------------

RepeatForever* RepeatForever::create(ActionInterval* action) { return createAutoreleased<RepeatForever>(action); }

bool RepeatForever::init(ActionInterval* action) {
    if (!action) {
        QE_LOGE("RepeatForever: null action");
        return false;
    }
    inner_ = action;
    return initWithDuration(0.f);
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    if (!target_) return;
    Node* target = target_;
    inner_->step(dt);
    // Carry the overshoot into the next round so the cycle keeps its exact period.
    int guard = 0;
    while (target_ && inner_->isDone() && guard++ < 1000) {
        double over = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target);
        if (inner_->getDuration() <= 0.f) break;
        if (over > kEps) inner_->step(float(over));
        else break;
    }
}

RepeatForever* RepeatForever::clone() const { return create(inner_->clone()); }

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? create(r) : nullptr;
}

// ---------------- DelayTime ----------------

DelayTime* DelayTime::create(float d) { return createAutoreleased<DelayTime>(d); }
DelayTime* DelayTime::clone() const { return create(duration_); }

// ---------------- MoveBy / MoveTo ----------------

MoveBy* MoveBy::create(float d, const Vec2& delta) { return createAutoreleased<MoveBy>(d, delta); }

bool MoveBy::init(float d, const Vec2& delta) {
    delta_ = delta;
    return initWithDuration(d);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Keep moves made by others meanwhile (several actions may move the same node).
    Vec2 cur = target_->getPosition();
    start_ += cur - previous_;
    Vec2 p = start_ + delta_ * t;
    target_->setPosition(p);
    previous_ = p;
}

MoveBy* MoveBy::clone() const { return create(duration_, delta_); }
MoveBy* MoveBy::reverse() const { return create(duration_, -delta_); }

MoveTo* MoveTo::create(float d, const Vec2& position) { return createAutoreleased<MoveTo>(d, position); }

bool MoveTo::init(float d, const Vec2& position) {
    end_ = position;
    return initWithDuration(d);
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    delta_ = end_ - target->getPosition();
}

MoveTo* MoveTo::clone() const { return create(duration_, end_); }
MoveTo* MoveTo::reverse() const {
    QE_LOGW("MoveTo has no reverse");
    return nullptr;
}

// ---------------- JumpBy / JumpTo ----------------

JumpBy* JumpBy::create(float d, const Vec2& delta, float height, int jumps) {
    return createAutoreleased<JumpBy>(d, delta, height, jumps);
}

bool JumpBy::init(float d, const Vec2& delta, float height, int jumps) {
    delta_ = delta;
    height_ = height;
    jumps_ = jumps < 1 ? 1 : jumps;
    return initWithDuration(d);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void JumpBy::update(float t) {
    if (!target_) return;
    float frac = std::fmod(t * jumps_, 1.f);
    if (t >= 1.f) frac = 0.f;
    float y = height_ * 4.f * frac * (1.f - frac) + delta_.y * t;
    float x = delta_.x * t;
    Vec2 cur = target_->getPosition();
    start_ += cur - previous_;
    Vec2 p = start_ + Vec2{x, y};
    target_->setPosition(p);
    previous_ = p;
}

JumpBy* JumpBy::clone() const { return create(duration_, delta_, height_, jumps_); }
JumpBy* JumpBy::reverse() const { return create(duration_, -delta_, height_, jumps_); }

JumpTo* JumpTo::create(float d, const Vec2& position, float height, int jumps) {
    return createAutoreleased<JumpTo>(d, position, height, jumps);
}

bool JumpTo::init(float d, const Vec2& position, float height, int jumps) {
    end_ = position;
    return JumpBy::init(d, Vec2{}, height, jumps);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    delta_ = end_ - target->getPosition();
}

JumpTo* JumpTo::clone() const { return create(duration_, end_, height_, jumps_); }
JumpTo* JumpTo::reverse() const {
    QE_LOGW("JumpTo has no reverse");
    return nullptr;
}

// ---------------- ScaleTo / ScaleBy ----------------

ScaleTo* ScaleTo::create(float d, float s) { return createAutoreleased<ScaleTo>(d, s, s); }
ScaleTo* ScaleTo::create(float d, float sx, float sy) { return createAutoreleased<ScaleTo>(d, sx, sy); }

bool ScaleTo::init(float d, float sx, float sy) {
    endX_ = sx;
    endY_ = sy;
    return initWithDuration(d);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}

void ScaleTo::update(float t) {
    if (target_) target_->setScale(startX_ + deltaX_ * t, startY_ + deltaY_ * t);
}

ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }
ScaleTo* ScaleTo::reverse() const {
    QE_LOGW("ScaleTo has no reverse");
    return nullptr;
}

ScaleBy* ScaleBy::create(float d, float s) { return create(d, s, s); }
ScaleBy* ScaleBy::create(float d, float sx, float sy) {
    auto* a = new ScaleBy();
    if (a->init(d, sx, sy)) {
        a->autorelease();
        return a;
    }
    delete a;
    return nullptr;
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    deltaX_ = startX_ * endX_ - startX_;
    deltaY_ = startY_ * endY_ - startY_;
}

ScaleBy* ScaleBy::clone() const { return create(duration_, endX_, endY_); }
ScaleBy* ScaleBy::reverse() const {
    if (endX_ == 0.f || endY_ == 0.f) return nullptr;
    return create(duration_, 1.f / endX_, 1.f / endY_);
}

// ---------------- RotateTo / RotateBy ----------------

RotateTo* RotateTo::create(float d, float deg) { return createAutoreleased<RotateTo>(d, deg); }

bool RotateTo::init(float d, float deg) {
    end_ = deg;
    return initWithDuration(d);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = std::fmod(target->getRotation(), 360.f);
    diff_ = end_ - start_;
    diff_ = std::fmod(diff_, 360.f);
    if (diff_ > 180.f) diff_ -= 360.f;
    if (diff_ < -180.f) diff_ += 360.f;
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + diff_ * t);
}

RotateTo* RotateTo::clone() const { return create(duration_, end_); }
RotateTo* RotateTo::reverse() const {
    QE_LOGW("RotateTo has no reverse");
    return nullptr;
}

RotateBy* RotateBy::create(float d, float deg) { return createAutoreleased<RotateBy>(d, deg); }

bool RotateBy::init(float d, float deg) {
    delta_ = deg;
    return initWithDuration(d);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

RotateBy* RotateBy::clone() const { return create(duration_, delta_); }
RotateBy* RotateBy::reverse() const { return create(duration_, -delta_); }

// ---------------- Fades ----------------

FadeTo* FadeTo::create(float d, uint8_t opacity) { return createAutoreleased<FadeTo>(d, opacity); }

bool FadeTo::init(float d, uint8_t opacity) {
    to_ = opacity;
    return initWithDuration(d);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    float v = float(from_) + (float(to_) - float(from_)) * std::clamp(t, 0.f, 1.f);
    target_->setOpacity(uint8_t(std::lround(v)));
}

FadeTo* FadeTo::clone() const { return create(duration_, to_); }
FadeTo* FadeTo::reverse() const { return create(duration_, from_); }

FadeIn* FadeIn::create(float d) {
    auto* a = new FadeIn();
    a->init(d, 255);
    a->autorelease();
    return a;
}
FadeIn* FadeIn::clone() const { return create(duration_); }
FadeTo* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeOut* FadeOut::create(float d) {
    auto* a = new FadeOut();
    a->init(d, 0);
    a->autorelease();
    return a;
}
FadeOut* FadeOut::clone() const { return create(duration_); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(duration_); }

// ---------------- Tints ----------------

TintTo* TintTo::create(float d, uint8_t r, uint8_t g, uint8_t b) { return createAutoreleased<TintTo>(d, r, g, b); }

bool TintTo::init(float d, uint8_t r, uint8_t g, uint8_t b) {
    to_ = Color3B(r, g, b);
    return initWithDuration(d);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    t = std::clamp(t, 0.f, 1.f);
    auto mix = [t](uint8_t a, uint8_t b) { return uint8_t(std::lround(a + (float(b) - float(a)) * t)); };
    target_->setColor(Color3B(mix(from_.r, to_.r), mix(from_.g, to_.g), mix(from_.b, to_.b)));
}

TintTo* TintTo::clone() const { return create(duration_, to_.r, to_.g, to_.b); }
TintTo* TintTo::reverse() const {
    QE_LOGW("TintTo has no reverse");
    return nullptr;
}

TintBy* TintBy::create(float d, int16_t dr, int16_t dg, int16_t db) {
    return createAutoreleased<TintBy>(d, dr, dg, db);
}

bool TintBy::init(float d, int16_t dr, int16_t dg, int16_t db) {
    dr_ = dr;
    dg_ = dg;
    db_ = db;
    return initWithDuration(d);
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintBy::update(float t) {
    if (!target_) return;
    auto add = [t](uint8_t a, int16_t d) { return uint8_t(std::clamp<long>(std::lround(a + d * t), 0, 255)); };
    target_->setColor(Color3B(add(from_.r, dr_), add(from_.g, dg_), add(from_.b, db_)));
}

TintBy* TintBy::clone() const { return create(duration_, dr_, dg_, db_); }
TintBy* TintBy::reverse() const { return create(duration_, int16_t(-dr_), int16_t(-dg_), int16_t(-db_)); }

// ---------------- Blink ----------------

Blink* Blink::create(float d, int times) { return createAutoreleased<Blink>(d, times); }

bool Blink::init(float d, int times) {
    times_ = times < 1 ? 1 : times;
    return initWithDuration(d);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

void Blink::stop() {
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

void Blink::update(float t) {
    if (!target_) return;
    if (t >= 1.f) {
        target_->setVisible(originalVisible_);
        return;
    }
    float slice = 1.f / float(times_);
    float m = std::fmod(t, slice);
    target_->setVisible(m > slice / 2.f);
}

Blink* Blink::clone() const { return create(duration_, times_); }

// ---------------- Speed ----------------

Speed* Speed::create(ActionInterval* action, float speed) { return createAutoreleased<Speed>(action, speed); }

bool Speed::init(ActionInterval* action, float speed) {
    if (!action) return false;
    inner_ = action;
    speed_ = speed;
    return true;
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void Speed::stop() {
    inner_->stop();
    Action::stop();
}

void Speed::step(float dt) { inner_->step(dt * speed_); }
bool Speed::isDone() const { return inner_->isDone(); }
Speed* Speed::clone() const { return create(inner_->clone(), speed_); }
Speed* Speed::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? create(r, speed_) : nullptr;
}

}  // namespace qe
