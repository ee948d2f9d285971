#pragma once
// Layer: a full-screen container (anchor ignored). LayerColor: a solid, optionally translucent
// rectangle (its opacity is the colour's alpha).
#include "engine/platform/BlendMode.h"
#include "engine/scene/Node.h"

namespace qe {

class Renderer;

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);
    void changeWidth(float w);
    void changeHeight(float h);
    void changeWidthAndHeight(float w, float h);
    void setBlendMode(BlendMode m) { blend_ = m; }
    void draw(Renderer& renderer, const VisitState& self) override;

private:
    BlendMode blend_ = BlendMode::Normal;
};

}  // namespace qe
