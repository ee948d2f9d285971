#pragma once
// A picture as a widget. By default its size follows the picture; after
// ignoreContentAdaptWithSize(false) a given size stretches the picture.
#include <string>

#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"

namespace qe::ui {

class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& file);
    bool init() override { return init(std::string()); }
    bool init(const std::string& file);
    std::string getDescription() const override { return "ImageView"; }

    void loadTexture(const std::string& file);
    const std::string& getTextureFile() const { return picture_.name(); }
    void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return adaptToPicture_; }
    void setFlippedX(bool f) { flipX_ = f; }
    void setFlippedY(bool f) { flipY_ = f; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    void draw(Renderer& renderer, const VisitState& self) override;

private:
    Picture picture_;
    bool adaptToPicture_ = true;
    bool flipX_ = false, flipY_ = false;
};

}  // namespace qe::ui
