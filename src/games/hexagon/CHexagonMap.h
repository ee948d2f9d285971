#pragma once
// The board: 61 empty-cell hexagons on a 9-row grid, and the placed hexagons over them. The
// rules (which cells are taken, lines, fits) are the game model's; the map draws them and
// finds the board cell under a dragged cell.
#include <array>

#include "games/hexagon/CHexagonGroup.h"
#include "games/hexagon/logic/HexBoard.h"

namespace hexgame {
class HexGame;
}

class CHexagonMap : public CHexagonGroup {
public:
    static constexpr const char* kName = "HexMapName";
    static constexpr int kBoardRows = 9;

    static CHexagonMap* create(const hexgame::HexGame* game);
    using CHexagonGroup::init;
    bool init(const hexgame::HexGame* game);

    CHexagonGroup* clone() const override { return nullptr; }
    void InitShape() override {}
    // The board takes no touches.
    bool onTouchBegan(qe::Touch*, qe::Event*) override { return false; }

    // The free board cell within half a column pitch of the hexagon's centre; sets the
    // hexagon's mapRow / mapColumn (and row / column) when there is one.
    bool IsInMap(CHexagonGroup* shape, CHexagon* hexagon, int& row, int& column);
    // Whether the shape fits anywhere on the board.
    bool IsPadding(const CHexagonGroup* shape) const;
    bool IsEmpty() const;
    // Plays the clearing of the full lines the model found: a sweep along each line, every
    // cleared hexagon shrinks away once. Returns the points.
    int DestroyNew(const hexgame::ClearResult& result);

    qe::Vec2 cellPosition(int row, int column) const { return CalcPosBy(kBoardRows, row, column); }
    // The board cell under a point in board space, or -1.
    int cellIndexAt(const qe::Vec2& boardPoint) const;

    // Placed hexagons, by board index (null = empty).
    CHexagon* placedAt(int index) const { return occupied_[index]; }
    // Puts a placed hexagon of `colour` on the cell (replacing nothing: the cell must be empty).
    CHexagon* placeHexagon(int index, int colour);
    // Takes the hexagon off the cell without removing its node.
    CHexagon* takeHexagon(int index);
    // Removes every placed hexagon.
    void clearPlaced();

private:
    const hexgame::HexGame* game_ = nullptr;
    std::array<CHexagon*, hexgame::kBoardCells> occupied_{};
};
