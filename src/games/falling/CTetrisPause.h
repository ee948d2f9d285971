#pragma once
// The falling-blocks pause panel: play again (code 1), continue (code 0), home (code 2, the game
// is saved, then the hall), the sound switch, the ranking screen, and the control layout as
// three check boxes acting as one radio group. Every button first stores the chosen layout and
// the sound switch in TetrisConfig. The falling colour squares open it too.
#include <array>

#include "games/common/CasualPopup.h"

namespace qe::ui {
class CheckBox;
}

class CTetrisPause : public CasualPopup {
public:
    static constexpr const char* kLayout = "falling/CTetrisPause.json";
    static CTetrisPause* create(int z, CasualPopupCallback callback);
    bool setup(int z, CasualPopupCallback callback);
    void setScore(int score) { score_ = score; }
    int chosenLayout() const { return layout_; }
    // Back resumes, as the continue button does (the chosen layout and sound are stored first).
    void answerBack() override;

private:
    void choose(int layout);
    void store();
    void showSound();

    int z_ = 0;
    int score_ = 0;
    int layout_ = 2;
    bool soundOn_ = true;
    std::array<qe::ui::CheckBox*, 3> boxes_{};
};
