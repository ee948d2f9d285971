#pragma once
// Runs a whole application headless, one fixed 1/60 s frame at a time, and acts like a player:
// touches at design points or on widgets found by tag or name, keys, going to the background
// and back, screenshots. Tests and `qelvar --headless --script` drive the game through this.
// Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/testing/Script.h"

namespace qe {
class Application;
class ApplicationDelegate;
class Backend;
class Node;
class Scene;
namespace ui {
class Widget;
}
}  // namespace qe

namespace qe::testing {

class Driver {
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;
    static constexpr int kTouchId = 0;

    struct Options {
        // Pace frames to the wall clock so worker threads get real time between frames.
        bool realtime = false;
        int frameWidth = 720;
        int frameHeight = 1280;
    };

    Driver();
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Launches the application over the headless backend; false when the backend or the
    // delegate's launch failed. The delegate must outlive the driver's run.
    bool start(ApplicationDelegate& delegate, const Options& options);
    bool start(ApplicationDelegate& delegate) { return start(delegate, Options{}); }
    void shutdown();
    bool isRunning() const;

    // ---- time ----
    // Frames at the fixed step; false once the application asked to end.
    bool step(int frames = 1);
    // As many frames as `seconds` covers (rounded to the nearest frame).
    bool advance(float seconds);
    // Checks `condition` before each frame for up to `timeoutSeconds`; true once it holds.
    bool waitUntil(const std::function<bool()>& condition, float timeoutSeconds);
    double elapsedSeconds() const { return double(frames_) * kFrameSeconds; }
    long long frameCount() const { return frames_; }

    // ---- input (design coordinates) ----
    void press(const Vec2& point);
    void move(const Vec2& point);
    void release(const Vec2& point);
    // Press, one frame, release, one frame.
    void tap(const Vec2& point);
    // Press at `from`, move a little every frame for `seconds`, release at `to`.
    void drag(const Vec2& from, const Vec2& to, float seconds);
    // Taps the centre of the topmost visible, touch-enabled widget with that tag or name.
    // False (with `why` filled) when there is none.
    bool tapWidget(const NodeRef& ref, std::string* why = nullptr);
    // Key down, one frame, key up, one frame.
    void pressKey(int keyCode);
    void pressBack();
    void typeText(const std::string& utf8);
    void enterBackground();
    void enterForeground();

    // ---- what is on screen ----
    Scene* runningScene() const;
    // Nodes of the running scene in drawing order (the last one is the front-most).
    std::vector<Node*> nodesInDrawOrder() const;
    // The front-most node with the tag or name that is visible (it and all its parents).
    Node* findNode(const NodeRef& ref) const;
    // The widget a tap on `ref` should reach: visible, enabled, touch-enabled, front-most.
    ui::Widget* findTouchableWidget(const NodeRef& ref) const;
    // The text the front-most visible node with that tag or name shows, when it shows text.
    std::optional<std::string> labelText(const NodeRef& ref) const;
    // Text of a label, text widget, button title, atlas label or text field; nullopt otherwise.
    static std::optional<std::string> textOf(const Node* node);
    // Renders the running scene and saves it (PNG, or JPEG for .jpg names); relative names go
    // into the writable directory. Returns the full path, or "" on failure.
    std::string screenshot(const std::string& fileName);
    std::string writablePathFor(const std::string& name) const;

private:
    void paceFrame();

    std::unique_ptr<Backend> backend_;
    std::unique_ptr<Application> app_;
    Options options_;
    long long frames_ = 0;
    double realtimeStart_ = 0;
};

}  // namespace qe::testing
