#pragma once
#include "challenge/BaseModelLayer.h"

class PlayUIWs;

// The result panel of a finished game: back to the menu (65), play again (66), next (129),
// share (773), comment (1000). model = result (0 lost, 1 won, 2 draw); kind 0 xiangqi, 1 dark chess.
class GameOverLayer : public BaseModelLayer {
public:
    static GameOverLayer* create(const std::string& layout, PlayUIWs* layer, int result, int kind) {
        return createPanel<GameOverLayer>(layout, layer, result, kind);
    }
    bool setup(const std::string& layout, PlayUIWs* layer, int result, int kind);
    // A line saying why the game ended (e.g. a perpetual check): under the result by default,
    // at `y` in the panel where a layout has its free room elsewhere; long lines wrap.
    void showEndReason(const std::string& text, float y = 566.f);
    void setStepAndTimeTextLabel(const std::string& time, int steps);
    // Shows the game-over screenshot on picture 76 when the play layer saved one.
    void changeUISpot();

protected:
    bool initPanel(qe::ui::Widget* root) override;
    bool onBackKey() override;
    void onNext();
    // The row under the result: follow us, the comment page, the game centre.
    void addBottomRow();
    void nameTheWinningColour();
    PlayUIWs* play = nullptr;
    int kind = 0;
};
