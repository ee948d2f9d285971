#include "engine/action/ActionEase.h"

#include <cmath>

#include "engine/core/Log.h"

namespace qe {
namespace {
constexpr float kPi = 3.14159265358979f;

float bounceTime(float t) {
    if (t < 1.f / 2.75f) return 7.5625f * t * t;
    if (t < 2.f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
}  // namespace

bool ActionEase::init(ActionInterval* inner) {
    if (!inner) {
        QE_LOGE("ease: null action");
        return false;
    }
    inner_ = inner;
    return initWithDuration(inner->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // The end must land exactly on the end state.
    inner_->update(t >= 1.f ? 1.f : (t <= 0.f ? ease(0.f) : ease(t)));
}

bool EaseRateAction::init(ActionInterval* inner, float rate) {
    rate_ = rate;
    return ActionEase::init(inner);
}

#define QE_DEFINE_EASE_RATE(Name, Reverse)                                        \
    Name* Name::create(ActionInterval* inner, float rate) {                       \
        auto* a = new Name();                                                     \
        if (a->init(inner, rate)) {                                               \
            a->autorelease();                                                     \
            return a;                                                             \
        }                                                                         \
        delete a;                                                                 \
        return nullptr;                                                           \
    }                                                                             \
    Name* Name::clone() const { return create(inner_->clone(), rate_); }          \
    ActionEase* Name::reverse() const {                                           \
        ActionInterval* r = inner_->reverse();                                    \
        return r ? static_cast<ActionEase*>(Reverse::create(r, rate_)) : nullptr; \
    }
QE_DEFINE_EASE_RATE(EaseIn, EaseOut)
QE_DEFINE_EASE_RATE(EaseOut, EaseIn)
QE_DEFINE_EASE_RATE(EaseInOut, EaseInOut)

float EaseIn::ease(float t) const { return std::pow(t, rate_); }
float EaseOut::ease(float t) const { return std::pow(t, 1.f / rate_); }
float EaseInOut::ease(float t) const {
    t *= 2.f;
    if (t < 1.f) return 0.5f * std::pow(t, rate_);
    return 1.f - 0.5f * std::pow(2.f - t, rate_);
}

#define QE_DEFINE_EASE(Name, Reverse)                                      \
    Name* Name::create(ActionInterval* inner) {                            \
        auto* a = new Name();                                              \
        if (a->init(inner)) {                                              \
            a->autorelease();                                              \
            return a;                                                      \
        }                                                                  \
        delete a;                                                          \
        return nullptr;                                                    \
    }                                                                      \
    Name* Name::clone() const { return create(inner_->clone()); }          \
    ActionEase* Name::reverse() const {                                    \
        ActionInterval* r = inner_->reverse();                             \
        return r ? static_cast<ActionEase*>(Reverse::create(r)) : nullptr; \
    }
QE_DEFINE_EASE(EaseSineIn, EaseSineOut)
QE_DEFINE_EASE(EaseSineOut, EaseSineIn)
QE_DEFINE_EASE(EaseSineInOut, EaseSineInOut)
QE_DEFINE_EASE(EaseExponentialIn, EaseExponentialOut)
QE_DEFINE_EASE(EaseExponentialOut, EaseExponentialIn)
QE_DEFINE_EASE(EaseBackIn, EaseBackOut)
QE_DEFINE_EASE(EaseBackOut, EaseBackIn)
QE_DEFINE_EASE(EaseBounceOut, EaseBounceOut)
QE_DEFINE_EASE(EaseElasticOut, EaseElasticOut)

float EaseSineIn::ease(float t) const { return 1.f - std::cos(t * kPi / 2.f); }
float EaseSineOut::ease(float t) const { return std::sin(t * kPi / 2.f); }
float EaseSineInOut::ease(float t) const { return -0.5f * (std::cos(kPi * t) - 1.f); }
float EaseExponentialIn::ease(float t) const { return std::pow(2.f, 10.f * (t - 1.f)) - 0.001f; }
float EaseExponentialOut::ease(float t) const { return 1.f - std::pow(2.f, -10.f * t); }
float EaseBackIn::ease(float t) const {
    const float s = 1.70158f;
    return t * t * ((s + 1.f) * t - s);
}
float EaseBackOut::ease(float t) const {
    const float s = 1.70158f;
    t -= 1.f;
    return t * t * ((s + 1.f) * t + s) + 1.f;
}
float EaseBounceOut::ease(float t) const { return bounceTime(t); }
float EaseElasticOut::ease(float t) const {
    const float period = 0.3f;
    return std::pow(2.f, -10.f * t) * std::sin((t - period / 4.f) * (2.f * kPi) / period) + 1.f;
}

}  // namespace qe
