#include "games/blocks/logic/Shapes.h"

#include <algorithm>

#include "games/blocks/logic/Myshape.h"

namespace {

// Parses "r_c,r_c,..." into cells; stops at the first malformed pair.
int parseCells(const char* text, std::array<ShapeCell, Shapes::kMaxCells>& cells) {
    int n = 0;
    const char* p = text;
    while (*p && n < Shapes::kMaxCells) {
        int r = 0, c = 0;
        if (*p < '0' || *p > '9') break;
        while (*p >= '0' && *p <= '9') r = r * 10 + (*p++ - '0');
        if (*p++ != '_') break;
        if (*p < '0' || *p > '9') break;
        while (*p >= '0' && *p <= '9') c = c * 10 + (*p++ - '0');
        cells[n++] = {r, c};
        if (*p == ',') ++p;
    }
    return n;
}

}  // namespace

bool Shapes::initShape(int id, Shapes& out) {
    if (id < 1 || id > kShapeCount) return false;
    const ShapeRecord& rec = Myshape[id - 1];
    Shapes s;
    s.shapeId = rec.shapeId;
    s.family = rec.family;
    s.variant = rec.variant;
    s.colour = rec.colour;
    s.cellCount_ = parseCells(rec.cells, s.cells_);
    for (const ShapeCell& c : s.cells()) {
        s.maxRow = std::max(s.maxRow, c.row);
        s.maxColumn = std::max(s.maxColumn, c.column);
    }
    for (const ShapeRecord& r : Myshape)
        if (r.family == rec.family) s.familyIds.push_back(r.shapeId);
    out = std::move(s);
    return true;
}

int Shapes::getNextShapeId() const {
    auto it = std::find(familyIds.begin(), familyIds.end(), shapeId);
    if (it == familyIds.end() || ++it == familyIds.end()) return familyIds.empty() ? shapeId : familyIds.front();
    return *it;
}

std::vector<Shapes> ShapeFromat(std::span<const ShapeWeight> pairs, int& total) {
    std::vector<Shapes> list;
    total = 0;
    for (const ShapeWeight& p : pairs) {
        if (p.shapeId == 0) continue;
        Shapes s;
        if (!Shapes::initShape(p.shapeId, s)) continue;
        s.weight = p.weight;
        total += p.weight;
        list.push_back(std::move(s));
    }
    return list;
}

int pickByWeight(std::span<const Shapes> list, int r) {
    int sum = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        sum += list[i].weight;
        if (sum > r) return int(i);
    }
    return list.empty() ? -1 : int(list.size()) - 1;
}
