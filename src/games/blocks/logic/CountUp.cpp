#include "games/blocks/logic/CountUp.h"

void CountUp::reset(int value) {
    from_ = shown_ = target_ = value;
    elapsed_ = 0.f;
}

void CountUp::setTarget(int target) {
    if (target == target_) return;
    target_ = target;
    if (target < shown_) {
        reset(target);
        return;
    }
    from_ = shown_;
    elapsed_ = 0.f;
}

void CountUp::advance(float dt) {
    if (done()) return;
    if (dt > 0) elapsed_ += dt;
    if (elapsed_ >= seconds_) {
        shown_ = target_;
        return;
    }
    // In 64 bits: a score near the int limit must not overflow the product.
    const long long span = (long long)target_ - from_;
    shown_ = from_ + int(span * (long long)(elapsed_ * 1000.f) / (long long)(seconds_ * 1000.f));
}
