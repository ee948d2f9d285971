#include "engine/scene/Sprite.h"

#include "engine/core/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/SpriteFrameCache.h"
#include "engine/platform/TextureCache.h"

namespace qe {

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }

#define QE_SPRITE_CREATE(call) \
    auto* s = new Sprite();    \
    if (s->call) {             \
        s->autorelease();      \
        return s;              \
    }                          \
    delete s;                  \
    return nullptr;

Sprite* Sprite::create(const std::string& file){
    QE_SPRITE_CREATE(initWithFile(file))} Sprite* Sprite::create(const std::string& file, const Rect& rect){
    QE_SPRITE_CREATE(initWithFile(file, rect))} Sprite* Sprite::createWithTexture(Texture2D* texture){
    QE_SPRITE_CREATE(initWithTexture(texture))} Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect){
    QE_SPRITE_CREATE(initWithTexture(texture, rect))} Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame){
    QE_SPRITE_CREATE(initWithSpriteFrame(frame))} Sprite* Sprite::createWithSpriteFrameName(const std::string& name){
    QE_SPRITE_CREATE(initWithSpriteFrameName(name))}
#undef QE_SPRITE_CREATE

Sprite::~Sprite() = default;

bool Sprite::init() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    if (file.empty()) {
        QE_LOGW("Sprite: empty file name");
    }
    return initWithTexture(Director::getInstance()->getTextureCache()->addImage(file));
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Texture2D* t = Director::getInstance()->getTextureCache()->addImage(file);
    return t->isPlaceholder() ? initWithTexture(t) : initWithTexture(t, rect);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) texture = Director::getInstance()->getTextureCache()->getPlaceholder();
    return initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    init();
    if (!texture) texture = Director::getInstance()->getTextureCache()->getPlaceholder();
    texture_ = texture;
    setTextureRect(rect);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        QE_LOGW("Sprite: null sprite frame, showing the placeholder");
        return initWithTexture(nullptr);
    }
    init();
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    return initWithSpriteFrame(f);
}

void Sprite::setTexture(const std::string& file) {
    Texture2D* t = Director::getInstance()->getTextureCache()->addImage(file);
    setTexture(t);
    setTextureRect(Rect(Vec2::ZERO, t->getContentSize()));
}

void Sprite::setTexture(Texture2D* texture) {
    if (!texture) texture = Director::getInstance()->getTextureCache()->getPlaceholder();
    bool hadNone = !texture_;
    texture_ = texture;
    displayedFrame_ = nullptr;
    if (hadNone) setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    frameOffset_ = Vec2::ZERO;
    setContentSize(rect.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        QE_LOGW("Sprite::setSpriteFrame: null frame ignored");
        return;
    }
    displayedFrame_ = frame;
    texture_ = frame->getTexture();
    rect_ = frame->getRect();
    const Size& orig = frame->getOriginalSize();
    setContentSize(orig);
    // Trimmed frames sit inside the original size, shifted by the frame's offset.
    frameOffset_ = Vec2((orig.width - rect_.size.width) / 2.f + frame->getOffset().x,
                        (orig.height - rect_.size.height) / 2.f + frame->getOffset().y);
}

void Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (f) setSpriteFrame(f);
}

SpriteFrame* Sprite::getSpriteFrame() const {
    if (displayedFrame_) return displayedFrame_.get();
    if (!texture_) return nullptr;
    return SpriteFrame::createWithTexture(texture_.get(), rect_);
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    if (!frame) return false;
    return frame->getTexture() == texture_.get() && frame->getRect() == rect_;
}

bool Sprite::getOpaqueRect(const VisitState& self, Rect& local) const {
    if (!texture_ || !texture_->isOpaqueIn(rect_) || self.parentOpacity != 255 || blend_ == BlendMode::Additive)
        return false;
    local = Rect(frameOffset_, rect_.size);
    return true;
}

void Sprite::draw(Renderer& renderer, const VisitState& self) {
    if (!texture_) return;
    Rect local(frameOffset_, rect_.size);
    renderer.drawQuad(texture_.get(), local, rect_, self.toWorld, Color4B(self.parentColor, self.parentOpacity), flipX_,
                      flipY_, blend_);
}

}  // namespace qe
