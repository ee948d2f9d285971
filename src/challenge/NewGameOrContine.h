#pragma once
#include "challenge/BaseModelLayer.h"

// The question over a saved game in which the player moved: 6 continues, 7 starts anew. The
// xiangqi scene for the saved mode opens afterwards (a challenge preview opens its puzzle).
class NewGameOrContine : public BaseModelLayer {
public:
    static NewGameOrContine* create(const std::string& layout, qe::Node* layer, int mode, const std::string& puzzle) {
        return createPanel<NewGameOrContine>(layout, layer, mode, puzzle);
    }
    bool setup(const std::string& layout, qe::Node* layer, int mode, const std::string& puzzle);

protected:
    bool initPanel(qe::ui::Widget* root) override;
    void open(bool newGame);
    int mode = 0;
    std::string puzzle;
};
