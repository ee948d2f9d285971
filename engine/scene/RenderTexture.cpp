#include "engine/scene/RenderTexture.h"

#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/Renderer.h"

namespace qe {

RenderTexture* RenderTexture::create(int width, int height) { return createAutoreleased<RenderTexture>(width, height); }

bool RenderTexture::init(int width, int height) {
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        QE_LOGE("RenderTexture: bad size %dx%d", width, height);
        return false;
    }
    w_ = width;
    h_ = height;
    setContentSize(Size(float(w_), float(h_)));
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    sprite_ = Sprite::create();
    sprite_->setPosition(float(w_) / 2.f, float(h_) / 2.f);
    addChild(sprite_);
    return true;
}

RenderTexture::~RenderTexture() {
    if (target_ && Renderer::isAlive(rendererId_)) SDL_DestroyTexture(target_);
}

void RenderTexture::begin() {
    Renderer& r = Director::getInstance()->getRenderer();
    if (!r.getSDLRenderer()) {
        QE_LOGE("RenderTexture: no renderer");
        return;
    }
    if (target_ && rendererId_ != r.getId()) target_ = nullptr;  // its renderer is gone
    if (!target_) {
        target_ = SDL_CreateTexture(r.getSDLRenderer(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w_, h_);
        if (!target_) {
            QE_LOGE("RenderTexture: cannot create target: %s", SDL_GetError());
            return;
        }
        SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_BLEND);
        rendererId_ = r.getId();
        r.pushRenderTarget(target_, w_, h_, AffineTransform{1, 0, 0, -1, 0, float(h_)});
        r.clear(Color4B(0, 0, 0, 0));
    } else {
        r.pushRenderTarget(target_, w_, h_, AffineTransform{1, 0, 0, -1, 0, float(h_)});
    }
    begun_ = true;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    if (begun_) Director::getInstance()->getRenderer().clear(Color4F(r, g, b, a).toColor4B());
}

void RenderTexture::clear(float r, float g, float b, float a) {
    bool wasBegun = begun_;
    if (!wasBegun) begin();
    if (begun_) Director::getInstance()->getRenderer().clear(Color4F(r, g, b, a).toColor4B());
    if (!wasBegun) end();
}

void RenderTexture::end() {
    if (!begun_) return;
    Renderer& r = Director::getInstance()->getRenderer();
    SDL_Surface* s = r.readPixels();
    r.popRenderTarget();
    begun_ = false;
    if (s) {
        if (snapshot_) snapshot_->updateSurface(s);
        else snapshot_ = Texture2D::createWithSurface(s, "<render texture>");
        syncSprite();
    }
}

void RenderTexture::syncSprite() {
    if (!snapshot_ || !sprite_) return;
    sprite_->setTexture(snapshot_.get());
    sprite_->setTextureRect(Rect(0, 0, float(w_), float(h_)));
}

void RenderTexture::renderNode(Node* node) {
    if (!node) return;
    begin();
    if (!begun_) return;
    node->visit(Director::getInstance()->getRenderer(), VisitState{});
    end();
}

SDL_Surface* RenderTexture::newSurface() {
    if (begun_) return Director::getInstance()->getRenderer().readPixels();
    if (snapshot_ && snapshot_->getSurface())
        return SDL_ConvertSurfaceFormat(snapshot_->getSurface(), SDL_PIXELFORMAT_RGBA32, 0);
    begin();
    if (!begun_) return nullptr;
    Renderer& r = Director::getInstance()->getRenderer();
    SDL_Surface* s = r.readPixels();
    r.popRenderTarget();
    begun_ = false;
    return s;
}

bool RenderTexture::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    SDL_Surface* s = newSurface();
    if (!s) return false;
    width = s->w;
    height = s->h;
    rgba.resize(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        std::memcpy(rgba.data() + size_t(y) * size_t(width) * 4, static_cast<uint8_t*>(s->pixels) + y * s->pitch,
                    size_t(width) * 4);
    SDL_FreeSurface(s);
    return true;
}

bool RenderTexture::saveToFile(const std::string& fileName, Format format) {
    SDL_Surface* s = newSurface();
    if (!s) {
        QE_LOGE("RenderTexture::saveToFile: nothing to save for %s", fileName.c_str());
        return false;
    }
    bool ok = Director::getInstance()->savePicture(s, fileName, format == Format::JPG);
    SDL_FreeSurface(s);
    return ok;
}

bool RenderTexture::saveToFile(const std::string& fileName, bool) {
    return saveToFile(fileName, Director::isJpegName(fileName) ? Format::JPG : Format::PNG);
}

}  // namespace qe
