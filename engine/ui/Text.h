#pragma once
// A text label as a widget. Its size follows the text unless a text area is set, in which case
// the text wraps inside that box and is aligned in it.
#include <string>

#include "engine/scene/Label.h"
#include "engine/ui/Widget.h"

namespace qe::ui {

class Text : public Widget {
public:
    static constexpr float kDefaultFontSize = 32.f;

    static Text* create();
    // An empty font name or one that is not a font file means the system font.
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    bool init() override { return init(std::string(), std::string(), kDefaultFontSize); }
    bool init(const std::string& text, const std::string& fontName, float fontSize);
    std::string getDescription() const override { return "Text"; }

    void setString(const std::string& text);
    const std::string& getString() const;
    size_t getStringLength() const;
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float size);
    float getFontSize() const;
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const;
    void setTextHorizontalAlignment(TextHAlignment h);
    TextHAlignment getTextHorizontalAlignment() const;
    void setTextVerticalAlignment(TextVAlignment v);
    TextVAlignment getTextVerticalAlignment() const;
    // Zero size returns to "size follows the text".
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const { return area_; }
    void enableOutline(const Color4B& color, int size = 1);
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 128), const Size& offset = Size(2, -2));
    Label* getVirtualRenderer() const { return label_; }

private:
    static std::string fontFileFor(const std::string& name);
    void updateSize();

    Label* label_ = nullptr;  // child
    std::string fontName_;
    Size area_;
};

}  // namespace qe::ui
