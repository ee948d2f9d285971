#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace qe::ui {

Slider* Slider::create() { return createAutoreleased<Slider>(); }

Slider* Slider::create(const std::string& bar, const std::string& ball) {
    Slider* s = create();
    if (s) {
        s->loadBarTexture(bar);
        s->loadSlidBallTextures(ball);
    }
    return s;
}

bool Slider::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

void Slider::loadBarTexture(const std::string& file) {
    bar_.load(file);
    if (!bar_.empty()) Widget::setContentSize(bar_.size());
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    ball_.load(normal);
    ballPressed_.load(pressed);
    ballDisabled_.load(disabled);
}

void Slider::setPercent(int percent) { percent_ = std::clamp(percent, 0, maxPercent_); }

bool Slider::hitTest(const Vec2& worldPoint) const {
    const Size& s = getContentSize();
    Size b = ball_.size();
    float w = std::max(s.width, 1.f);
    float h = std::max(s.height, b.height);
    float extra = b.width / 2;
    Vec2 p = convertToNodeSpace(worldPoint);
    float y0 = s.height / 2 - h / 2;
    return p.x >= -extra && p.x <= w + extra && p.y >= y0 && p.y <= y0 + h;
}

void Slider::setPercentFromPoint(const Vec2& worldPoint) {
    float w = getContentSize().width;
    if (w <= 0) return;
    float x = convertToNodeSpace(worldPoint).x;
    int p = int(std::lround(std::clamp(x / w, 0.f, 1.f) * float(maxPercent_)));
    if (p != percent_) {
        percent_ = p;
        notify(EventType::ON_PERCENTAGE_CHANGED);
    }
}

void Slider::notify(EventType type) {
    if (auto l = listener_) l(this, type);
}

bool Slider::onTouchBegan(int touchId, const Vec2& worldPoint) {
    if (!Widget::onTouchBegan(touchId, worldPoint)) return false;
    RefPtr<Slider> keep(this);
    notify(EventType::ON_SLIDEBALL_DOWN);
    setPercentFromPoint(worldPoint);
    return true;
}

void Slider::onTouchMoved(int touchId, const Vec2& worldPoint) {
    if (!isTouchActive(touchId)) return;
    RefPtr<Slider> keep(this);
    Widget::onTouchMoved(touchId, worldPoint);
    // Dragging the ball keeps working when the finger leaves the bar's rectangle.
    if (isTouchActive(touchId)) setPercentFromPoint(worldPoint);
}

void Slider::draw(Renderer& renderer, const VisitState& self) {
    const Size& s = getContentSize();
    Rect local(0, 0, s.width, s.height);
    Color3B tint = getDisplayedColor();
    bool disabled = !enabled_ || !bright_;
    if (disabled) tint = Color3B(tint.r / 2, tint.g / 2, tint.b / 2);
    Color4B color(tint, getDisplayedOpacity());
    bar_.draw(renderer, local, self.toWorld, color);
    float f = maxPercent_ > 0 ? float(percent_) / float(maxPercent_) : 0.f;
    progress_.drawLeftPart(renderer, local, f, self.toWorld, color);
    const Picture* ball = &ball_;
    if (disabled && !ballDisabled_.empty()) {
        ball = &ballDisabled_;
    } else if (!disabled && highlighted_ && !ballPressed_.empty()) {
        ball = &ballPressed_;
    }
    Size b = ball->size();
    float cx = s.width * f, cy = s.height / 2;
    ball->draw(renderer, Rect(cx - b.width / 2, cy - b.height / 2, b.width, b.height), self.toWorld, color);
}

}  // namespace qe::ui
