#include "engine/action/Action.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace qe {

Action* Action::reverse() const {
    QE_LOGW("Action::reverse: this action has no reverse");
    return nullptr;
}

void Action::startWithTarget(Node* target) {
    originalTarget_ = target;
    target_ = target;
}

void Action::stop() { target_ = nullptr; }

void Action::step(float) {}

void Action::update(float) {}

FiniteTimeAction* FiniteTimeAction::reverse() const {
    QE_LOGW("FiniteTimeAction::reverse: this action has no reverse");
    return nullptr;
}

bool ActionInterval::initWithDuration(float duration) {
    duration_ = duration < 0.f ? 0.f : duration;
    elapsed_ = 0.0;
    done_ = false;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.0;
    done_ = false;
}

bool ActionInterval::isDone() const { return done_; }

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    float t;
    if (duration_ <= 0.f || elapsed_ + kTimeEpsilon >= duration_) {
        t = 1.f;
        done_ = true;
    } else {
        t = float(std::max(0.0, elapsed_ / duration_));
    }
    update(t);
}

ActionInterval* ActionInterval::reverse() const {
    QE_LOGW("ActionInterval::reverse: this action has no reverse");
    return nullptr;
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    done_ = true;
    update(1.f);
}

ActionInstant* ActionInstant::reverse() const {
    QE_LOGW("ActionInstant::reverse: this action has no reverse");
    return nullptr;
}

}  // namespace qe
