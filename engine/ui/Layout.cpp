#include "engine/ui/Layout.h"

#include "engine/platform/Renderer.h"

namespace qe::ui {

Layout* Layout::create() { return createAutoreleased<Layout>(); }

bool Layout::init() {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2(0, 0));
    return true;
}

void Layout::setBackGroundColor(const Color3B& color) {
    bgColor_ = color;
    colorType_ = BackGroundColorType::SOLID;
}

void Layout::setBackGroundImage(const std::string& file) { bgImage_.load(file); }

void Layout::visit(Renderer& renderer, const VisitState& parent) {
    if (!clipping_ || !isVisible()) {
        Widget::visit(renderer, parent);
        return;
    }
    VisitState self = makeSelfState(parent);
    const Size& s = getContentSize();
    renderer.pushClipRect(self.toWorld.apply(Rect(0, 0, s.width, s.height)));
    Widget::visit(renderer, parent);
    renderer.popClipRect();
}

void Layout::draw(Renderer& renderer, const VisitState& self) {
    const Size& s = getContentSize();
    if (s.width <= 0 || s.height <= 0) return;
    uint8_t opacity = getDisplayedOpacity();
    Rect local(0, 0, s.width, s.height);
    if (colorType_ == BackGroundColorType::SOLID) {
        Color3B tint = getDisplayedColor();
        Color4B c(uint8_t(bgColor_.r * tint.r / 255), uint8_t(bgColor_.g * tint.g / 255),
                  uint8_t(bgColor_.b * tint.b / 255), uint8_t(bgOpacity_ * opacity / 255));
        renderer.drawQuad(nullptr, local, Rect(), self.toWorld, c);
    }
    if (!bgImage_.empty()) {
        bgImage_.draw(renderer, local, self.toWorld, Color4B(getDisplayedColor(), opacity));
    }
}

bool Layout::getOpaqueRect(const VisitState&, Rect& local) const {
    const Size& s = getContentSize();
    if (s.width <= 0 || s.height <= 0 || getDisplayedOpacity() != 255) return false;
    const Rect box(0, 0, s.width, s.height);
    if (colorType_ == BackGroundColorType::SOLID && bgOpacity_ == 255) {
        local = box;
        return true;
    }
    return bgImage_.opaqueRect(box, local);
}

}  // namespace qe::ui
