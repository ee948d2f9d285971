#pragma once
// Text drawn with a TrueType font. Glyphs are rendered for the pixels they cover on screen (the
// window's scale times the node's world scale), so text stays sharp when the window is scaled. Font files resolve through the search paths; a missing font
// falls back to the default sans font ("fonts/wqy-microhei.ttc") with a log line.
#include <string>

#include "engine/platform/Renderer.h"
#include "engine/platform/Texture2D.h"
#include "engine/scene/Node.h"

namespace qe {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Node {
public:
    static constexpr const char* kDefaultFont = "fonts/wqy-microhei.ttc";
    static constexpr const char* kKaiFont = "fonts/ukai.ttc";

    static Label* create();
    // dimensions: width 0 = one line per '\n'; width > 0 wraps; height > 0 fixes the box.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment h = TextHAlignment::LEFT,
                                TextVAlignment v = TextVAlignment::TOP);
    // A family name maps to the default sans font; an existing font file is used as given.
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO, TextHAlignment h = TextHAlignment::LEFT,
                                       TextVAlignment v = TextVAlignment::TOP);
    bool init() override;
    bool initWithFont(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
                      TextHAlignment h, TextVAlignment v);
    ~Label() override;

    virtual void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Code points in the text.
    size_t getStringLength() const;

    void setFontFile(const std::string& fontFile);
    const std::string& getFontFile() const { return fontFile_; }
    void setFontSize(float size);
    void setSystemFontSize(float size) { setFontSize(size); }
    void setTTFFontSize(float size) { setFontSize(size); }
    float getFontSize() const { return fontSize_; }
    void setSystemFontName(const std::string&) {}

    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }
    void setWidth(float w) { setDimensions(w, dimensions_.height); }
    void setMaxLineWidth(float w) { setDimensions(w, dimensions_.height); }
    void setAlignment(TextHAlignment h) { setHorizontalAlignment(h); }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h);
    void setVerticalAlignment(TextVAlignment v);
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }
    // Extra space between lines, design units.
    void setLineSpacing(float s);

    // The glyph colour (the node colour tints on top of it).
    void setTextColor(const Color4B& c);
    const Color4B& getTextColor() const { return textColor_; }
    void enableOutline(const Color4B& color, int size = 1);
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 128), const Size& offset = Size(2, -2), int blur = 0);
    void enableBold();
    void disableEffect();

    // Re-renders now (the content size always follows the text).
    void updateContent();

    void draw(Renderer& renderer, const VisitState& self) override;
    Texture2D* getTexture() const { return texture_.get(); }

private:
    void markDirty();
    bool render(float pixelScale);
    static float defaultPixelScale();

    std::string text_;
    std::string fontFile_;
    std::string resolvedFont_;
    float fontSize_ = 24.f;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    float lineSpacing_ = 0.f;
    Color4B textColor_ = Color4B::WHITE;
    Color4B outlineColor_;
    int outline_ = 0;
    bool shadow_ = false;
    Color4B shadowColor_;
    Size shadowOffset_;
    bool bold_ = false;

    RefPtr<Texture2D> texture_;
    float renderedScale_ = 0.f;
    float lastDrawScale_ = 0.f;
    bool dirty_ = true;
};

}  // namespace qe
