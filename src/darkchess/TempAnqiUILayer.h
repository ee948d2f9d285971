#pragma once
// The way into dark chess from the start menu (button 275): the first-use guide, then the
// continue-or-new decision over "curAnqi.dat" (clickAnqiModeBtn), and the preview of a saved game
// in which the player moved, with the question over it.
#include "challenge/NewGameOrContine.h"
#include "engine/scene/Layer.h"

class TempAnqiUILayer : public qe::Layer {
public:
    static TempAnqiUILayer* create(const std::string& layout);
    bool initPreview(const std::string& layout);

    // Button 275 of the start menu: the dark-chess guide on the very first use ("anqifirststart"),
    // which opens the game when it closes; otherwise clickAnqiModeBtn.
    static void openFromStartMenu(qe::Node* startMenu);
    // With a saved game the player moved in: the preview and the question over startMenu;
    // otherwise the game opens at once (continuing a saved game, or a new deal).
    static void clickAnqiModeBtn(qe::Node* startMenu);
};

// The question over the preview: 6 continues, 7 deals anew; then the dark-chess scene opens.
class AnqiNewGameOrContine : public NewGameOrContine {
protected:
    bool initPanel(qe::ui::Widget* root) override;
    void openDark(bool newGame);
};
