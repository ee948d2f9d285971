#include "engine/ui/ImageView.h"

namespace qe::ui {

ImageView* ImageView::create() { return createAutoreleased<ImageView>(std::string()); }

ImageView* ImageView::create(const std::string& file) { return createAutoreleased<ImageView>(file); }

bool ImageView::init(const std::string& file) {
    if (!Widget::init()) return false;
    if (!file.empty()) loadTexture(file);
    return true;
}

void ImageView::loadTexture(const std::string& file) {
    picture_.load(file);
    if (adaptToPicture_) Widget::setContentSize(picture_.size());
}

void ImageView::ignoreContentAdaptWithSize(bool ignore) {
    adaptToPicture_ = ignore;
    if (adaptToPicture_) Widget::setContentSize(picture_.size());
}

void ImageView::draw(Renderer& renderer, const VisitState& self) {
    const Size& s = getContentSize();
    Color3B c = getDisplayedColor();
    picture_.draw(renderer, Rect(0, 0, s.width, s.height), self.toWorld, Color4B(c, getDisplayedOpacity()), flipX_,
                  flipY_);
}

}  // namespace qe::ui
