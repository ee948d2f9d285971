#pragma once
// The in-game sound panel: two buttons on the play screen's panel 953 that switch music (954)
// and effects (955) and remember the choice.
#include "engine/scene/Node.h"

namespace qe::ui {
class Widget;
class Button;
}  // namespace qe::ui

class SoundLayer : public qe::Node {
public:
    // Wires the buttons of panel and adds itself to it (it draws nothing of its own).
    static SoundLayer* create(qe::ui::Widget* panel);
    using qe::Node::init;  // the panel form below adds to Node's, it does not replace it
    bool init(qe::ui::Widget* panel);

    void toggleMusic();
    void toggleEffect();

private:
    void showState();
    qe::ui::Button* musicBtn = nullptr;
    qe::ui::Button* effectBtn = nullptr;
};
