#pragma once
// Digits and other characters from a picture font (one row of equal glyphs) as a widget.
#include <string>

#include "engine/scene/LabelAtlas.h"
#include "engine/ui/Widget.h"

namespace qe::ui {

class TextAtlas : public Widget {
public:
    static TextAtlas* create();
    static TextAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                             const std::string& startCharMap);
    bool init() override;
    std::string getDescription() const override { return "TextAtlas"; }

    void setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startCharMap);
    void setString(const std::string& text);
    const std::string& getString() const;
    size_t getStringLength() const { return getString().size(); }
    const std::string& getCharMapFile() const { return charMap_; }
    LabelAtlas* getVirtualRenderer() const { return atlas_; }

private:
    void updateSize();

    LabelAtlas* atlas_ = nullptr;  // child
    std::string charMap_;
};

}  // namespace qe::ui
