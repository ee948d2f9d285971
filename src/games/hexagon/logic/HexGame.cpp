#include "games/hexagon/logic/HexGame.h"

#include <algorithm>
#include <utility>

namespace hexgame {

HexGame::HexGame(Rand rand) : rand_(std::move(rand)) {}

int HexGame::typeInSlot(int slot) const {
    for (int i = 0; i < offeredCount_; ++i)
        if (offered_[i].slot == slot) return offered_[i].type;
    return -1;
}

void HexGame::reset(int score, int best) {
    board_.reset();
    score_ = score;
    best_ = std::max(best, score);
    deal(false, 0);
}

void HexGame::deal(bool sameType, int type) {
    offeredCount_ = 0;
    for (int s = 0; s < kOfferSlots; ++s) {
        const int t = sameType ? type : drawShapeType(rand_);
        offered_[offeredCount_++] = {isShapeType(t) ? t : 0, s};
    }
}

bool HexGame::anyOfferedFits() const {
    for (int i = 0; i < offeredCount_; ++i)
        if (board_.fitsAnywhere(shapeDef(offered_[i].type))) return true;
    return false;
}

bool HexGame::place(int slot, const std::array<int, kMaxShapeCells>& cells, Placement& out) {
    int at = -1;
    for (int i = 0; i < offeredCount_; ++i)
        if (offered_[i].slot == slot) at = i;
    if (at < 0) return false;
    const ShapeDef& shape = shapeDef(offered_[at].type);
    for (int i = 0; i < shape.count; ++i) {
        if (cells[i] < 0 || cells[i] >= kBoardCells || board_.occupied(cells[i])) return false;
        for (int j = 0; j < i; ++j)
            if (cells[j] == cells[i]) return false;
    }
    for (int i = 0; i < shape.count; ++i) board_.place(cells[i], shape.colour);
    std::copy(offered_.begin() + at + 1, offered_.begin() + offeredCount_, offered_.begin() + at);
    --offeredCount_;
    out = {};
    out.clear = board_.clearFullLines(shape.count);
    addScore(out.clear.points);
    // A used-up offer is replaced before the game-over test, so the test judges the new shapes.
    if (offeredCount_ == 0) {
        deal(false, 0);
        out.dealt = true;
    }
    out.canContinue = anyOfferedFits();
    return true;
}

bool HexGame::placeAt(int slot, int anchor, Placement& out) {
    const int type = typeInSlot(slot);
    if (type < 0) return false;
    std::array<int, kMaxShapeCells> cells{};
    if (!board_.fitsAt(shapeDef(type), anchor, &cells)) return false;
    return place(slot, cells, out);
}

void HexGame::addScore(int points) {
    score_ += points;
    best_ = std::max(best_, score_);
}

void HexGame::setScore(int score, int best) {
    score_ = std::max(0, score);
    best_ = std::max(best, score_);
}

bool HexGame::addCell(int index, ClearResult& out) {
    if (index < 0 || index >= kBoardCells || board_.occupied(index)) return false;
    board_.place(index, 1);
    out = board_.clearFullLines(1);
    addScore(out.points);
    return true;
}

bool HexGame::removeCell(int index) {
    if (index < 0 || index >= kBoardCells || !board_.occupied(index)) return false;
    board_.empty(index);
    return true;
}

HexData HexGame::record(bool canContinue) const {
    HexData d;
    d.canContinue = canContinue ? 1 : 0;
    d.score = score_;
    for (int i = 0; i < offeredCount_; ++i) d.offeredShapes[i] = {offered_[i].type, offered_[i].slot};
    int n = 0;
    for (int i = 0; i < kBoardCells; ++i) {
        if (!board_.occupied(i)) continue;
        const CellRef c = boardCell(i);
        d.mapCells[n++] = {c.row, c.col, board_.colourAt(i)};
    }
    return d;
}

void HexGame::restore(const HexData& data, int best) {
    board_.reset();
    for (const auto& c : data.mapCells) {
        const int index = boardIndex(c.row, c.column);
        if (c.colour != 0 && index >= 0) board_.place(index, c.colour);
    }
    offeredCount_ = 0;
    for (const auto& o : data.offeredShapes)
        if (isShapeType(o.shapeType) && o.slot >= 0 && o.slot < kOfferSlots)
            offered_[offeredCount_++] = {o.shapeType, o.slot};
    score_ = std::max(0, data.score);
    best_ = std::max(best, score_);
    if (offeredCount_ == 0) deal(false, 0);
}

}  // namespace hexgame
