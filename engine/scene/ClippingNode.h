#pragma once
// Shows its children only where the stencil node draws (or only where it does not, when
// inverted). Pixels of the stencil with alpha above the threshold count as drawn. A stencil that
// is one axis-aligned rectangle (a DrawNode solid rect or a LayerColor) clips with a clip
// rectangle; any other stencil renders the children and the stencil off screen and masks them.
#include <SDL.h>

#include "engine/scene/Node.h"

namespace qe {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    bool init() override;
    bool init(Node* stencil);
    ~ClippingNode() override;

    Node* getStencil() const { return stencil_; }
    void setStencil(Node* stencil);
    bool isInverted() const { return inverted_; }
    void setInverted(bool on) { inverted_ = on; }
    float getAlphaThreshold() const { return alphaThreshold_; }
    void setAlphaThreshold(float t) { alphaThreshold_ = t; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void visit(Renderer& renderer, const VisitState& parent) override;

private:
    bool stencilRect(const VisitState& self, Rect& worldRect) const;
    void visitMasked(Renderer& renderer, const VisitState& self);
    // Off-screen targets for masking, kept between frames (recreated when the size or the
    // renderer changes).
    bool ensureTargets(Renderer& renderer, int w, int h);
    void releaseTargets();

    Node* stencil_ = nullptr;
    bool inverted_ = false;
    float alphaThreshold_ = 0.f;
    SDL_Texture* content_ = nullptr;
    SDL_Texture* mask_ = nullptr;
    SDL_Texture* output_ = nullptr;
    int targetW_ = 0, targetH_ = 0;
    uint64_t targetRenderer_ = 0;
};

}  // namespace qe
