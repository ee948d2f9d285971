#include "engine/scene/ClippingNode.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/platform/Renderer.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Layer.h"

namespace qe {

ClippingNode* ClippingNode::create() { return createAutoreleased<ClippingNode>(); }

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* c = new ClippingNode();
    if (c->init(stencil)) {
        c->autorelease();
        return c;
    }
    delete c;
    return nullptr;
}

bool ClippingNode::init() { return init(nullptr); }

bool ClippingNode::init(Node* stencil) {
    setStencil(stencil);
    return true;
}

ClippingNode::~ClippingNode() {
    releaseTargets();
    if (stencil_) {
        if (stencil_->isRunning()) stencil_->onExit();
        stencil_->release();
    }
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == stencil_) return;
    if (stencil) stencil->retain();
    if (stencil_) {
        if (stencil_->isRunning()) stencil_->onExit();
        stencil_->release();
    }
    stencil_ = stencil;
    if (stencil_ && running_) stencil_->onEnter();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_ && !stencil_->isRunning()) stencil_->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (stencil_) stencil_->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    if (stencil_) stencil_->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
    Node::onExit();
}

bool ClippingNode::stencilRect(const VisitState& self, Rect& world) const {
    if (!stencil_ || !stencil_->getChildren().empty()) return false;
    Rect local;
    if (auto* d = dynamic_cast<DrawNode*>(stencil_)) {
        if (!d->getSingleRect(local)) return false;
    } else if (dynamic_cast<LayerColor*>(stencil_)) {
        local = Rect(Vec2::ZERO, stencil_->getContentSize());
    } else {
        return false;
    }
    AffineTransform t = concat(stencil_->getNodeToParentTransform(), self.toWorld);
    if (!t.isAxisAligned()) return false;
    world = t.apply(local);
    return true;
}

void ClippingNode::visit(Renderer& renderer, const VisitState& parent) {
    if (!isVisible()) return;
    VisitState self = makeSelfState(parent);
    if (!stencil_ || !stencil_->isVisible()) {
        // Nothing is drawn by the stencil: all shows when inverted, nothing otherwise.
        if (inverted_) visitChildren(renderer, self, true);
        return;
    }
    Rect r;
    if (stencilRect(self, r)) {
        if (!inverted_) {
            renderer.pushClipRect(r);
            visitChildren(renderer, self, true);
            renderer.popClipRect();
            return;
        }
        // Inverted rectangle: the four bands around it, each its own clip.
        Rect target = renderer.getViewTransform().inverted().apply(
            Rect(0, 0, float(renderer.getTargetWidth()), float(renderer.getTargetHeight())));
        const float x0 = target.getMinX() - 1, x1 = target.getMaxX() + 1;
        const float y0 = target.getMinY() - 1, y1 = target.getMaxY() + 1;
        Rect bands[4] = {
            Rect(x0, y0, x1 - x0, std::max(0.f, r.getMinY() - y0)),                          // below
            Rect(x0, r.getMaxY(), x1 - x0, std::max(0.f, y1 - r.getMaxY())),                 // above
            Rect(x0, r.getMinY(), std::max(0.f, r.getMinX() - x0), r.size.height),           // left
            Rect(r.getMaxX(), r.getMinY(), std::max(0.f, x1 - r.getMaxX()), r.size.height),  // right
        };
        for (const Rect& b : bands) {
            if (b.size.width <= 0 || b.size.height <= 0) continue;
            renderer.pushClipRect(b);
            visitChildren(renderer, self, true);
            renderer.popClipRect();
        }
        return;
    }
    visitMasked(renderer, self);
}

void ClippingNode::releaseTargets() {
    if (Renderer::isAlive(targetRenderer_)) {
        for (SDL_Texture* t : {content_, mask_, output_})
            if (t) SDL_DestroyTexture(t);
    }
    content_ = mask_ = output_ = nullptr;
    targetW_ = targetH_ = 0;
}

bool ClippingNode::ensureTargets(Renderer& renderer, int w, int h) {
    if (content_ && mask_ && output_ && targetW_ == w && targetH_ == h && targetRenderer_ == renderer.getId())
        return true;
    releaseTargets();
    SDL_Renderer* sdl = renderer.getSDLRenderer();
    targetRenderer_ = renderer.getId();
    content_ = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    mask_ = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    output_ = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!content_ || !mask_ || !output_) {
        QE_LOGE("ClippingNode: no render target (%s); drawing unclipped", SDL_GetError());
        releaseTargets();
        return false;
    }
    targetW_ = w;
    targetH_ = h;
    SDL_SetTextureBlendMode(output_, SDL_BLENDMODE_BLEND);
    return true;
}

void ClippingNode::visitMasked(Renderer& renderer, const VisitState& self) {
    SDL_Renderer* sdl = renderer.getSDLRenderer();
    const int w = renderer.getTargetWidth(), h = renderer.getTargetHeight();
    if (!sdl || w <= 0 || h <= 0) return;
    const AffineTransform view = renderer.getViewTransform();
    if (!ensureTargets(renderer, w, h)) {
        visitChildren(renderer, self, true);
        return;
    }
    SDL_Texture* content = content_;
    SDL_Texture* mask = mask_;
    const SDL_Rect clip = renderer.currentClip();

    renderer.pushRenderTarget(content, w, h, view);
    renderer.clear(Color4B(0, 0, 0, 0));
    visitChildren(renderer, self, true);
    SDL_Surface* cs = renderer.readPixels(&clip);
    renderer.popRenderTarget();

    renderer.pushRenderTarget(mask, w, h, view);
    renderer.clear(Color4B(0, 0, 0, 0));
    VisitState stencilParent = self;
    stencilParent.parentOpacity = 255;
    stencilParent.parentColor = Color3B::WHITE;
    stencil_->visit(renderer, stencilParent);
    SDL_Surface* ms = renderer.readPixels(&clip);
    renderer.popRenderTarget();

    if (cs && ms) {
        const int threshold = int(std::clamp(alphaThreshold_, 0.f, 1.f) * 255.f);
        for (int y = 0; y < cs->h; ++y) {
            auto* c = static_cast<uint8_t*>(cs->pixels) + y * cs->pitch;
            auto* m = static_cast<uint8_t*>(ms->pixels) + y * ms->pitch;
            for (int x = 0; x < cs->w; ++x, c += 4, m += 4) {
                bool drawn = threshold >= 255 ? m[3] >= 255 : m[3] > threshold;
                if (drawn == inverted_ || c[3] == 0) {
                    c[0] = c[1] = c[2] = c[3] = 0;
                    continue;
                }
                // Drawing into a clear target left the colour multiplied by alpha: undo it.
                if (c[3] < 255) {
                    for (int k = 0; k < 3; ++k) c[k] = uint8_t(std::min(255, c[k] * 255 / c[3]));
                }
            }
        }
        SDL_Rect part{0, 0, cs->w, cs->h};
        if (SDL_UpdateTexture(output_, &part, cs->pixels, cs->pitch) == 0)
            renderer.copyPixels(output_, &part, SDL_FRect{float(clip.x), float(clip.y), float(cs->w), float(cs->h)});
    }
    if (cs) SDL_FreeSurface(cs);
    if (ms) SDL_FreeSurface(ms);
}

}  // namespace qe
