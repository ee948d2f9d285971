#pragma once
// The guide's spotlight: darkens the screen except for a clear rectangle, with a tip picture (or
// a looping tip animation) beside it. Touches inside the rectangle reach the layers below;
// touches elsewhere are swallowed.
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/scene/Layer.h"

namespace qe {
class Sprite;
}

class CPromptUI : public qe::Layer {
public:
    static CPromptUI* create(const qe::Vec2& position, const qe::Size& size, const qe::Vec2& tipPosition,
                             const std::string& tipPicture);
    static CPromptUI* create(const qe::Vec2& position, const qe::Size& size, const qe::Vec2& tipPosition,
                             const std::vector<std::string>& tipFrames, float frameDelay, bool loop);

    // The clear rectangle in world (design) coordinates.
    const qe::Rect& getClearRect() const { return clear_; }
    bool passesTouchAt(const qe::Vec2& world) const { return clear_.containsPoint(world); }

private:
    bool initPrompt(const qe::Vec2& position, const qe::Size& size, const qe::Vec2& tipPosition,
                    const std::vector<std::string>& frames, float frameDelay, bool loop);
    void nextFrame();

    qe::Rect clear_;
    qe::Sprite* tip_ = nullptr;
    std::vector<std::string> frames_;
    size_t frame_ = 0;
    bool loop_ = false;
};
