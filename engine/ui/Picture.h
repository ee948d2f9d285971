#pragma once
// One picture a widget shows: a sprite frame by name (an atlas frame or a plain picture file),
// drawn stretched into a rectangle. A missing picture draws the engine's placeholder, so a typo
// in a layout is visible on screen rather than a crash.
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/platform/SpriteFrame.h"

namespace qe {
class Renderer;
}

namespace qe::ui {

class Picture {
public:
    // Empty name clears the picture. Returns false (logged) when the picture is missing; the
    // placeholder is then drawn.
    bool load(const std::string& name);
    void clear();
    bool empty() const { return !frame_; }
    const std::string& name() const { return name_; }
    // Untrimmed size of the picture in design units (zero when empty).
    Size size() const;
    void draw(Renderer& renderer, const Rect& local, const AffineTransform& toWorld, const Color4B& color,
              bool flipX = false, bool flipY = false) const;
    // The part of `local` that draw() fills with opaque pixels: all of it for an opaque,
    // untrimmed picture; false otherwise.
    bool opaqueRect(const Rect& local, Rect& opaque) const;
    // Only the left `fraction` (0..1) of the picture, into the left part of `local` (bars).
    void drawLeftPart(Renderer& renderer, const Rect& local, float fraction, const AffineTransform& toWorld,
                      const Color4B& color) const;

private:
    std::string name_;
    RefPtr<SpriteFrame> frame_;
};

}  // namespace qe::ui
