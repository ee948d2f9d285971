#pragma once
// The preview behind the continue-or-new question over a saved xiangqi game (against the
// computer, two players, or a puzzle): the play screen as the game will continue, with its
// background, the saved board the right way round, the clock, the side to move, today's hint and
// undo counters and the level label (none for two players or a puzzle). Nothing of it reacts:
// the question over it takes every touch.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "chess_ui/PieceSprites.h"
#include "engine/scene/Layer.h"

namespace qe::ui {
class Widget;
}

class TempPlayUILayer : public qe::Layer {
public:
    static TempPlayUILayer* create(const std::string& layout, int mode, const std::string& puzzle = "");
    ~TempPlayUILayer() override;
    using qe::Layer::init;
    bool init(const std::string& layout, int mode, const std::string& puzzle);
    // The puzzle file's own board (a missing or short file leaves squares empty).
    static std::optional<std::array<uint8_t, 256>> puzzleBoard(const std::string& path);

    qe::ui::Widget* getArt() const { return art; }
    qe::Node* getPieceLayer() const { return pieces.getLayer(); }

private:
    qe::ui::Widget* art = nullptr;
    PieceSprites pieces;
};
