#pragma once
// The running scene and its stack, the frame loop body and the engine-wide services. One per
// process; main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

struct SDL_Surface;

namespace qe {

class ActionManager;
class Backend;
class EventDispatcher;
class Node;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;
class View;

class Director {
public:
    static Director* getInstance();

    // ---- scenes ----
    void runWithScene(Scene* scene);
    // Changes take effect at the start of the next frame.
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    // Pops until `level` scenes remain (1 = back to the root scene).
    void popToSceneStackLevel(int level);
    void popToRootScene() { popToSceneStackLevel(1); }
    // Level (1 = the root scene) of the top-most scene on the stack that `is` accepts; 0 when none.
    int sceneStackLevelWhere(const std::function<bool(Scene*)>& is) const;
    Scene* getRunningScene() const { return running_.get(); }
    size_t getSceneCount() const { return stack_.size(); }
    bool isSendCleanupToScene() const { return sendCleanupToScene_; }
    // Applies a pending scene change now (normally done at the start of mainLoop).
    void applyPendingScene();

    // ---- loop ----
    // One frame: main-thread functions, scene change, scheduler (actions first), drawing when
    // the backend wants a picture, then the autorelease pool is drained.
    void mainLoop(float dt);
    // Advance with the animation interval as the step.
    void mainLoop();
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return animating_; }
    void setAnimationInterval(float seconds);
    float getAnimationInterval() const { return interval_; }
    float getDeltaTime() const { return lastDt_; }
    uint64_t getTotalFrames() const { return frames_; }
    // Asks the application loop to end after this frame.
    void end();
    bool isEnding() const { return ending_; }

    // ---- view ----
    View* getOpenGLView() const { return view_.get(); }
    View* getView() const { return view_.get(); }
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Pixels of the frame.
    Size getWinSizeInPixels() const;
    float getContentScaleFactor() const { return 1.f; }
    void setClearColor(const Color4B& c) { clearColor_ = c; }

    // ---- services ----
    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return dispatcher_.get(); }
    TextureCache* getTextureCache() const { return textures_.get(); }

    // ---- drawing ----
    void setBackend(Backend* backend);
    Backend* getBackend() const { return backend_; }
    // The backend's renderer, or a software renderer on an off-screen surface of the frame
    // size when no backend draws (tests, headless).
    Renderer& getRenderer();
    // Draws the running scene into the frame now.
    void drawScene();
    // Renders the running scene into an image of the frame size and saves it: PNG, or JPEG for
    // names ending in .jpg/.jpeg. Relative names go into the writable directory.
    bool captureScreen(const std::string& fileName);
    // Same, but only the given subtree (its own transform applied, parents ignored).
    bool captureNode(Node* node, const std::string& fileName);
    // A part of the running scene, in design units: a picture of region.size whose bottom-left
    // corner shows the design point region.origin (share pictures crop the banner and bars).
    bool captureRegion(const std::string& fileName, const Rect& region);
    // Resolves a file name for saving pictures: absolute as is, else in the writable directory.
    static std::string pathForSaving(const std::string& fileName);
    // Writes a picture made at run time where pathForSaving says, and drops what the texture cache
    // holds of that file, so the next sprite of it shows this picture and not the last one.
    bool savePicture(SDL_Surface* pixels, const std::string& fileName, bool jpeg);
    static bool isJpegName(const std::string& fileName);

    // Ends every scene and empties caches (used at shutdown and between tests).
    void reset();

private:
    Director();
    void setNextScene();
    void drawInto(Renderer& r, const AffineTransform& view, Node* root);

    std::vector<RefPtr<Scene>> stack_;
    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    bool sendCleanupToScene_ = false;

    RefPtr<Scheduler> scheduler_;
    RefPtr<ActionManager> actionManager_;
    RefPtr<EventDispatcher> dispatcher_;
    RefPtr<TextureCache> textures_;
    RefPtr<View> view_;
    Backend* backend_ = nullptr;
    std::unique_ptr<Renderer> offscreen_;
    SDL_Surface* offscreenSurface_ = nullptr;

    bool paused_ = false;
    bool animating_ = true;
    bool ending_ = false;
    float interval_ = 1.f / 60.f;
    float lastDt_ = 0.f;
    uint64_t frames_ = 0;
    Color4B clearColor_{0, 0, 0, 255};
};

}  // namespace qe
