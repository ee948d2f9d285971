#pragma once
// A number readout that counts toward the value it should show: from what it shows now to the
// target within a fixed time, however far behind it is and however the points arrive, so the
// shown value always catches up. A target below the shown value is shown at once (a new game).
class CountUp {
public:
    static constexpr float kSeconds = 0.8f;

    explicit CountUp(float seconds = kSeconds) : seconds_(seconds > 0 ? seconds : kSeconds) {}

    // Shows `value` at once.
    void reset(int value);
    // A new value to reach; the count starts again from the value shown, and takes at most the
    // fixed time from now.
    void setTarget(int target);
    void advance(float dt);

    int shown() const { return shown_; }
    int target() const { return target_; }
    bool done() const { return shown_ == target_; }

private:
    float seconds_;
    int from_ = 0;
    int shown_ = 0;
    int target_ = 0;
    float elapsed_ = 0.f;
};
