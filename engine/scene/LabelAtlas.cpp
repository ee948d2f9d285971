#include "engine/scene/LabelAtlas.h"

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/platform/Director.h"
#include "engine/platform/Renderer.h"
#include "engine/platform/TextureCache.h"

namespace qe {

LabelAtlas* LabelAtlas::create() { return createAutoreleased<LabelAtlas>(); }

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                               int startCharMap) {
    auto* l = new LabelAtlas();
    if (l->initWithString(text, charMapFile, itemWidth, itemHeight, startCharMap)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

bool LabelAtlas::init() {
    setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    return true;
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                                int startCharMap) {
    init();
    if (itemWidth <= 0 || itemHeight <= 0) {
        QE_LOGE("LabelAtlas: bad glyph size %dx%d for %s", itemWidth, itemHeight, charMapFile.c_str());
        return false;
    }
    texture_ = Director::getInstance()->getTextureCache()->addImage(charMapFile);
    itemW_ = itemWidth;
    itemH_ = itemHeight;
    start_ = startCharMap;
    setString(text);
    return true;
}

void LabelAtlas::setString(const std::string& text) {
    text_ = text;
    setContentSize(Size(float(utf8::length(text_) * size_t(itemW_)), float(itemH_)));
}

void LabelAtlas::draw(Renderer& renderer, const VisitState& self) {
    if (!texture_ || itemW_ <= 0 || itemH_ <= 0) return;
    const int cols = texture_->getPixelsWide() / itemW_;
    const int rows = texture_->getPixelsHigh() / itemH_;
    if (cols <= 0 || rows <= 0) return;
    const Color4B color(self.parentColor, self.parentOpacity);
    std::u32string cps = utf8::decodeLenient(text_);
    for (size_t i = 0; i < cps.size(); ++i) {
        long index = long(cps[i]) - start_;
        if (index < 0 || index >= long(cols) * rows) continue;  // not in the map: a gap
        Rect src(float((index % cols) * itemW_), float((index / cols) * itemH_), float(itemW_), float(itemH_));
        Rect dst(float(i * size_t(itemW_)), 0.f, float(itemW_), float(itemH_));
        renderer.drawQuad(texture_.get(), dst, src, self.toWorld, color);
    }
}

}  // namespace qe
