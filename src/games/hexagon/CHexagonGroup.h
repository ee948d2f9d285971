#pragma once
// An offered shape (and, through CHexagonMap, the board): hexagon cells laid out on a hex grid
// node anchored in its middle. A shape is dragged by the finger; while it moves, the board cells
// under its cells are looked up and a dark shadow of the shape marks them when all are free.
// The 25 shapes are the classes at the end of this file, one per table row of HexShapes.
#include <array>
#include <functional>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/scene/Node.h"
#include "games/hexagon/logic/HexShapes.h"

namespace qe {
class Touch;
class Event;
class EventListenerTouchOneByOne;
}  // namespace qe

class CHexagon;
class CHexagonGroup;
class CHexagonMap;

// What a dragged shape needs from the game layer.
class CHexagonGroupHost {
public:
    virtual ~CHexagonGroupHost() = default;
    virtual CHexagonMap* hexMap() = 0;
    // False while a popup, a prop overlay or the guide has the screen.
    virtual bool shapesTakeTouches() = 0;
    // The shape was dropped with every cell on a free board cell (the cells' mapRow/mapColumn).
    // Returns whether some offered shape still fits afterwards.
    virtual bool placeShape(CHexagonGroup* shape, const qe::Vec2& touch) = 0;
};

class CHexagonGroup : public qe::Node {
public:
    using NoFitFunc = std::function<void(int)>;
    static constexpr int kShapeGridRows = 7;
    static constexpr float kOfferScale = 0.55f;
    static constexpr const char* kShadowName = "NodeHintName";

    using qe::Node::init;
    virtual bool init(int shapeType, int colour, NoFitFunc onNoFit);
    // A new shape of the same class with colour + 7: the dark shadow.
    virtual CHexagonGroup* clone() const = 0;
    virtual void InitShape() = 0;
    virtual int GetCount() const { return cellCount; }
    virtual int GetShapeId() const { return shapeType; }
    virtual bool IsNull() const;
    virtual void ListenEvent();
    virtual bool onTouchBegan(qe::Touch* touch, qe::Event* event);
    virtual void onTouchMoved(qe::Touch* touch, qe::Event* event);
    virtual void onTouchEnded(qe::Touch* touch, qe::Event* event);
    virtual void onTouchCancelled(qe::Touch* touch, qe::Event* event);

    // Centre of cell (row, column) of an N-row grid in the grid node's space.
    static qe::Vec2 CalcPosBy(int rows, int row, int column);
    static std::string GenerateName(int row, int column);
    void InitMatrixHex(int rows);
    void InitMatrixShape(int rows);
    // Removes every cell.
    void Reset();

    CHexagon* cellAt(int row, int column) const;
    // The cells in shape order (the order of the shape table), for placing.
    std::array<CHexagon*, hexgame::kMaxShapeCells> shapeCells() const;
    CHexagonGroup* shadow() const;

    void setHost(CHexagonGroupHost* host) { host_ = host; }
    void setHome(const qe::Vec2& home) { this->home = home; }
    void goHome();

    int shapeType = 0;
    int colour = 0;
    int size = kShapeGridRows;
    int cellCount = 0;
    int slot = 0;
    qe::Vec2 home;
    bool fits = false;
    NoFitFunc onNoFit;

protected:
    // Puts a cell of this shape's colour on every grid cell of the table row.
    void placeCells(const hexgame::ShapeDef& def);
    CHexagon* cells_[9][9] = {};
    int pattern_[9][9] = {};

private:
    void findPlaces();

    CHexagonGroupHost* host_ = nullptr;
    bool dragging_ = false;
};

// The shapes. Each class is its table row; clone() makes the same class in the dark colours.
template <int Type>
class CHexagonShape final : public CHexagonGroup {
public:
    static CHexagonShape* create(int type, int colour, NoFitFunc onNoFit) {
        auto* s = new CHexagonShape();
        if (s->init(type, colour, std::move(onNoFit))) {
            s->autorelease();
            return s;
        }
        delete s;
        return nullptr;
    }
    CHexagonGroup* clone() const override { return create(Type, colour + 7, onNoFit); }
    void InitShape() override { placeCells(hexgame::shapeDef(Type)); }
};

using CHexagon_1 = CHexagonShape<0>;
using CHexgon_Bee_4_1 = CHexagonShape<1>;
using CHexgon_Bee_4_2 = CHexagonShape<2>;
using CHexgon_Bee_4_3 = CHexagonShape<3>;
using CHexgon_Bar_4_1 = CHexagonShape<4>;
using CHexgon_Bar_4_2 = CHexagonShape<5>;
using CHexgon_Bar_4_3 = CHexagonShape<6>;
using CHexgon_Pistol_4_1 = CHexagonShape<7>;
using CHexgon_Pistol_4_2 = CHexagonShape<8>;
using CHexgon_Pistol_4_3 = CHexagonShape<9>;
using CHexgon_Pistol_4_4 = CHexagonShape<10>;
using CHexgon_Pistol_4_5 = CHexagonShape<11>;
using CHexgon_Pistol_4_6 = CHexagonShape<12>;
using CHexgon_Pistol_4_7 = CHexagonShape<13>;
using CHexgon_Pistol_4_8 = CHexagonShape<14>;
using CHexgon_Pistol_4_9 = CHexagonShape<15>;
using CHexgon_Pistol_4_10 = CHexagonShape<16>;
using CHexgon_Pistol_4_11 = CHexagonShape<17>;
using CHexgon_Pistol_4_12 = CHexagonShape<18>;
using CHexgon_Arch_4_1 = CHexagonShape<19>;
using CHexgon_Arch_4_2 = CHexagonShape<20>;
using CHexgon_Arch_4_3 = CHexagonShape<21>;
using CHexgon_Arch_4_4 = CHexagonShape<22>;
using CHexgon_Arch_4_5 = CHexagonShape<23>;
using CHexgon_Arch_4_6 = CHexagonShape<24>;

// The shape class of a table row with that row's colour; type 0 for an unknown type.
CHexagonGroup* createHexShape(int shapeType, CHexagonGroup::NoFitFunc onNoFit);
