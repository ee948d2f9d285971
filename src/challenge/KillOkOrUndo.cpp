#include "challenge/KillOkOrUndo.h"

#include "chess_ui/PlayUIWs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"

bool KillOkOrUndo::setup(const std::string& layout, PlayUIWs* layer) {
    play = layer;
    return initBase(layout, layer, 0);
}

bool KillOkOrUndo::initPanel(qe::ui::Widget*) {
    wireButton(10, [this] {
        if (done) return;
        done = true;
        closeNextFrame();
        play->RoleGameOver(result);
    });
    wireButton(12, [this] {
        if (done) return;
        done = true;
        closeNextFrame();
        play->undoPieceSprite(2, true);
    });
    return true;
}

void KillOkOrUndo::setBtn(int r) {
    result = r;
    if (r != 1) return;
    if (qe::ui::Widget* undoBtn = widget(12)) undoBtn->setVisible(false);
    if (auto* ok = dynamic_cast<qe::ui::Button*>(widget(10))) {
        ok->setPositionX(ok->getPositionX() - 85.f);
        ok->loadTextures("playui/ok.png", "playui/ok.png", "playui/ok.png");
    }
}
