#include "engine/ui/Text.h"

namespace qe::ui {

namespace {

bool endsWith(const std::string& s, const char* suffix) {
    std::string t(suffix);
    if (s.size() < t.size()) return false;
    for (size_t i = 0; i < t.size(); ++i) {
        char c = s[s.size() - t.size() + i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != t[i]) return false;
    }
    return true;
}

}  // namespace

Text* Text::create() { return createAutoreleased<Text>(std::string(), std::string(), kDefaultFontSize); }

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    return createAutoreleased<Text>(text, fontName, fontSize);
}

std::string Text::fontFileFor(const std::string& name) {
    if (endsWith(name, ".ttf") || endsWith(name, ".ttc") || endsWith(name, ".otf")) return name;
    return Label::kDefaultFont;
}

bool Text::init(const std::string& text, const std::string& fontName, float fontSize) {
    if (!Widget::init()) return false;
    fontName_ = fontName;
    label_ = Label::createWithTTF(text, fontFileFor(fontName), fontSize > 0 ? fontSize : kDefaultFontSize);
    if (!label_) return false;
    label_->setAnchorPoint(Vec2(0, 0));
    label_->setPosition(Vec2(0, 0));
    addChild(label_, 0);
    updateSize();
    return true;
}

void Text::updateSize() {
    if (area_.width > 0 && area_.height > 0) {
        label_->setDimensions(area_.width, area_.height);
        Widget::setContentSize(area_);
    } else {
        label_->setDimensions(0, 0);
        Widget::setContentSize(label_->getContentSize());
    }
}

void Text::setString(const std::string& text) {
    if (text == label_->getString()) return;
    label_->setString(text);
    updateSize();
}

const std::string& Text::getString() const { return label_->getString(); }
size_t Text::getStringLength() const { return label_->getStringLength(); }

void Text::setFontName(const std::string& name) {
    fontName_ = name;
    label_->setFontFile(fontFileFor(name));
    updateSize();
}

void Text::setFontSize(float size) {
    if (size <= 0) return;
    label_->setFontSize(size);
    updateSize();
}

float Text::getFontSize() const { return label_->getFontSize(); }
void Text::setTextColor(const Color4B& color) { label_->setTextColor(color); }
const Color4B& Text::getTextColor() const { return label_->getTextColor(); }

void Text::setTextHorizontalAlignment(TextHAlignment h) { label_->setHorizontalAlignment(h); }
TextHAlignment Text::getTextHorizontalAlignment() const { return label_->getHorizontalAlignment(); }
void Text::setTextVerticalAlignment(TextVAlignment v) { label_->setVerticalAlignment(v); }
TextVAlignment Text::getTextVerticalAlignment() const { return label_->getVerticalAlignment(); }

void Text::setTextAreaSize(const Size& size) {
    area_ = size;
    updateSize();
}

void Text::enableOutline(const Color4B& color, int size) {
    label_->enableOutline(color, size);
    updateSize();
}

void Text::enableShadow(const Color4B& color, const Size& offset) { label_->enableShadow(color, offset); }

}  // namespace qe::ui
