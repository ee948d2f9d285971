#include "games/falling/CTetrisChoose.h"

#include "games/common/CasualNav.h"
#include "games/falling/TetrisTags.h"

CTetrisChoose* CTetrisChoose::create(CasualPopupCallback callback) {
    return createPanel<CTetrisChoose>(std::move(callback));
}

bool CTetrisChoose::setup(CasualPopupCallback callback) {
    if (!initPopup(kLayout)) return false;
    setName(tetris_tags::kChooseName);
    setCallbackFunc(std::move(callback));
    wireButton(tetris_choose_tags::kContinue, [this] { finish(tetris_codes::kResume); });
    wireButton(tetris_choose_tags::kNewGame, [this] { finish(tetris_codes::kNewGame); });
    return true;
}

void CTetrisChoose::answerBack() {
    close();
    casual::goHall();
}
