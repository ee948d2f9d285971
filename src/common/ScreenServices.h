#pragma once
// What a screen asks of the application without knowing the start menu or the sound system:
// the sounds it plays, the full-screen background every screen has, and the way back to the
// start menu. The start menu opens the screens, so a screen reaching back through StartUI would
// close a cycle; this seam keeps the screens below it. The application (src/app) implements it.
#include <string>

namespace qe {
class Node;
class Sprite;
}  // namespace qe

class ScreenServices {
public:
    virtual ~ScreenServices() = default;

    // The press of any button.
    virtual void playButtonSound() = 0;
    // An effect ("sound/effect/go.wav"); silent while the player switched effects off.
    virtual void playSound(const char* file) = 0;
    // The games' default background music, and silence at the end of a game.
    virtual void playGameMusic() = 0;
    virtual void stopMusic() = 0;
    // The picture file centred in the visible area behind everything of screen.
    virtual qe::Sprite* addBackground(qe::Node* screen, const std::string& file) = 0;
    // Replaces the running scene with a new start menu.
    virtual void goToStartMenu() = 0;
};

// The application's services; defined by the application the screens are compiled into.
ScreenServices& screenServices();
