#pragma once
// Easing wrappers: they remap the progress of the wrapped interval action.
#include "engine/action/ActionInterval.h"

namespace qe {

class ActionEase : public ActionInterval {
public:
    bool init(ActionInterval* inner);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

protected:
    virtual float ease(float t) const = 0;
    RefPtr<ActionInterval> inner_;
};

// Rate-based: in = t^rate, out = t^(1/rate), in-out = both halves.
class EaseRateAction : public ActionEase {
public:
    bool init(ActionInterval* inner, float rate);
    float getRate() const { return rate_; }

protected:
    float rate_ = 2.f;
};

#define QE_DECLARE_EASE_RATE(Name)                              \
    class Name : public EaseRateAction {                        \
    public:                                                     \
        static Name* create(ActionInterval* inner, float rate); \
        Name* clone() const override;                           \
        ActionEase* reverse() const override;                   \
                                                                \
    protected:                                                  \
        float ease(float t) const override;                     \
    };
QE_DECLARE_EASE_RATE(EaseIn)
QE_DECLARE_EASE_RATE(EaseOut)
QE_DECLARE_EASE_RATE(EaseInOut)
#undef QE_DECLARE_EASE_RATE

#define QE_DECLARE_EASE(Name)                       \
    class Name : public ActionEase {                \
    public:                                         \
        static Name* create(ActionInterval* inner); \
        Name* clone() const override;               \
        ActionEase* reverse() const override;       \
                                                    \
    protected:                                      \
        float ease(float t) const override;         \
    };
QE_DECLARE_EASE(EaseSineIn)
QE_DECLARE_EASE(EaseSineOut)
QE_DECLARE_EASE(EaseSineInOut)
QE_DECLARE_EASE(EaseExponentialIn)
QE_DECLARE_EASE(EaseExponentialOut)
QE_DECLARE_EASE(EaseBackIn)
QE_DECLARE_EASE(EaseBackOut)
QE_DECLARE_EASE(EaseBounceOut)
QE_DECLARE_EASE(EaseElasticOut)
#undef QE_DECLARE_EASE

}  // namespace qe
