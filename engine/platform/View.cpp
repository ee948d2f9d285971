#include "engine/platform/View.h"

#include <algorithm>

namespace qe {

View* View::create() { return createAutoreleased<View>(); }

void View::setFrameSize(float width, float height) {
    if (width <= 0 || height <= 0) return;
    frame_ = Size(width, height);
    recompute();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) return;
    design_ = Size(width, height);
    policy_ = policy;
    recompute();
}

void View::recompute() {
    float sx = frame_.width / design_.width;
    float sy = frame_.height / design_.height;
    effectiveDesign_ = design_;
    switch (policy_) {
        case ResolutionPolicy::EXACT_FIT: break;
        case ResolutionPolicy::NO_BORDER: sx = sy = std::max(sx, sy); break;
        case ResolutionPolicy::SHOW_ALL: sx = sy = std::min(sx, sy); break;
        case ResolutionPolicy::FIXED_HEIGHT:
            sx = sy;
            effectiveDesign_.width = frame_.width / sx;
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            sy = sx;
            effectiveDesign_.height = frame_.height / sy;
            break;
    }
    scaleX_ = sx;
    scaleY_ = sy;
    float vw = effectiveDesign_.width * sx, vh = effectiveDesign_.height * sy;
    viewport_ = Rect((frame_.width - vw) / 2.f, (frame_.height - vh) / 2.f, vw, vh);
}

Size View::getVisibleSize() const {
    if (policy_ == ResolutionPolicy::NO_BORDER) return Size(frame_.width / scaleX_, frame_.height / scaleY_);
    return effectiveDesign_;
}

Vec2 View::getVisibleOrigin() const {
    if (policy_ == ResolutionPolicy::NO_BORDER) {
        Size v = getVisibleSize();
        return Vec2((effectiveDesign_.width - v.width) / 2.f, (effectiveDesign_.height - v.height) / 2.f);
    }
    return Vec2::ZERO;
}

AffineTransform View::getDesignToFrameTransform() const {
    // x' = vx + x * sx ; y' = vy + (H - y) * sy   (frame y grows downwards)
    AffineTransform t;
    t.a = scaleX_;
    t.b = 0;
    t.c = 0;
    t.d = -scaleY_;
    t.tx = viewport_.origin.x;
    t.ty = viewport_.origin.y + effectiveDesign_.height * scaleY_;
    return t;
}

Vec2 View::convertFramePointToDesign(const Vec2& px) const { return getDesignToFrameTransform().inverted().apply(px); }

void View::setIMEKeyboardState(bool open) {
    imeOpen_ = open;
    if (imeHandler_) imeHandler_(open);
}

}  // namespace qe
