#include "engine/platform/Texture2D.h"

#include <SDL_image.h>

#include <cstring>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PictureSize.h"
#include "engine/platform/Renderer.h"

namespace qe {

namespace {
bool allOpaque(SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x)
            if (row[x * 4 + 3] != 255) return false;
    }
    return true;
}

SDL_Surface* toRgba(SDL_Surface* s) {
    if (!s) return nullptr;
    if (s->format->format == SDL_PIXELFORMAT_RGBA32) return s;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return c;
}
}  // namespace

SDL_Surface* Texture2D::decodeToSurface(const void* data, size_t size) {
    if (!data || size == 0 || size > size_t(INT32_MAX)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    if (!rw) return nullptr;
    // Only the raster formats the game ships; the other decoders (SVG, XPM, XCF, ...) are not
    // worth exposing to arbitrary bytes.
    const char* type = IMG_isPNG(rw)    ? "PNG"
                       : IMG_isJPG(rw)  ? "JPG"
                       : IMG_isBMP(rw)  ? "BMP"
                       : IMG_isGIF(rw)  ? "GIF"
                       : IMG_isWEBP(rw) ? "WEBP"
                                        : nullptr;
    if (!type) {
        SDL_RWclose(rw);
        SDL_SetError("not a PNG, JPEG, BMP, GIF or WebP picture");
        return nullptr;
    }
    // A decoder allocates what the header announces: refuse a picture too large to draw before
    // it does. PNG, BMP and GIF always say; a JPEG or WebP whose size is not found is left to its
    // decoder.
    PictureSize announced;
    const bool known = readPictureSize(static_cast<const uint8_t*>(data), size, announced);
    const bool sizeAlwaysKnown = std::strcmp(type, "JPG") != 0 && std::strcmp(type, "WEBP") != 0;
    if ((known || sizeAlwaysKnown) && !pictureSizeAllowed(announced)) {
        SDL_RWclose(rw);
        SDL_SetError("a %s picture of %lld x %lld is refused (at most %lld pixels, %lld a side)", type,
                     static_cast<long long>(announced.width), static_cast<long long>(announced.height),
                     static_cast<long long>(kMaxPicturePixels), static_cast<long long>(kMaxPictureSide));
        return nullptr;
    }
    SDL_Surface* s = IMG_LoadTyped_RW(rw, 1, type);
    return toRgba(s);
}

Texture2D* Texture2D::createWithSurface(SDL_Surface* surface, const std::string& path) {
    auto* t = new Texture2D();
    if (t->initWithSurface(surface, path)) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

Texture2D* Texture2D::createWithData(const void* data, size_t size, const std::string& path) {
    SDL_Surface* s = decodeToSurface(data, size);
    if (!s) return nullptr;
    return createWithSurface(s, path);
}

Texture2D* Texture2D::createPlaceholder(int width, int height) {
    if (width <= 0) width = 64;
    if (height <= 0) height = 64;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    auto* px = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = px + y * s->pitch + x * 4;
            bool magenta = ((x / 8) + (y / 8)) % 2 == 0;
            p[0] = magenta ? 255 : 0;
            p[1] = 0;
            p[2] = magenta ? 255 : 0;
            p[3] = 255;
        }
    Texture2D* t = createWithSurface(s, "<placeholder>");
    if (t) t->placeholder_ = true;
    return t;
}

bool Texture2D::initWithSurface(SDL_Surface* surface, const std::string& path) {
    surface = toRgba(surface);
    if (!surface) return false;
    surface_ = surface;
    w_ = surface->w;
    h_ = surface->h;
    path_ = path;
    opaque_ = allOpaque(surface);
    return true;
}

Texture2D::~Texture2D() {
    if (texture_ && Renderer::isAlive(rendererId_)) SDL_DestroyTexture(texture_);
    if (surface_) SDL_FreeSurface(surface_);
}

SDL_Texture* Texture2D::getSDLTexture(Renderer& renderer) {
    if (texture_ && rendererId_ == renderer.getId()) return texture_;
    if (texture_ && Renderer::isAlive(rendererId_)) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    if (!surface_) return nullptr;
    texture_ = SDL_CreateTextureFromSurface(renderer.getSDLRenderer(), surface_);
    if (!texture_) {
        QE_LOGE("Texture2D: upload failed for %s: %s", path_.c_str(), SDL_GetError());
        return nullptr;
    }
    rendererId_ = renderer.getId();
    SDL_SetTextureScaleMode(texture_, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    return texture_;
}

void Texture2D::setAntiAliasTexParameters() {
    smooth_ = true;
    if (texture_) SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
}

void Texture2D::setAliasTexParameters() {
    smooth_ = false;
    if (texture_) SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
}

void Texture2D::updateSurface(SDL_Surface* surface) {
    surface = toRgba(surface);
    if (!surface) return;
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = surface;
    w_ = surface->w;
    h_ = surface->h;
    opaque_ = allOpaque(surface);
    if (texture_ && Renderer::isAlive(rendererId_)) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    rendererId_ = 0;
}

namespace {

// An SDL stream into a growing buffer: the picture is encoded in memory first, so that a write
// to the disk that fails (full, read-only) is seen, instead of a short or empty file.
struct MemoryOut {
    std::vector<uint8_t> bytes;
    size_t at = 0;
};

SDL_RWops* memoryStream(MemoryOut& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops* ctx) -> Sint64 {
        return Sint64(static_cast<MemoryOut*>(ctx->hidden.unknown.data1)->bytes.size());
    };
    rw->seek = [](SDL_RWops* ctx, Sint64 offset, int whence) -> Sint64 {
        auto* m = static_cast<MemoryOut*>(ctx->hidden.unknown.data1);
        Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? Sint64(m->at) : Sint64(m->bytes.size());
        if (base + offset < 0) return -1;
        m->at = size_t(base + offset);
        return Sint64(m->at);
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* ctx, const void* data, size_t size, size_t num) -> size_t {
        auto* m = static_cast<MemoryOut*>(ctx->hidden.unknown.data1);
        const size_t n = size * num;
        if (m->bytes.size() < m->at + n) m->bytes.resize(m->at + n);
        std::memcpy(m->bytes.data() + m->at, data, n);
        m->at += n;
        return num;
    };
    rw->close = [](SDL_RWops* ctx) -> int {
        SDL_FreeRW(ctx);
        return 0;
    };
    return rw;
}

}  // namespace

bool saveSurface(SDL_Surface* surface, const std::string& path, bool jpeg, int quality) {
    if (!surface) return false;
    auto slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0) FileUtils::makeDirectories(path.substr(0, slash));
    MemoryOut encoded;
    SDL_RWops* rw = memoryStream(encoded);
    int rc = !rw ? -1 : jpeg ? IMG_SaveJPG_RW(surface, rw, 1, quality) : IMG_SavePNG_RW(surface, rw, 1);
    if (rc != 0 || encoded.bytes.empty()) {
        QE_LOGE("saveSurface: cannot encode %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    std::string why;
    if (!FileUtils::writeWholeFile(path, encoded.bytes.data(), encoded.bytes.size(), why)) {
        QE_LOGE("saveSurface: cannot write %s: %s", path.c_str(), why.c_str());
        return false;
    }
    return true;
}

}  // namespace qe
