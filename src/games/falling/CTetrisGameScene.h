#pragma once
// The falling-blocks scene (tag 102): holds the game layer, starts or resumes the game, and
// takes the keys: the back key leaves for the hall (or closes the pause panel), and on the
// desktop the arrows, space and P play (see CTetrisGame::keyPressed).
#include "engine/scene/Scene.h"

class CTetrisGame;

class CTetrisGameScene : public qe::Scene {
public:
    static CTetrisGameScene* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void onKeyReleased(int code);
    CTetrisGame* game() const { return game_; }

private:
    CTetrisGame* game_ = nullptr;
};
