#include "engine/ui/TextAtlas.h"

namespace qe::ui {

TextAtlas* TextAtlas::create() { return createAutoreleased<TextAtlas>(); }

TextAtlas* TextAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                             const std::string& startCharMap) {
    TextAtlas* t = create();
    if (t) t->setProperty(text, charMapFile, itemWidth, itemHeight, startCharMap);
    return t;
}

bool TextAtlas::init() {
    if (!Widget::init()) return false;
    atlas_ = LabelAtlas::create();
    if (!atlas_) return false;
    atlas_->setAnchorPoint(Vec2(0, 0));
    addChild(atlas_, 0);
    return true;
}

void TextAtlas::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                            const std::string& startCharMap) {
    charMap_ = charMapFile;
    int start = startCharMap.empty() ? '0' : static_cast<unsigned char>(startCharMap[0]);
    atlas_->setProperty(text, charMapFile, itemWidth > 0 ? itemWidth : 1, itemHeight > 0 ? itemHeight : 1, start);
    updateSize();
}

void TextAtlas::setString(const std::string& text) {
    atlas_->setString(text);
    updateSize();
}

const std::string& TextAtlas::getString() const { return atlas_->getString(); }

void TextAtlas::updateSize() { Widget::setContentSize(atlas_->getContentSize()); }

}  // namespace qe::ui
