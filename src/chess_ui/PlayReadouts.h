#pragma once
// What the play layout reads out beside the board: the clock, the side to move, the hint and
// undo counters and the level label. The play screen and the continue-or-new preview over a
// saved game write them through here, so the preview shows exactly what the game will.
namespace qe::ui {
class Widget;
}
class PlayClock;
class PropAllowance;

class PlayReadouts {
public:
    explicit PlayReadouts(qe::ui::Widget* layoutRoot) : root(layoutRoot) {}

    // Minutes and seconds of the clock.
    void showClock(const PlayClock& clock) const;
    // The turn icon of side (0 red, 1 black); hint and undo greyed while the computer is to move.
    void showTurn(int side, bool computerTurn) const;
    // What is left of today's hints and undos; both counters hidden once the limits are lifted.
    void showProps(const PropAllowance& props) const;
    // The level label (levels 1..7); anything else leaves it as it is.
    void showLevel(int level) const;
    // The level panel shows only against the computer (not for two players nor in a puzzle).
    void showLevelPanel(bool shown) const;

private:
    qe::ui::Widget* root;
};
