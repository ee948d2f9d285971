#include "games/common/CFreePause.h"

#include "games/common/CasualNav.h"
#include "games/common/CasualPopupTags.h"

CFreePause* CFreePause::create(qe::Node* game, CasualPopupCallback callback) {
    return createPanel<CFreePause>(game, std::move(callback));
}

bool CFreePause::setup(qe::Node* game, CasualPopupCallback callback) {
    if (!initPopup(kLayout)) return false;
    game_ = game;
    setCallbackFunc(std::move(callback));
    using namespace free_pause_tags;
    wireButton(kNewGame, [this] { finish(casual_codes::kPlayAgain); });
    wireButton(kResume, [this] { finish(casual_codes::kResume); });
    wireButton(kHall, [] { casual::goHall(); });
    wireButton(kRanking, [] { casual::openRanking(); });
    wireButton(kGuide, [this] { casual::openGuideOf(game_); });
    wireButton(kShare, [] { casual::shareGame(-1); });
    return true;
}

void CFreePause::answerBack() { finish(casual_codes::kResume); }
