#pragma once
// The scene of the colour squares game (tag 103): holds the game layer and answers the back key.
#include "engine/scene/Scene.h"

class CFallSquareLayer;

class CFallSquareScene : public qe::Scene {
public:
    static constexpr int kTag = 103;
    static CFallSquareScene* create();
    bool init() override;
    CFallSquareLayer* layer() const { return layer_; }

private:
    CFallSquareLayer* layer_ = nullptr;
};
