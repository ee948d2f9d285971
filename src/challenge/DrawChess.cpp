#include "challenge/DrawChess.h"

#include "challenge/DrawChessTags.h"
#include "chess_ui/PlayUIWs.h"

bool DrawChess::setup(const std::string& layout, PlayUIWs* layer) {
    play = layer;
    return initBase(layout, layer, 0);
}

bool DrawChess::initPanel(qe::ui::Widget*) {
    closesOnBack = true;
    wireButton(drawchess_tags::kDecline, [this] { closeNextFrame(); });
    wireButton(drawchess_tags::kAccept, [this] {
        setVisible(false);
        closeNextFrame();
        play->GameOver(2);
    });
    return true;
}
