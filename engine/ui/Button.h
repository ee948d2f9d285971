#pragma once
// A push button: a normal, a pressed and a disabled picture and an optional title. Without a
// pressed picture the normal one grows slightly while held; without a disabled picture the
// normal one is greyed. Handlers act on ENDED; BEGAN is where games play the click sound.
#include <string>

#include "engine/scene/Label.h"
#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"

namespace qe::ui {

class Button : public Widget {
public:
    static constexpr float kDefaultTitleFontSize = 32.f;

    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "");
    bool init() override { return init(std::string(), std::string(), std::string()); }
    bool init(const std::string& normal, const std::string& pressed, const std::string& disabled);
    std::string getDescription() const override { return "Button"; }

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled);
    void loadTextureNormal(const std::string& file);
    void loadTexturePressed(const std::string& file);
    void loadTextureDisabled(const std::string& file);
    const std::string& getNormalFile() const { return normal_.name(); }

    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleFontName(const std::string& name);
    const std::string& getTitleFontName() const { return titleFont_; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const;
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const;
    // Null until a title is set.
    Label* getTitleRenderer() const { return title_; }

    // Growth while held when there is no pressed picture (1 = none).
    void setZoomScale(float scale) { zoomScale_ = scale; }
    float getZoomScale() const { return zoomScale_; }
    void setPressedActionEnabled(bool on) { pressedZoom_ = on; }
    // True (default): the size follows the normal picture.
    void ignoreContentAdaptWithSize(bool ignore);

    void draw(Renderer& renderer, const VisitState& self) override;

protected:
    void onSizeChanged() override;
    void onPressStateChangedToNormal() override { updateTitleScale(); }
    void onPressStateChangedToPressed() override { updateTitleScale(); }
    void onPressStateChangedToDisabled() override { updateTitleScale(); }

private:
    void ensureTitle();
    void updateTitleScale();
    bool showsZoom() const;

    Picture normal_, pressed_, disabled_;
    Label* title_ = nullptr;  // child, made on first use
    std::string titleFont_;
    float titleFontSize_ = kDefaultTitleFontSize;
    Color3B titleColor_ = Color3B::WHITE;
    float zoomScale_ = 1.05f;
    bool pressedZoom_ = true;
    bool adaptToPicture_ = true;
};

}  // namespace qe::ui
