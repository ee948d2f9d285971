#pragma once
// No display: an off-screen RGBA surface drawn by SDL's software renderer, a fixed frame step,
// and input only from whoever calls the event dispatcher (the test driver). Frames are not drawn
// unless asked for (setDrawEveryFrame, or Director::captureScreen draws on demand).
#include <memory>

#include "engine/platform/Backend.h"

struct SDL_Surface;

namespace qe {

class HeadlessBackend : public Backend {
public:
    HeadlessBackend();
    ~HeadlessBackend() override;

    bool start(const BackendConfig& config) override;
    void shutdown() override;
    bool pumpEvents() override { return !quit_; }
    Renderer* getRenderer() override { return renderer_.get(); }
    bool wantsPicture() const override { return drawEveryFrame_; }
    void present() override {}
    float nextFrameDelta(float interval) override { return interval; }
    void waitForNextFrame(float) override {}
    void setTextInputActive(bool on) override { textInput_ = on; }
    bool isHeadless() const override { return true; }
    std::string name() const override { return "headless"; }

    void setDrawEveryFrame(bool on) { drawEveryFrame_ = on; }
    void requestQuit() { quit_ = true; }
    bool isTextInputActive() const { return textInput_; }
    SDL_Surface* getSurface() const { return surface_; }

private:
    SDL_Surface* surface_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    bool drawEveryFrame_ = false;
    bool quit_ = false;
    bool textInput_ = false;
};

}  // namespace qe
