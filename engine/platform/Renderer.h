#pragma once
// Immediate-mode drawing over an SDL_Renderer: textured/coloured quads and triangles placed by
// an affine transform, clip rectangles and render targets. Nodes draw in design coordinates;
// the current view transform maps them to the pixels of the current target.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/platform/BlendMode.h"

namespace qe {

class Texture2D;

struct Vertex2D {
    Vec2 pos;  // local coordinates
    Color4B color;
    Vec2 uv;  // texture pixel coordinates (ignored without a texture)
};

class Renderer {
public:
    // Wraps `sdl`; destroys it on destruction when `owns`.
    Renderer(SDL_Renderer* sdl, bool owns);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* getSDLRenderer() const { return sdl_; }
    // Distinguishes renderers so textures know when to upload again.
    uint64_t getId() const { return id_; }
    // Whether the renderer with this id still exists (its SDL textures may be freed).
    static bool isAlive(uint64_t id);

    // Starts drawing into the default target with `designToPixels` as the view transform.
    void beginFrame(const AffineTransform& designToPixels, const Color4B& clear);
    void setViewTransform(const AffineTransform& t) { view_ = t; }
    const AffineTransform& getViewTransform() const { return view_; }
    // Pixels per design unit of the current view (for glyph rendering at device scale).
    float getPixelScale() const;
    void clear(const Color4B& c);

    // A quad covering `local` (node space) showing `texRect` (texture pixels, y down) of `tex`
    // (null: solid colour). `color` modulates the texture.
    void drawQuad(Texture2D* tex, const Rect& local, const Rect& texRect, const AffineTransform& toWorld,
                  const Color4B& color, bool flipX = false, bool flipY = false, BlendMode blend = BlendMode::Normal);
    // Whether drawQuad(local, toWorld) would replace every pixel of the current clip (or target)
    // when the picture is opaque: what it hides then need not be drawn at all.
    bool covers(const Rect& local, const AffineTransform& toWorld) const;
    // Triangles in node space; `indices` may be empty (then every three vertices form one).
    void drawTriangles(const std::vector<Vertex2D>& vertices, const std::vector<int>& indices,
                       const AffineTransform& toWorld, Texture2D* tex = nullptr, BlendMode blend = BlendMode::Normal);
    // A raw target-pixel copy (used by masking and render textures).
    void copyPixels(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst);

    // Clip to a rectangle given in world (design) space, intersected with the current clip.
    void pushClipRect(const Rect& world);
    // Clip to a rectangle in target pixels.
    void pushClipPixels(const SDL_Rect& pixels);
    void popClipRect();
    bool hasClip() const { return !clips_.empty(); }
    SDL_Rect currentClip() const;

    // Redirects drawing into `target` (an SDL_TEXTUREACCESS_TARGET texture of w x h pixels).
    void pushRenderTarget(SDL_Texture* target, int w, int h, const AffineTransform& designToPixels);
    void popRenderTarget();
    int getTargetWidth() const { return targetW_; }
    int getTargetHeight() const { return targetH_; }
    SDL_Texture* getCurrentTarget() const { return target_; }

    // Reads the current target (whole, or `area`) into a new RGBA32 surface; null on failure.
    SDL_Surface* readPixels(const SDL_Rect* area = nullptr);

    // The size of the default target (window drawable or off-screen surface).
    void setOutputSize(int w, int h);
    int getOutputWidth() const { return outputW_; }
    int getOutputHeight() const { return outputH_; }

    // Counters for the last frame (tests and benchmarks).
    unsigned getDrawCalls() const { return drawCalls_; }

private:
    void applyClip();
    SDL_Texture* sdlTexture(Texture2D* tex, BlendMode blend);

    struct TargetState {
        SDL_Texture* target;
        int w, h;
        AffineTransform view;
        std::vector<SDL_Rect> clips;
    };

    SDL_Renderer* sdl_ = nullptr;
    bool owns_ = false;
    uint64_t id_ = 0;
    AffineTransform view_;
    std::vector<SDL_Rect> clips_;
    std::vector<TargetState> targetStack_;
    SDL_Texture* target_ = nullptr;
    int targetW_ = 0, targetH_ = 0;
    bool warnedHugeCopy_ = false;
    bool copyFits(const SDL_FRect& dst);
    bool fitsLimit(const SDL_FRect& dst) const;
    // The destination of an axis-aligned quad, target pixels; false when `m` turns or shears.
    static bool axisAlignedDst(AffineTransform& m, const Rect& local, SDL_FRect& dst, bool& fx, bool& fy);
    bool outsideClip(const SDL_FRect& dst) const;
    int outputW_ = 0, outputH_ = 0;
    unsigned drawCalls_ = 0;
    std::vector<SDL_Vertex> scratch_;
};

}  // namespace qe
