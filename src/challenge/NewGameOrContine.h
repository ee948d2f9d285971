#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "challenge/BaseModelLayer.h"
#include "engine/scene/Layer.h"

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

// The preview behind the question: the saved board drawn small over the play screen's art.
class TempPlayUILayer : public qe::Layer {
public:
    static TempPlayUILayer* create(const std::string& layout, int mode, const std::string& puzzle = "");
    using qe::Layer::init;
    bool init(const std::string& layout, int mode, const std::string& puzzle);
    // The puzzle file's own board (a missing or short file leaves squares empty).
    static std::optional<std::array<uint8_t, 256>> puzzleBoard(const std::string& path);

private:
    void showChallengeButtons(qe::ui::Widget* art);
};
