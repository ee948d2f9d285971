#pragma once
// Text drawn from a picture font: a char-map picture holding glyphs of itemWidth x itemHeight
// pixels in rows, the first glyph being `startCharMap`. Characters outside the map are skipped.
#include <string>

#include "engine/platform/Texture2D.h"
#include "engine/scene/Node.h"

namespace qe {

class LabelAtlas : public Node {
public:
    static LabelAtlas* create();
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                              int startCharMap);
    bool init() override;
    bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                        int startCharMap);
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                     int startCharMap) {
        initWithString(text, charMapFile, itemWidth, itemHeight, startCharMap);
    }
    Texture2D* getTexture() const { return texture_.get(); }
    int getItemWidth() const { return itemW_; }
    int getItemHeight() const { return itemH_; }

    void draw(Renderer& renderer, const VisitState& self) override;

private:
    std::string text_;
    RefPtr<Texture2D> texture_;
    int itemW_ = 0, itemH_ = 0, start_ = 0;
};

}  // namespace qe
