#include "engine/platform/SpriteFrame.h"

#include "engine/core/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/Texture2D.h"
#include "engine/platform/TextureCache.h"

namespace qe {

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, const Vec2& offset,
                                            const Size& originalSize) {
    auto* f = new SpriteFrame();
    if (f->init(texture, rect, offset, originalSize)) {
        f->autorelease();
        return f;
    }
    delete f;
    return nullptr;
}

SpriteFrame* SpriteFrame::create(const std::string& file) {
    Texture2D* t = Director::getInstance()->getTextureCache()->addImage(file);
    return createWithTexture(t, Rect(Vec2::ZERO, t->getContentSize()));
}

SpriteFrame* SpriteFrame::create(const std::string& file, const Rect& rect) {
    Texture2D* t = Director::getInstance()->getTextureCache()->addImage(file);
    return createWithTexture(t, rect);
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rect, const Vec2& offset, const Size& originalSize) {
    if (!texture) {
        QE_LOGE("SpriteFrame: null texture");
        return false;
    }
    texture->retain();
    texture_ = texture;
    rect_ = rect;
    offset_ = offset;
    originalSize_ = originalSize;
    return true;
}

SpriteFrame::~SpriteFrame() {
    if (texture_) texture_->release();
}

SpriteFrame* SpriteFrame::clone() const { return createWithTexture(texture_, rect_, offset_, originalSize_); }

}  // namespace qe
