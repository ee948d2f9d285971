#pragma once
// A desktop window: SDL2 window + accelerated renderer (software fallback), high-DPI aware,
// vsync or timed 60 fps pacing, the left mouse button as touch 0, the keyboard (Escape and
// Backspace are the back keys 6 and 7), text input for text fields, minimise/restore as
// background/foreground.
#include <cstdint>
#include <memory>

#include "engine/platform/Backend.h"

struct SDL_Window;

namespace qe {

class SdlBackend : public Backend {
public:
    SdlBackend();
    ~SdlBackend() override;

    bool start(const BackendConfig& config) override;
    void shutdown() override;
    bool pumpEvents() override;
    Renderer* getRenderer() override { return renderer_.get(); }
    bool wantsPicture() const override { return true; }
    void present() override;
    float nextFrameDelta(float interval) override;
    void waitForNextFrame(float interval) override;
    void setTextInputActive(bool on) override;
    void setClipboardText(const std::string& text) override;
    bool isHeadless() const override { return false; }
    std::string name() const override { return "sdl"; }

    // SDL key code -> engine key code (0 when the key has none).
    static int mapKey(int sdlKey);
    SDL_Window* window() const { return window_; }

private:
    void updateFrameSize();
    void onResized();
    Vec2 toDesign(int windowX, int windowY) const;

    SDL_Window* window_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    bool vsync_ = false;
    bool mouseDown_ = false;
    bool presented_ = false;
    uint64_t lastCounter_ = 0;
    uint64_t frameStart_ = 0;
    int windowW_ = 0, windowH_ = 0, pixelW_ = 0, pixelH_ = 0;
};

}  // namespace qe
