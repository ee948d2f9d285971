#pragma once
// Maps the design resolution (the coordinates all game code uses, 720 x 1280 by default) onto
// the frame (the window's drawable pixels, or the off-screen surface when headless).
#include <functional>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace qe {

enum class ResolutionPolicy {
    EXACT_FIT,     // stretch to fill; aspect may change
    NO_BORDER,     // fill and crop; visible area smaller than the design
    SHOW_ALL,      // fit inside with letterbox bars
    FIXED_HEIGHT,  // keep the design height, widen/narrow the design width to the frame
    FIXED_WIDTH,   // keep the design width
};

class View : public Ref {
public:
    static View* create();
    bool init() { return true; }

    // Frame size in pixels (set by the backend; window size * display density).
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return frame_; }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return design_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }

    // The part of the design area that is on screen.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Rect getVisibleRect() const { return {getVisibleOrigin(), getVisibleSize()}; }

    // Pixels per design unit.
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Where the design area lands in the frame, in pixels (y down).
    Rect getViewportRect() const { return viewport_; }

    // Design coordinates (y up) -> frame pixels (y down).
    AffineTransform getDesignToFrameTransform() const;
    // Frame pixel (y down, e.g. a mouse position scaled to pixels) -> design point.
    Vec2 convertFramePointToDesign(const Vec2& framePixel) const;

    // Opens/closes the on-screen keyboard / text input (hooked up by the backend).
    void setIMEKeyboardState(bool open);
    bool isIMEKeyboardOpen() const { return imeOpen_; }
    void setIMEHandler(std::function<void(bool)> handler) { imeHandler_ = std::move(handler); }

private:
    void recompute();

    Size frame_{720.f, 1280.f};
    Size design_{720.f, 1280.f};
    Size effectiveDesign_{720.f, 1280.f};
    ResolutionPolicy policy_ = ResolutionPolicy::SHOW_ALL;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    Rect viewport_{0, 0, 720, 1280};
    bool imeOpen_ = false;
    std::function<void(bool)> imeHandler_;
};

}  // namespace qe
