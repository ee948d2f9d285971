#pragma once
// The scene of the hexagon game (tag 105): holds the game layer and answers the back key.
#include "engine/scene/Scene.h"

class CHexagonScene : public qe::Scene {
public:
    static constexpr int kTag = 105;
    static CHexagonScene* create();
    bool init() override;
};
