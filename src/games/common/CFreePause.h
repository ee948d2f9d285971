#pragma once
// The casual games' pause panel: resume (code 0), new game (code 1), the hall, the ranking
// screen, the running game's guide and sharing.
#include "games/common/CasualPopup.h"

class CFreePause : public CasualPopup {
public:
    static constexpr const char* kLayout = "casual/CFreePause.json";
    // `game` is the running game layer; its tag picks the guide.
    static CFreePause* create(qe::Node* game, CasualPopupCallback callback);
    bool setup(qe::Node* game, CasualPopupCallback callback);
    // Back resumes the game, as the resume button does.
    void answerBack() override;

private:
    qe::Node* game_ = nullptr;
};
