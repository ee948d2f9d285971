#include "engine/platform/Renderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <set>

#include "engine/core/Log.h"
#include "engine/platform/Texture2D.h"

namespace qe {
namespace {
std::atomic<uint64_t> g_nextRendererId{1};

SDL_Color toSdl(const Color4B& c) { return SDL_Color{c.r, c.g, c.b, c.a}; }

SDL_BlendMode sdlBlend(BlendMode m) {
    switch (m) {
        case BlendMode::Additive: return SDL_BLENDMODE_ADD;
        case BlendMode::None: return SDL_BLENDMODE_NONE;
        default: return SDL_BLENDMODE_BLEND;
    }
}
}  // namespace

namespace {
// Textures ask whether the renderer that owns their SDL_Texture still exists before freeing it.
std::mutex& liveRenderersMutex() {
    static std::mutex m;
    return m;
}
std::set<uint64_t>& liveRenderers() {
    static std::set<uint64_t> s;
    return s;
}
}  // namespace
bool Renderer::isAlive(uint64_t id) {
    std::lock_guard<std::mutex> lock(liveRenderersMutex());
    return liveRenderers().count(id) != 0;
}

Renderer::Renderer(SDL_Renderer* sdl, bool owns) : sdl_(sdl), owns_(owns), id_(g_nextRendererId++) {
    {
        std::lock_guard<std::mutex> lock(liveRenderersMutex());
        liveRenderers().insert(id_);
    }
    if (sdl_) {
        SDL_GetRendererOutputSize(sdl_, &outputW_, &outputH_);
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    }
    targetW_ = outputW_;
    targetH_ = outputH_;
}

Renderer::~Renderer() {
    {
        std::lock_guard<std::mutex> lock(liveRenderersMutex());
        liveRenderers().erase(id_);
    }
    if (owns_ && sdl_) SDL_DestroyRenderer(sdl_);
}

void Renderer::setOutputSize(int w, int h) {
    outputW_ = w;
    outputH_ = h;
    if (!target_) {
        targetW_ = w;
        targetH_ = h;
    }
}

void Renderer::beginFrame(const AffineTransform& designToPixels, const Color4B& c) {
    while (!targetStack_.empty()) popRenderTarget();
    clips_.clear();
    SDL_SetRenderTarget(sdl_, nullptr);
    SDL_RenderSetClipRect(sdl_, nullptr);
    if (sdl_) SDL_GetRendererOutputSize(sdl_, &outputW_, &outputH_);
    targetW_ = outputW_;
    targetH_ = outputH_;
    view_ = designToPixels;
    drawCalls_ = 0;
    clear(c);
}

float Renderer::getPixelScale() const { return std::sqrt(std::fabs(view_.a * view_.d - view_.b * view_.c)); }

void Renderer::clear(const Color4B& c) {
    SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(sdl_);
}

SDL_Texture* Renderer::sdlTexture(Texture2D* tex, BlendMode blend) {
    if (!tex) return nullptr;
    SDL_Texture* t = tex->getSDLTexture(*this);
    if (t) SDL_SetTextureBlendMode(t, sdlBlend(blend));
    return t;
}

bool Renderer::fitsLimit(const SDL_FRect& dst) const {
    // The software renderer scales, turns and flips through a scratch picture as large as the
    // whole destination, clipped or not; a node scaled far beyond the target (a runaway scale, a
    // garbage layout) would ask for gigabytes. Nothing that large can be meant to be seen whole.
    const double limit = 16.0 * std::max(1, targetW_) * std::max(1, targetH_);
    return double(dst.w) * double(dst.h) <= limit;
}

bool Renderer::copyFits(const SDL_FRect& dst) {
    if (fitsLimit(dst)) return true;
    if (!warnedHugeCopy_) {
        warnedHugeCopy_ = true;
        QE_LOGW("Renderer: a %.0f x %.0f picture is not drawn (far larger than the target)", double(dst.w),
                double(dst.h));
    }
    return false;
}

bool Renderer::axisAlignedDst(AffineTransform& m, const Rect& local, SDL_FRect& dst, bool& fx, bool& fy) {
    const float mag = std::max({std::fabs(m.a), std::fabs(m.b), std::fabs(m.c), std::fabs(m.d)});
    const float eps = mag * 1e-5f;
    if (std::fabs(m.b) > eps || std::fabs(m.c) > eps) return false;
    m.b = m.c = 0.f;
    Vec2 p0 = m.apply(local.origin);
    Vec2 p1 = m.apply(Vec2{local.getMaxX(), local.getMaxY()});
    if (p1.x < p0.x) {
        std::swap(p0.x, p1.x);
        fx = !fx;
    }
    // Frame y grows downwards: a positive design height maps to p1.y < p0.y (not flipped).
    if (p1.y < p0.y) std::swap(p0.y, p1.y);
    else fy = !fy;
    dst = SDL_FRect{p0.x, p0.y, p1.x - p0.x, p1.y - p0.y};
    return true;
}

bool Renderer::outsideClip(const SDL_FRect& dst) const {
    const SDL_Rect c = currentClip();
    return dst.x >= float(c.x + c.w) || dst.y >= float(c.y + c.h) || dst.x + dst.w <= float(c.x) ||
           dst.y + dst.h <= float(c.y);
}

bool Renderer::covers(const Rect& local, const AffineTransform& toWorld) const {
    AffineTransform m = concat(toWorld, view_);
    SDL_FRect dst;
    bool fx = false, fy = false;
    if (!axisAlignedDst(m, local, dst, fx, fy) || dst.w <= 0 || dst.h <= 0 || !fitsLimit(dst)) return false;
    const SDL_Rect c = currentClip();
    if (c.w <= 0 || c.h <= 0) return false;
    // Both the exact edges and the whole pixels a software copy truncates them to must reach
    // past the clip on every side.
    const int ix = int(dst.x), iy = int(dst.y), iw = int(dst.w), ih = int(dst.h);
    return dst.x <= float(c.x) && dst.y <= float(c.y) && dst.x + dst.w >= float(c.x + c.w) &&
           dst.y + dst.h >= float(c.y + c.h) && ix <= c.x && iy <= c.y && ix + iw >= c.x + c.w && iy + ih >= c.y + c.h;
}

void Renderer::drawQuad(Texture2D* tex, const Rect& local, const Rect& texRect, const AffineTransform& toWorld,
                        const Color4B& color, bool flipX, bool flipY, BlendMode blend) {
    if (color.a == 0 && blend != BlendMode::None) return;
    AffineTransform m = concat(toWorld, view_);
    // An opaque picture drawn at full opacity needs no blending: a plain copy is far cheaper
    // for the software renderer (full-screen backgrounds).
    if (blend == BlendMode::Normal && tex && tex->isOpaque() && color.a == 255) blend = BlendMode::None;
    SDL_FRect dst;
    bool fx = flipX, fy = flipY;
    const bool aligned = axisAlignedDst(m, local, dst, fx, fy);
    // A quad wholly outside the clip changes no pixel: skip it before any texture work (long
    // lists scrolled through a clipping view hold many such rows).
    if (aligned && outsideClip(dst)) return;
    SDL_Texture* t = sdlTexture(tex, blend);
    if (tex && !t) return;
    ++drawCalls_;
    const float mag = std::max({std::fabs(m.a), std::fabs(m.b), std::fabs(m.c), std::fabs(m.d)});
    const float eps = mag * 1e-5f;
    // Rotations by multiples of 90 degrees go through plain copies: exact pixels, and SDL's own
    // rectangle detection in RenderGeometry mishandles those.
    if (!aligned && std::fabs(m.a) <= eps && std::fabs(m.d) <= eps && t) {
        Vec2 center = m.apply(Vec2(local.getMidX(), local.getMidY()));
        Vec2 ex = m.applyVector(Vec2(local.size.width, 0));
        Vec2 ey = m.applyVector(Vec2(0, local.size.height));
        float w = ex.length(), h = ey.length();
        if (w <= 0 || h <= 0) return;
        double angle = std::atan2(double(ex.y), double(ex.x)) * 180.0 / 3.141592653589793;
        double rad = angle * 3.141592653589793 / 180.0;
        // Texture "up" after rotating by `angle`; local up must point the same way.
        float upX = float(std::sin(rad)), upY = float(-std::cos(rad));
        bool turnedFy = flipY;
        if (ey.x * upX + ey.y * upY < 0) turnedFy = !turnedFy;
        SDL_FRect turned{center.x - w / 2.f, center.y - h / 2.f, w, h};
        SDL_Rect src{int(std::lround(texRect.origin.x)), int(std::lround(texRect.origin.y)),
                     int(std::lround(texRect.size.width)), int(std::lround(texRect.size.height))};
        SDL_SetTextureColorMod(t, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(t, color.a);
        int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (turnedFy ? SDL_FLIP_VERTICAL : 0);
        if (!copyFits(turned)) return;
        SDL_RenderCopyExF(sdl_, t, &src, &turned, angle, nullptr, SDL_RendererFlip(flip));
        return;
    }
    if (aligned) {
        // Axis-aligned: a plain (possibly flipped) copy, much cheaper for the software renderer.
        if (dst.w <= 0 || dst.h <= 0) return;
        if (!t) {
            SDL_SetRenderDrawBlendMode(sdl_, sdlBlend(blend));
            SDL_SetRenderDrawColor(sdl_, color.r, color.g, color.b, color.a);
            SDL_RenderFillRectF(sdl_, &dst);
            return;
        }
        SDL_SetTextureColorMod(t, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(t, color.a);
        SDL_Rect src{int(std::lround(texRect.origin.x)), int(std::lround(texRect.origin.y)),
                     int(std::lround(texRect.size.width)), int(std::lround(texRect.size.height))};
        int flip = (fx ? SDL_FLIP_HORIZONTAL : 0) | (fy ? SDL_FLIP_VERTICAL : 0);
        if (!copyFits(dst)) return;
        if (flip) SDL_RenderCopyExF(sdl_, t, &src, &dst, 0.0, nullptr, SDL_RendererFlip(flip));
        else SDL_RenderCopyF(sdl_, t, &src, &dst);
        return;
    }
    // General transform: two textured triangles.
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (tex) {
        float tw = float(tex->getPixelsWide()), th = float(tex->getPixelsHigh());
        u0 = texRect.origin.x / tw;
        u1 = texRect.getMaxX() / tw;
        v0 = texRect.origin.y / th;
        v1 = texRect.getMaxY() / th;
    }
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    Vec2 corners[4] = {{local.getMinX(), local.getMinY()},
                       {local.getMaxX(), local.getMinY()},
                       {local.getMaxX(), local.getMaxY()},
                       {local.getMinX(), local.getMaxY()}};
    // Texture rows run top-down while local y runs up: the bottom edge samples v1.
    float us[4] = {u0, u1, u1, u0};
    float vs[4] = {v1, v1, v0, v0};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 p = m.apply(corners[i]);
        v[i].position = SDL_FPoint{p.x, p.y};
        v[i].color = toSdl(color);
        v[i].tex_coord = SDL_FPoint{us[i], vs[i]};
    }
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    if (!t) SDL_SetRenderDrawBlendMode(sdl_, sdlBlend(blend));
    SDL_RenderGeometry(sdl_, t, v, 4, idx, 6);
}

void Renderer::drawTriangles(const std::vector<Vertex2D>& vertices, const std::vector<int>& indices,
                             const AffineTransform& toWorld, Texture2D* tex, BlendMode blend) {
    if (vertices.empty()) return;
    AffineTransform m = concat(toWorld, view_);
    SDL_Texture* t = sdlTexture(tex, blend);
    if (tex && !t) return;
    float tw = tex ? float(tex->getPixelsWide()) : 1.f, th = tex ? float(tex->getPixelsHigh()) : 1.f;
    scratch_.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        Vec2 p = m.apply(vertices[i].pos);
        scratch_[i].position = SDL_FPoint{p.x, p.y};
        scratch_[i].color = toSdl(vertices[i].color);
        scratch_[i].tex_coord = SDL_FPoint{vertices[i].uv.x / tw, vertices[i].uv.y / th};
    }
    if (!t) SDL_SetRenderDrawBlendMode(sdl_, sdlBlend(blend));
    ++drawCalls_;
    SDL_RenderGeometry(sdl_, t, scratch_.data(), int(scratch_.size()), indices.empty() ? nullptr : indices.data(),
                       int(indices.size()));
}

void Renderer::copyPixels(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst) {
    ++drawCalls_;
    SDL_RenderCopyF(sdl_, tex, src, &dst);
}

SDL_Rect Renderer::currentClip() const {
    if (clips_.empty()) return SDL_Rect{0, 0, targetW_, targetH_};
    return clips_.back();
}

void Renderer::applyClip() {
    if (clips_.empty()) SDL_RenderSetClipRect(sdl_, nullptr);
    else SDL_RenderSetClipRect(sdl_, &clips_.back());
}

void Renderer::pushClipPixels(const SDL_Rect& r) {
    SDL_Rect cur = currentClip();
    SDL_Rect out;
    if (!SDL_IntersectRect(&cur, &r, &out)) out = SDL_Rect{cur.x, cur.y, 0, 0};
    clips_.push_back(out);
    if (out.w == 0 || out.h == 0) {
        // SDL treats an empty clip rect as "no clip": clip to a single offscreen pixel instead.
        SDL_Rect none{-1, -1, 1, 1};
        SDL_RenderSetClipRect(sdl_, &none);
        clips_.back() = SDL_Rect{0, 0, 0, 0};
        return;
    }
    applyClip();
}

void Renderer::pushClipRect(const Rect& world) {
    Rect px = view_.apply(world);
    int x0 = int(std::floor(px.getMinX() + 0.5f)), y0 = int(std::floor(px.getMinY() + 0.5f));
    int x1 = int(std::floor(px.getMaxX() + 0.5f)), y1 = int(std::floor(px.getMaxY() + 0.5f));
    pushClipPixels(SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
}

void Renderer::popClipRect() {
    if (!clips_.empty()) clips_.pop_back();
    if (!clips_.empty() && (clips_.back().w == 0 || clips_.back().h == 0)) {
        SDL_Rect none{-1, -1, 1, 1};
        SDL_RenderSetClipRect(sdl_, &none);
        return;
    }
    applyClip();
}

void Renderer::pushRenderTarget(SDL_Texture* target, int w, int h, const AffineTransform& designToPixels) {
    targetStack_.push_back(TargetState{target_, targetW_, targetH_, view_, clips_});
    target_ = target;
    targetW_ = w;
    targetH_ = h;
    view_ = designToPixels;
    clips_.clear();
    if (SDL_SetRenderTarget(sdl_, target) != 0) QE_LOGE("Renderer: cannot set target: %s", SDL_GetError());
    SDL_RenderSetClipRect(sdl_, nullptr);
}

void Renderer::popRenderTarget() {
    if (targetStack_.empty()) return;
    TargetState s = targetStack_.back();
    targetStack_.pop_back();
    target_ = s.target;
    targetW_ = s.w;
    targetH_ = s.h;
    view_ = s.view;
    clips_ = s.clips;
    SDL_SetRenderTarget(sdl_, target_);
    applyClip();
}

SDL_Surface* Renderer::readPixels(const SDL_Rect* area) {
    SDL_Rect r = area ? *area : SDL_Rect{0, 0, targetW_, targetH_};
    if (r.w <= 0 || r.h <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, r.w, r.h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    // Reading must ignore the clip rect.
    SDL_Rect saved;
    bool clipped = SDL_RenderIsClipEnabled(sdl_);
    SDL_RenderGetClipRect(sdl_, &saved);
    SDL_RenderSetClipRect(sdl_, nullptr);
    int rc = SDL_RenderReadPixels(sdl_, &r, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch);
    if (clipped) SDL_RenderSetClipRect(sdl_, &saved);
    if (rc != 0) {
        QE_LOGE("Renderer: cannot read pixels: %s", SDL_GetError());
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

}  // namespace qe
