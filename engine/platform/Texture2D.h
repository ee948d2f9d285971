#pragma once
// A picture: decoded pixels kept on the CPU side (an RGBA SDL_Surface) and uploaded lazily to
// whichever renderer draws it. Sizes are in pixels, which equal design units.
#include <SDL.h>

#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace qe {

class Renderer;

class Texture2D : public Ref {
public:
    // Takes ownership of `surface` (converted to RGBA32 when needed).
    static Texture2D* createWithSurface(SDL_Surface* surface, const std::string& path = "");
    // Decodes an encoded picture (PNG, JPEG, BMP, GIF, WebP); null when the bytes are not one.
    static Texture2D* createWithData(const void* data, size_t size, const std::string& path = "");
    // The visible stand-in for a missing picture: a magenta/black checker.
    static Texture2D* createPlaceholder(int width = 64, int height = 64);
    bool initWithSurface(SDL_Surface* surface, const std::string& path);
    ~Texture2D() override;

    int getPixelsWide() const { return w_; }
    int getPixelsHigh() const { return h_; }
    Size getContentSize() const { return Size(float(w_), float(h_)); }
    const std::string& getPath() const { return path_; }
    bool isPlaceholder() const { return placeholder_; }
    // True when every pixel is fully opaque (drawn without blending when not faded).
    bool isOpaque() const { return opaque_; }
    // True when a copy of `texRect` (pixels) gives opaque pixels all over its destination: the
    // texture is opaque and the rectangle lies inside it (a copy crops what lies outside).
    bool isOpaqueIn(const Rect& texRect) const {
        return opaque_ && texRect.origin.x >= 0 && texRect.origin.y >= 0 && texRect.getMaxX() <= float(w_) &&
               texRect.getMaxY() <= float(h_) && texRect.size.width > 0 && texRect.size.height > 0;
    }

    SDL_Surface* getSurface() const { return surface_; }
    // The uploaded texture for `renderer` (uploaded on first use). Null on failure.
    SDL_Texture* getSDLTexture(Renderer& renderer);
    // Smooth (default) or nearest-neighbour sampling.
    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    // Replaces the pixels (e.g. a label re-rendered); takes ownership of `surface`.
    void updateSurface(SDL_Surface* surface);

    // Decodes to an RGBA32 surface without touching any renderer (safe on worker threads).
    static SDL_Surface* decodeToSurface(const void* data, size_t size);

private:
    friend class TextureCache;
    SDL_Surface* surface_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    uint64_t rendererId_ = 0;
    int w_ = 0, h_ = 0;
    std::string path_;
    bool placeholder_ = false;
    bool smooth_ = true;
    bool opaque_ = false;
};

// Saves a surface as PNG or JPEG (chosen by `jpeg`). False on failure (logged).
bool saveSurface(SDL_Surface* surface, const std::string& path, bool jpeg, int jpegQuality = 90);

}  // namespace qe
