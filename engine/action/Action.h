#pragma once
// Actions change a node over time (or at once). They are stepped by the ActionManager once per
// frame with that frame's delta, so their speed does not depend on the frame rate; elapsed time
// is kept in double precision so that N fixed steps of d seconds finish an action of N*d seconds
// exactly on the N-th step.
#include "engine/core/Ref.h"

namespace qe {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // A fresh copy that can run on another node.
    virtual Action* clone() const = 0;
    // The opposite action where one exists; null (with a log line) otherwise.
    virtual Action* reverse() const;

    virtual void startWithTarget(Node* target);
    // Called when the action finishes or is removed; the target is forgotten.
    virtual void stop();
    virtual bool isDone() const { return true; }
    // One frame of `dt` seconds.
    virtual void step(float dt);
    // Progress 0..1 (easing may go slightly outside).
    virtual void update(float t);

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTarget(Node* t) { target_ = t; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;

private:
    int tag_ = INVALID_TAG;
};

// An action with a known duration (0 for instant ones).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override;

protected:
    float duration_ = 0.f;
};

// Runs over `duration` seconds.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    double getElapsed() const { return elapsed_; }
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override;

    // Tolerance for the end of an action measured in accumulated frame deltas.
    static constexpr double kTimeEpsilon = 1e-5;

protected:
    double elapsed_ = 0.0;
    bool done_ = false;
};

// Happens at once on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return done_; }
    void step(float dt) override;
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override;

protected:
    bool done_ = false;
};

}  // namespace qe
