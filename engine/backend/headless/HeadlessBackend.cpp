#include "engine/backend/headless/HeadlessBackend.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/Renderer.h"
#include "engine/platform/View.h"

namespace qe {

HeadlessBackend::HeadlessBackend() = default;

HeadlessBackend::~HeadlessBackend() { shutdown(); }

bool HeadlessBackend::start(const BackendConfig& config) {
    shutdown();
    const int w = config.frameWidth > 0 ? config.frameWidth : 720;
    const int h = config.frameHeight > 0 ? config.frameHeight : 1280;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) {
        QE_LOGE("headless: cannot create a %dx%d surface: %s", w, h, SDL_GetError());
        return false;
    }
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface_);
    if (!sdl) {
        QE_LOGE("headless: cannot create the software renderer: %s", SDL_GetError());
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
        return false;
    }
    renderer_ = std::make_unique<Renderer>(sdl, true);
    renderer_->setOutputSize(w, h);
    Director::getInstance()->getView()->setFrameSize(float(w), float(h));
    quit_ = false;
    return true;
}

void HeadlessBackend::shutdown() {
    renderer_.reset();
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
}

}  // namespace qe
