#include "games/hexagon/CHexagonMap.h"

#include "common/PubUtil.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/scene/Sprite.h"
#include "games/hexagon/CHexagon.h"
#include "games/hexagon/HexagonSound.h"
#include "games/hexagon/logic/HexGame.h"

using namespace qe;

namespace {

constexpr float kSweepSeconds = 0.4f;
constexpr float kShrinkSeconds = 0.3f;

const char* sweepPicture(hexgame::LineDir dir) {
    switch (dir) {
        case hexgame::LineDir::Row: return "main/ico_clean_row.png";
        case hexgame::LineDir::UpLeft: return "hex/ico_clean_down.png";
        case hexgame::LineDir::UpRight: return "hex/ico_clean_up.png";
    }
    return "main/ico_clean_row.png";
}

}  // namespace

CHexagonMap* CHexagonMap::create(const hexgame::HexGame* game) {
    auto* m = new CHexagonMap();
    if (m->init(game)) {
        m->autorelease();
        return m;
    }
    delete m;
    return nullptr;
}

bool CHexagonMap::init(const hexgame::HexGame* game) {
    if (!Node::init()) return false;
    game_ = game;
    setName(kName);
    InitMatrixHex(kBoardRows);
    InitMatrixShape(kBoardRows);
    for (int a = 0; a < kBoardRows; ++a)
        for (int b = 0; b < hexgame::rowLength(kBoardRows, a); ++b) {
            CHexagon* h = CHexagon::create(0);
            if (!h) continue;
            h->setPosition(cellPosition(a, b));
            addChild(h, 0);
            cells_[a][b] = h;
        }
    return true;
}

int CHexagonMap::cellIndexAt(const Vec2& p) const { return hexgame::boardCellAt({p.x, p.y}); }

bool CHexagonMap::IsInMap(CHexagonGroup* shape, CHexagon* hexagon, int& row, int& column) {
    if (!shape || !hexagon) return false;
    const Vec2 at = convertToNodeSpace(shape->convertToWorldSpace(hexagon->getPosition()));
    const int index = cellIndexAt(at);
    if (index < 0 || (game_ && game_->board().occupied(index))) return false;
    const hexgame::CellRef c = hexgame::boardCell(index);
    row = hexagon->mapRow = c.row;
    column = hexagon->mapColumn = c.col;
    return true;
}

bool CHexagonMap::IsPadding(const CHexagonGroup* shape) const {
    return shape && game_ && game_->board().fitsAnywhere(hexgame::shapeDef(shape->GetShapeId()));
}

bool CHexagonMap::IsEmpty() const { return !game_ || game_->board().isEmpty(); }

CHexagon* CHexagonMap::placeHexagon(int index, int c) {
    if (index < 0 || index >= hexgame::kBoardCells) return nullptr;
    if (occupied_[index]) occupied_[index]->removeFromParent();
    CHexagon* h = CHexagon::create(c);
    if (!h) return nullptr;
    const hexgame::CellRef cell = hexgame::boardCell(index);
    h->setPosition(cellPosition(cell.row, cell.col));
    addChild(h, 1, GenerateName(cell.row, cell.col));
    occupied_[index] = h;
    return h;
}

CHexagon* CHexagonMap::takeHexagon(int index) {
    if (index < 0 || index >= hexgame::kBoardCells) return nullptr;
    CHexagon* h = occupied_[index];
    occupied_[index] = nullptr;
    return h;
}

void CHexagonMap::clearPlaced() {
    for (CHexagon*& h : occupied_) {
        if (h) h->removeFromParent();
        h = nullptr;
    }
}

int CHexagonMap::DestroyNew(const hexgame::ClearResult& r) {
    const auto& lines = hexgame::boardLines();
    for (int i = 0; i < r.lines; ++i) {
        const hexgame::BoardLine& line = lines[r.lineIds[i]];
        Sprite* sweep = Sprite::create(sweepPicture(line.dir));
        if (!sweep) continue;
        const hexgame::CellRef from = hexgame::boardCell(line.cells[0]);
        const hexgame::CellRef to = hexgame::boardCell(line.cells[line.length - 1]);
        sweep->setPosition(cellPosition(from.row, from.col));
        addChild(sweep, 5);
        sweep->runAction(
            Sequence::create(MoveTo::create(kSweepSeconds, cellPosition(to.row, to.col)), RemoveSelf::create()));
    }
    for (int i = 0; i < r.clearedCount; ++i) {
        CHexagon* h = takeHexagon(r.cleared[i]);
        if (!h) continue;
        h->marked = true;
        hexagonsound::PlayEffect("sound/s_clean_11.mp3");
        h->runAction(Sequence::create(ScaleTo::create(kShrinkSeconds, 0.3f), RemoveSelf::create()));
    }
    return r.points;
}
