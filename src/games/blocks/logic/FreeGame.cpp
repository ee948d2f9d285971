#include "games/blocks/logic/FreeGame.h"

FreeGame::FreeGame(std::span<const ShapeWeight> pairs, Random random) : random_(std::move(random)) {
    list_ = ShapeFromat(pairs, weightTotal_);
}

bool FreeGame::start(const SAVE_DATA_VALUE& rec, bool newGame) {
    score = 0;
    newRecord = false;
    bestScore = rec.bestScore;
    board.clear();
    occupied_.fill(false);
    const bool resume = rec.saved && !newGame;
    if (resume) {
        score = rec.score;
        board.cells = rec.cells;
        for (int k = 1; k <= kSlots; ++k)
            if (rec.shapes[k - 1] != 0) offer(k, rec.shapes[k - 1]);
    }
    if (noneOffered()) drawThree();
    return resume;
}

const Shapes* FreeGame::offered(int slot) const {
    if (slot < 1 || slot > kSlots || !occupied_[slot - 1]) return nullptr;
    return &offered_[slot - 1];
}

bool FreeGame::noneOffered() const {
    for (bool o : occupied_)
        if (o) return false;
    return true;
}

bool FreeGame::anyFits() const {
    for (int k = 1; k <= kSlots; ++k)
        if (const Shapes* s = offered(k); s && board.checkShapsIntoGame(*s)) return true;
    return false;
}

int FreeGame::getRandom_shapeId() {
    if (list_.empty() || weightTotal_ <= 0) return 1;
    return list_[size_t(pickByWeight(list_, random_(weightTotal_)))].shapeId;
}

bool FreeGame::drawThree() {
    if (!noneOffered()) return false;
    for (int k = 1; k <= kSlots; ++k) offer(k, getRandom_shapeId());
    return true;
}

void FreeGame::offer(int slot, int id) {
    Shapes s;
    if (!Shapes::initShape(id, s)) return;
    for (const Shapes& l : list_)
        if (l.shapeId == id) s.weight = l.weight;
    s.slot = slot;
    offered_[slot - 1] = std::move(s);
    occupied_[slot - 1] = true;
}

void FreeGame::addPoints(int points) {
    score += points;
    if (score > bestScore) {
        bestScore = score;
        newRecord = true;
    }
}

PlaceResult FreeGame::drop(int slot, BoardCell origin) {
    PlaceResult res;
    const Shapes* s = offered(slot);
    if (!s || !board.moveIsSuccess(*s, origin.row, origin.column)) return res;
    res.placed = true;
    board.place(*s, origin.row, origin.column);
    res.lines = board.clean_ranks();
    res.points = placementPoints(s->cellCount(), res.lines.count());
    addPoints(res.points);
    occupied_[slot - 1] = false;
    res.refilled = drawThree();
    res.goesOn = anyFits();
    return res;
}

void FreeGame::refreshShapes() {
    occupied_.fill(false);
    drawThree();
}

PlaceResult FreeGame::afterPropEffect() {
    PlaceResult res;
    res.placed = true;
    res.lines = board.clean_ranks();
    res.points = linePoints(res.lines.count());
    addPoints(res.points);
    res.goesOn = anyFits();
    return res;
}

PlaceResult FreeGame::addCell(BoardCell cell) {
    if (cell.row < 0 || cell.row >= FreeBoard::kRows || cell.column < 0 || cell.column >= FreeBoard::kColumns ||
        !board.empty(cell.row, cell.column))
        return {};
    board.setColour(cell.row, cell.column, 1);
    return afterPropEffect();
}

PlaceResult FreeGame::delCell(BoardCell cell) {
    if (cell.row < 0 || cell.row >= FreeBoard::kRows || cell.column < 0 || cell.column >= FreeBoard::kColumns ||
        board.empty(cell.row, cell.column))
        return {};
    board.setColour(cell.row, cell.column, 0);
    return afterPropEffect();
}

void FreeGame::revive() {
    for (int k = 1; k <= kSlots; ++k) offer(k, 1);
}

SAVE_DATA_VALUE FreeGame::record() const {
    SAVE_DATA_VALUE v;
    v.saved = true;
    v.score = score;
    v.bestScore = bestScore;
    v.cells = board.cells;
    for (int k = 1; k <= kSlots; ++k) v.shapes[k - 1] = offeredId(k);
    return v;
}

SAVE_DATA_VALUE FreeGame::overRecord() const {
    SAVE_DATA_VALUE v;
    v.bestScore = bestScore;
    return v;
}
