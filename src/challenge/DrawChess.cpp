#include "challenge/DrawChess.h"

#include "chess_ui/PlayUIWs.h"

bool DrawChess::setup(const std::string& layout, PlayUIWs* layer) {
    play = layer;
    return initBase(layout, layer, 0);
}

bool DrawChess::initPanel(qe::ui::Widget*) {
    wireButton(45, [this] { closeNextFrame(); });
    wireButton(46, [this] {
        setVisible(false);
        closeNextFrame();
        play->GameOver(2);
    });
    return true;
}
