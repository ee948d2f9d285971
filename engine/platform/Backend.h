#pragma once
// What the application loop needs from a platform: a renderer, input pumping, presentation and
// frame pacing. Implementations: backend/sdl (a desktop window) and backend/headless.
#include <string>

#include "engine/core/Geometry.h"

namespace qe {

class Renderer;

struct BackendConfig {
    std::string title = "qelvar";
    int windowWidth = 450;  // window size in screen points (SDL)
    int windowHeight = 800;
    int frameWidth = 720;  // off-screen surface size in pixels (headless)
    int frameHeight = 1280;
    bool vsync = true;
};

class Backend {
public:
    virtual ~Backend() = default;

    // Creates the window/surface and renderer and sets the view's frame size.
    virtual bool start(const BackendConfig& config) = 0;
    virtual void shutdown() = 0;
    // Delivers pending input to the event dispatcher; false once the user asked to quit.
    virtual bool pumpEvents() = 0;
    // The renderer drawing into the frame (null before start).
    virtual Renderer* getRenderer() = 0;
    // Whether each frame should be drawn (a headless run draws only when a picture is asked).
    virtual bool wantsPicture() const = 0;
    virtual void present() = 0;
    // Delta for the next frame: measured (window) or exactly `interval` (headless).
    virtual float nextFrameDelta(float interval) = 0;
    // Sleeps as needed to keep `interval` seconds per frame (no-op headless).
    virtual void waitForNextFrame(float interval) = 0;
    virtual void setTextInputActive(bool /*on*/) {}
    // Puts UTF-8 text on the system clipboard (no-op where there is none, e.g. headless).
    virtual void setClipboardText(const std::string& /*text*/) {}
    virtual bool isHeadless() const = 0;
    virtual std::string name() const = 0;
};

}  // namespace qe

#include <memory>

namespace qe {
// The SDL window backend, or the headless one.
std::unique_ptr<Backend> makeBackend(bool headless);
}  // namespace qe
