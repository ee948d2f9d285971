#include "challenge/KillOkOrUndo.h"

#include "challenge/KillOkOrUndoTags.h"
#include "chess_ui/PlayUIWs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"

bool KillOkOrUndo::setup(const std::string& layout, PlayUIWs* layer) {
    play = layer;
    return initBase(layout, layer, 0);
}

bool KillOkOrUndo::initPanel(qe::ui::Widget*) {
    wireButton(kill_tags::kAccept, [this] {
        if (done) return;
        done = true;
        closeNextFrame();
        play->RoleGameOver(result);
    });
    wireButton(kill_tags::kUndo, [this] {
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
    if (qe::ui::Widget* undoBtn = widget(kill_tags::kUndo)) undoBtn->setVisible(false);
    if (auto* ok = dynamic_cast<qe::ui::Button*>(widget(kill_tags::kAccept))) {
        ok->setPositionX(ok->getPositionX() - 85.f);
        ok->loadTextures("playui/ok.png", "playui/ok.png", "playui/ok.png");
    }
}
