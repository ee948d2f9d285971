#include "engine/ui/Picture.h"

#include "engine/core/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/Renderer.h"
#include "engine/platform/SpriteFrameCache.h"
#include "engine/platform/Texture2D.h"
#include "engine/platform/TextureCache.h"

namespace qe::ui {

bool Picture::load(const std::string& name) {
    name_ = name;
    frame_ = nullptr;
    if (name.empty()) return true;
    if (SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
        frame_ = f;
        return true;
    }
    QE_LOGW("ui: picture \"%s\" not found, showing the placeholder", name.c_str());
    if (TextureCache* cache = Director::getInstance()->getTextureCache()) {
        Texture2D* tex = cache->getPlaceholder();
        if (tex) {
            frame_ = SpriteFrame::createWithTexture(
                tex, Rect(0, 0, float(tex->getPixelsWide()), float(tex->getPixelsHigh())));
        }
    }
    return false;
}

void Picture::clear() {
    name_.clear();
    frame_ = nullptr;
}

Size Picture::size() const {
    if (!frame_) return Size::ZERO;
    Size s = frame_->getOriginalSize();
    if (s.width <= 0 || s.height <= 0) s = frame_->getRect().size;
    return s;
}

void Picture::draw(Renderer& renderer, const Rect& local, const AffineTransform& toWorld, const Color4B& color,
                   bool flipX, bool flipY) const {
    if (!frame_ || !frame_->getTexture() || local.size.width <= 0 || local.size.height <= 0) return;
    // A trimmed frame covers only part of the untrimmed picture; place it where it belongs.
    Rect dst = local;
    Size orig = size();
    const Rect& r = frame_->getRect();
    if (orig.width > 0 && orig.height > 0 && (r.size.width != orig.width || r.size.height != orig.height)) {
        float sx = local.size.width / orig.width, sy = local.size.height / orig.height;
        Vec2 off = frame_->getOffset();
        float cx = local.getMidX() + off.x * sx, cy = local.getMidY() + off.y * sy;
        dst = Rect(cx - r.size.width * sx / 2, cy - r.size.height * sy / 2, r.size.width * sx, r.size.height * sy);
    }
    renderer.drawQuad(frame_->getTexture(), dst, r, toWorld, color, flipX, flipY);
}

bool Picture::opaqueRect(const Rect& local, Rect& opaque) const {
    if (!frame_ || !frame_->getTexture() || !frame_->getTexture()->isOpaqueIn(frame_->getRect())) return false;
    if (local.size.width <= 0 || local.size.height <= 0 || frame_->getRect().size != size()) return false;
    opaque = local;
    return true;
}

void Picture::drawLeftPart(Renderer& renderer, const Rect& local, float fraction, const AffineTransform& toWorld,
                           const Color4B& color) const {
    if (!frame_ || !frame_->getTexture()) return;
    if (fraction <= 0) return;
    if (fraction > 1) fraction = 1;
    Rect r = frame_->getRect();
    r.size.width *= fraction;
    Rect dst(local.origin.x, local.origin.y, local.size.width * fraction, local.size.height);
    if (dst.size.width <= 0 || dst.size.height <= 0) return;
    renderer.drawQuad(frame_->getTexture(), dst, r, toWorld, color);
}

}  // namespace qe::ui
