#include "engine/backend/sdl/SdlBackend.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/platform/Renderer.h"
#include "engine/platform/View.h"

namespace qe {

SdlBackend::SdlBackend() = default;

SdlBackend::~SdlBackend() { shutdown(); }

bool SdlBackend::start(const BackendConfig& config) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        QE_LOGE("sdl: cannot start video: %s", SDL_GetError());
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    const int w = config.windowWidth > 0 ? config.windowWidth : 450;
    const int h = config.windowHeight > 0 ? config.windowHeight : 800;
    window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    if (!window_) {
        QE_LOGE("sdl: cannot create the window: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    Uint32 flags =
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* sdl = SDL_CreateRenderer(window_, -1, flags);
    if (!sdl) {
        QE_LOGW("sdl: no accelerated renderer (%s); using software", SDL_GetError());
        sdl = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!sdl) {
        QE_LOGE("sdl: cannot create a renderer: %s", SDL_GetError());
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    SDL_RendererInfo info;
    vsync_ = SDL_GetRendererInfo(sdl, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
    renderer_ = std::make_unique<Renderer>(sdl, true);
    updateFrameSize();
    SDL_StopTextInput();
    lastCounter_ = frameStart_ = SDL_GetPerformanceCounter();
    QE_LOGI("sdl: window %dx%d, %dx%d pixels, renderer %s%s", windowW_, windowH_, pixelW_, pixelH_, info.name,
            vsync_ ? ", vsync" : "");
    return true;
}

void SdlBackend::shutdown() {
    renderer_.reset();
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

void SdlBackend::updateFrameSize() {
    SDL_GetWindowSize(window_, &windowW_, &windowH_);
    SDL_GetRendererOutputSize(renderer_->getSDLRenderer(), &pixelW_, &pixelH_);
    renderer_->setOutputSize(pixelW_, pixelH_);
    Director::getInstance()->getView()->setFrameSize(float(pixelW_), float(pixelH_));
}

// A window the player reshapes keeps the picture's proportions: whatever policy the game chose
// for the starting shape, a resized window shows the whole design area with bars.
void SdlBackend::onResized() {
    View* view = Director::getInstance()->getView();
    if (view && view->getResolutionPolicy() != ResolutionPolicy::SHOW_ALL) {
        Size design = view->getDesignResolutionSize();
        view->setDesignResolutionSize(design.width, design.height, ResolutionPolicy::SHOW_ALL);
    }
    updateFrameSize();
}

Vec2 SdlBackend::toDesign(int x, int y) const {
    // Window coordinates are in screen points; the frame is in drawable pixels.
    float sx = windowW_ > 0 ? float(pixelW_) / float(windowW_) : 1.f;
    float sy = windowH_ > 0 ? float(pixelH_) / float(windowH_) : 1.f;
    return Director::getInstance()->getView()->convertFramePointToDesign(Vec2(float(x) * sx, float(y) * sy));
}

int SdlBackend::mapKey(int k) {
    using K = EventKeyboard::KeyCode;
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return int(K::KEY_ESCAPE);
        case SDLK_BACKSPACE: return int(K::KEY_BACKSPACE);
        case SDLK_TAB: return int(K::KEY_TAB);
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return int(K::KEY_ENTER);
        case SDLK_SPACE: return int(K::KEY_SPACE);
        case SDLK_DELETE: return int(K::KEY_DELETE);
        case SDLK_LEFT: return int(K::KEY_LEFT_ARROW);
        case SDLK_RIGHT: return int(K::KEY_RIGHT_ARROW);
        case SDLK_UP: return int(K::KEY_UP_ARROW);
        case SDLK_DOWN: return int(K::KEY_DOWN_ARROW);
        case SDLK_HOME: return int(K::KEY_HOME);
        case SDLK_END: return int(K::KEY_END);
        case SDLK_MENU: return int(K::KEY_MENU);
        case SDLK_PAUSE: return int(K::KEY_PAUSE);
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return int(K::KEY_SHIFT);
        case SDLK_LCTRL:
        case SDLK_RCTRL: return int(K::KEY_CTRL);
        case SDLK_LALT:
        case SDLK_RALT: return int(K::KEY_ALT);
        default: break;
    }
    if (k >= SDLK_F1 && k <= SDLK_F12) return int(K::KEY_F1) + (k - SDLK_F1);
    if (k >= SDLK_0 && k <= SDLK_9) return int(K::KEY_0) + (k - SDLK_0);
    if (k >= SDLK_a && k <= SDLK_z) return int(K::KEY_A) + (k - SDLK_a);
    return 0;
}

bool SdlBackend::pumpEvents() {
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    Application* app = Application::getInstance();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: return false;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) onResized();
                else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && app) app->enterBackground();
                else if (e.window.event == SDL_WINDOWEVENT_RESTORED && app) app->enterForeground();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                if (app) app->enterBackground();
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                if (app) app->enterForeground();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                    mouseDown_ = true;
                    d->dispatchTouch(TouchPhase::Began, 0, toDesign(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID)
                    d->dispatchTouch(TouchPhase::Moved, 0, toDesign(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                    mouseDown_ = false;
                    d->dispatchTouch(TouchPhase::Ended, 0, toDesign(e.button.x, e.button.y));
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                Vec2 px(e.tfinger.x * float(pixelW_), e.tfinger.y * float(pixelH_));
                Vec2 p = Director::getInstance()->getView()->convertFramePointToDesign(px);
                TouchPhase ph = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                         : TouchPhase::Moved;
                // Finger ids are offset so they never collide with the mouse's touch 0.
                d->dispatchTouch(ph, 1 + int(e.tfinger.fingerId & 0xffff), p);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (e.key.repeat) break;
                int code = mapKey(e.key.keysym.sym);
                if (code) d->dispatchKey(code, e.type == SDL_KEYDOWN);
                break;
            }
            case SDL_TEXTINPUT: d->dispatchTextInput(e.text.text); break;
            default: break;
        }
    }
    return true;
}

void SdlBackend::present() {
    if (renderer_) SDL_RenderPresent(renderer_->getSDLRenderer());
    presented_ = true;
}

float SdlBackend::nextFrameDelta(float interval) {
    uint64_t now = SDL_GetPerformanceCounter();
    double dt = double(now - lastCounter_) / double(SDL_GetPerformanceFrequency());
    lastCounter_ = now;
    frameStart_ = now;
    // A long stall (window dragged, debugger) must not make everything jump.
    if (dt <= 0 || dt > 0.25) dt = interval;
    return float(dt);
}

void SdlBackend::waitForNextFrame(float interval) {
    const bool swapped = presented_;
    presented_ = false;
    double spent = double(SDL_GetPerformanceCounter() - frameStart_) / double(SDL_GetPerformanceFrequency());
    double left = double(interval) - spent;
    // With vsync the swap normally waited already; sleep only when it plainly did not (some
    // drivers ignore the swap interval) or when nothing was presented (animation stopped).
    if (vsync_ && swapped && left < 0.004) return;
    if (left > 0.0005) SDL_Delay(Uint32(left * 1000.0));
}

void SdlBackend::setClipboardText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) QE_LOGW("clipboard: %s", SDL_GetError());
}

void SdlBackend::setTextInputActive(bool on) {
    if (on) SDL_StartTextInput();
    else SDL_StopTextInput();
}

}  // namespace qe
