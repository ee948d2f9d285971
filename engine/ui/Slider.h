#pragma once
// A horizontal bar with a draggable ball; the percent (0..100) follows the ball. Touching the
// bar anywhere jumps the ball there.
#include <functional>
#include <string>

#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"

namespace qe::ui {

class Slider : public Widget {
public:
    enum class EventType { ON_PERCENTAGE_CHANGED = 0, ON_SLIDEBALL_DOWN, ON_SLIDEBALL_UP, ON_SLIDEBALL_CANCEL };
    using ccSliderCallback = std::function<void(Ref*, EventType)>;

    static Slider* create();
    static Slider* create(const std::string& bar, const std::string& ball);
    bool init() override;
    std::string getDescription() const override { return "Slider"; }

    void loadBarTexture(const std::string& file);
    void loadProgressBarTexture(const std::string& file) { progress_.load(file); }
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "");
    void loadSlidBallTextureNormal(const std::string& file) { ball_.load(file); }
    void loadSlidBallTexturePressed(const std::string& file) { ballPressed_.load(file); }
    void loadSlidBallTextureDisabled(const std::string& file) { ballDisabled_.load(file); }

    // Clamped to 0..100; does not call the listener.
    void setPercent(int percent);
    int getPercent() const { return percent_; }
    void setMaxPercent(int max) { maxPercent_ = max > 0 ? max : 100; }
    int getMaxPercent() const { return maxPercent_; }
    void addEventListener(const ccSliderCallback& callback) { listener_ = callback; }

    // The ball may stick out of the bar; touches on it count.
    bool hitTest(const Vec2& worldPoint) const override;
    bool onTouchBegan(int touchId, const Vec2& worldPoint) override;
    void onTouchMoved(int touchId, const Vec2& worldPoint) override;
    void draw(Renderer& renderer, const VisitState& self) override;

private:
    void setPercentFromPoint(const Vec2& worldPoint);
    void notify(EventType type);

    Picture bar_, progress_, ball_, ballPressed_, ballDisabled_;
    int percent_ = 0;
    int maxPercent_ = 100;
    ccSliderCallback listener_;
};

}  // namespace qe::ui
