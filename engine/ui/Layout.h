#pragma once
// A container widget ("panel" in layout files): an optional solid background colour and/or a
// background picture stretched to its size, and optional clipping of its children (and of the
// touches they take) to its rectangle.
#include <string>

#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"

namespace qe::ui {

class Layout : public Widget {
public:
    enum class BackGroundColorType { NONE, SOLID };

    static Layout* create();
    bool init() override;
    std::string getDescription() const override { return "Layout"; }

    void setBackGroundColorType(BackGroundColorType type) { colorType_ = type; }
    BackGroundColorType getBackGroundColorType() const { return colorType_; }
    // Also switches the colour type to SOLID.
    void setBackGroundColor(const Color3B& color);
    const Color3B& getBackGroundColor() const { return bgColor_; }
    void setBackGroundColorOpacity(uint8_t opacity) { bgOpacity_ = opacity; }
    uint8_t getBackGroundColorOpacity() const { return bgOpacity_; }
    void setBackGroundImage(const std::string& file);
    const std::string& getBackGroundImageFile() const { return bgImage_.name(); }
    void removeBackGroundImage() { bgImage_.clear(); }

    void setClippingEnabled(bool on) { clipping_ = on; }
    bool isClippingEnabled() const { return clipping_; }
    bool isClippingChildren() const override { return clipping_; }

    void visit(Renderer& renderer, const VisitState& parent) override;
    void draw(Renderer& renderer, const VisitState& self) override;
    bool getOpaqueRect(const VisitState& self, Rect& local) const override;

protected:
    BackGroundColorType colorType_ = BackGroundColorType::NONE;
    Color3B bgColor_ = Color3B::WHITE;
    uint8_t bgOpacity_ = 255;
    Picture bgImage_;
    bool clipping_ = false;
};

}  // namespace qe::ui
