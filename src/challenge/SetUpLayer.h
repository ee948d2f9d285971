#pragma once
#include "challenge/BaseModelLayer.h"

class PlayUIWs;

// Sides and strength level, opened from the play screen's level button. When it goes away it
// hands the choice to the play layer (level first, then the sides).
class SetUpLayer : public BaseModelLayer {
public:
    static SetUpLayer* create(const std::string& layout, PlayUIWs* layer) {
        return createPanel<SetUpLayer>(layout, layer);
    }
    bool setup(const std::string& layout, PlayUIWs* layer);
    void onExit() override;

    int getLevel() const { return level; }
    int getRedKind() const { return redKind; }
    int getBlackKind() const { return blackKind; }
    // Switches a side between human and computer; refused when both would be the computer.
    bool toggleSide(bool red);
    void chooseLevel(int newLevel);
    // Opened by the play screen's level label: only the level list shows, and choosing a level
    // (or hiding the list) closes the panel on the next frame.
    void openOnLevels();

protected:
    bool initPanel(qe::ui::Widget* root) override;
    void showSides();
    // The marker beside the current level in the level list.
    void markLevel();
    PlayUIWs* play = nullptr;
    int level = 3;
    int redKind = 1;
    int blackKind = 0;
    bool handedOver = false;
    bool levelsOnly = false;
};
