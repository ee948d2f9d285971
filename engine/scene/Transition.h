#pragma once
// Scene transitions: give one to replaceScene or pushScene in place of the scene itself.
// Input is off while a transition runs.
#include "engine/core/Color.h"
#include "engine/scene/Scene.h"

namespace qe {

class TransitionScene : public Scene {
public:
    bool initWithDuration(float duration, Scene* inScene);
    ~TransitionScene() override;
    Scene* getInScene() const { return in_; }
    Scene* getOutScene() const { return out_; }
    float getDuration() const { return duration_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const VisitState& parent) override;
    // Ends the transition: the director shows the in-scene next frame.
    void finish();

protected:
    // Progress 0..1 each frame.
    virtual void onProgress(float /*t*/) {}
    void tick(float dt);

    Scene* in_ = nullptr;
    Scene* out_ = nullptr;
    float duration_ = 0.f;
    double elapsed_ = 0.0;
    bool showIn_ = false;
    bool finished_ = false;
    bool cleanupOut_ = false;  // replace: the old scene is done; push: it comes back later
};

// Fades the old scene out to a colour, then the new one in from it.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color = Color3B::BLACK);
    bool initWithDuration(float duration, Scene* scene, const Color3B& color);
    void visit(Renderer& renderer, const VisitState& parent) override;

protected:
    void onProgress(float t) override;

private:
    Color3B color_;
    uint8_t alpha_ = 0;
};

}  // namespace qe
