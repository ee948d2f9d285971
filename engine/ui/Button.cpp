#include "engine/ui/Button.h"

namespace qe::ui {

Button* Button::create() { return createAutoreleased<Button>(std::string(), std::string(), std::string()); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    return createAutoreleased<Button>(normal, pressed, disabled);
}

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    loadTextures(normal, pressed, disabled);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    loadTextureNormal(normal);
    loadTexturePressed(pressed);
    loadTextureDisabled(disabled);
}

void Button::loadTextureNormal(const std::string& file) {
    normal_.load(file);
    if (adaptToPicture_ && !normal_.empty()) Widget::setContentSize(normal_.size());
}

void Button::loadTexturePressed(const std::string& file) { pressed_.load(file); }
void Button::loadTextureDisabled(const std::string& file) { disabled_.load(file); }

void Button::ignoreContentAdaptWithSize(bool ignore) {
    adaptToPicture_ = ignore;
    if (adaptToPicture_ && !normal_.empty()) Widget::setContentSize(normal_.size());
}

void Button::ensureTitle() {
    if (title_) return;
    std::string font = titleFont_.empty() ? std::string(Label::kDefaultFont) : titleFont_;
    title_ = Label::createWithTTF("", font, titleFontSize_);
    if (!title_) return;
    title_->setAnchorPoint(Vec2(0.5f, 0.5f));
    title_->setColor(titleColor_);
    addChild(title_, 1);
    onSizeChanged();
}

void Button::setTitleText(const std::string& text) {
    if (text.empty() && !title_) return;
    ensureTitle();
    if (title_) title_->setString(text);
}

std::string Button::getTitleText() const { return title_ ? title_->getString() : std::string(); }

void Button::setTitleFontName(const std::string& name) {
    titleFont_ = name;
    if (title_) title_->setFontFile(name.empty() ? std::string(Label::kDefaultFont) : name);
}

void Button::setTitleFontSize(float size) {
    if (size <= 0) return;
    titleFontSize_ = size;
    if (title_) title_->setFontSize(size);
}

float Button::getTitleFontSize() const { return titleFontSize_; }

void Button::setTitleColor(const Color3B& color) {
    titleColor_ = color;
    if (title_) title_->setColor(color);
}

Color3B Button::getTitleColor() const { return titleColor_; }

void Button::onSizeChanged() {
    if (title_) {
        const Size& s = getContentSize();
        title_->setPosition(Vec2(s.width / 2, s.height / 2));
    }
}

bool Button::showsZoom() const { return pressedZoom_ && highlighted_ && enabled_ && bright_ && pressed_.empty(); }

void Button::updateTitleScale() {
    if (title_) title_->setScale(showsZoom() ? zoomScale_ : 1.f);
}

void Button::draw(Renderer& renderer, const VisitState& self) {
    const Size& s = getContentSize();
    Rect local(0, 0, s.width, s.height);
    Color3B tint = getDisplayedColor();
    uint8_t opacity = getDisplayedOpacity();
    const Picture* pic = &normal_;
    if (!enabled_ || !bright_) {
        if (!disabled_.empty()) {
            pic = &disabled_;
        } else {
            tint = Color3B(uint8_t(tint.r / 2), uint8_t(tint.g / 2), uint8_t(tint.b / 2));
        }
    } else if (highlighted_) {
        if (!pressed_.empty()) {
            pic = &pressed_;
        } else if (showsZoom()) {
            float dw = s.width * (zoomScale_ - 1) / 2, dh = s.height * (zoomScale_ - 1) / 2;
            local = Rect(-dw, -dh, s.width + 2 * dw, s.height + 2 * dh);
        }
    }
    pic->draw(renderer, local, self.toWorld, Color4B(tint, opacity));
}

}  // namespace qe::ui
