#include "games/colorsquares/logic/ColorWell.h"

#include "games/colorsquares/logic/ColorSave.h"

#include <algorithm>
#include <utility>

namespace colorsquares {

ColorWell::ColorWell(Rand rand) : rand_(std::move(rand)) { newGame(); }

void ColorWell::drawGroup(std::array<int, kColumns>& g) {
    for (int& c : g) c = std::clamp(rand_(0, kColours - 1), 0, kColours - 1);
}

void ColorWell::newGame() {
    for (auto& row : well_) row.fill(kEmpty);
    for (auto& row : store_) row.fill(kEmpty);
    for (auto& row : marked_) row.fill(false);
    drawGroup(next_);
    drawGroup(group_);
    groupRow_ = kGroupStartRow;
    squareRow_.fill(kGroupStartRow);
    groupsDealt_ = 1;
    score_ = 0;
    timer_ = 0;
    stage_ = Stage::Falling;
    clearNoted_ = levelOffPending_ = matchesFound_ = false;
}

bool ColorWell::saved(SavedWell& out) const {
    if (stage_ != Stage::Falling) {
        ColorWell rest = *this;
        // Each step moves the resolution on; the guard only bounds a fault.
        for (int guard = 0; guard < 10000 && rest.stage_ != Stage::Falling && rest.stage_ != Stage::Over; ++guard)
            rest.advance();
        if (rest.stage_ != Stage::Falling) return false;
        return rest.saved(out);
    }
    out.well = well_;
    out.store = store_;
    out.group = group_;
    out.next = next_;
    out.squareRow = squareRow_;
    out.groupRow = groupRow_;
    out.groupsDealt = groupsDealt_;
    out.score = score_;
    return true;
}

void ColorWell::restore(const SavedWell& s) {
    well_ = s.well;
    store_ = s.store;
    group_ = s.group;
    next_ = s.next;
    squareRow_ = s.squareRow;
    groupRow_ = s.groupRow;
    groupsDealt_ = s.groupsDealt;
    score_ = s.score;
    best_ = std::max(best_, score_);
    for (auto& row : marked_) row.fill(false);
    timer_ = 0;
    stage_ = Stage::Falling;
    clearNoted_ = levelOffPending_ = matchesFound_ = false;
}

void ColorWell::setGroup(const std::array<int, kColumns>& colours) {
    group_ = colours;
    groupRow_ = kGroupStartRow;
    squareRow_.fill(kGroupStartRow);
}

int ColorWell::visibleRows() const {
    int v = 0;
    while (v < kWellRows && std::any_of(well_[v].begin(), well_[v].end(), [](int c) { return c != kEmpty; })) ++v;
    return v;
}

int ColorWell::storedRows() const {
    int s = 0;
    while (s < kStoreRows && std::any_of(store_[s].begin(), store_[s].end(), [](int c) { return c != kEmpty; })) ++s;
    return s;
}

bool ColorWell::tick(float dt) {
    timer_ += dt;
    return timer_ >= stepInterval();
}

bool ColorWell::canTurn() const {
    if (stage_ != Stage::Falling) return false;
    return std::all_of(squareRow_.begin(), squareRow_.end(), [this](int r) { return r == groupRow_; });
}

bool ColorWell::turnLeft() {
    if (!canTurn()) return false;
    std::rotate(group_.begin(), group_.begin() + 1, group_.end());
    return true;
}

bool ColorWell::turnRight() {
    if (!canTurn()) return false;
    std::rotate(group_.rbegin(), group_.rbegin() + 1, group_.rend());
    return true;
}

FallResult ColorWell::fallStep() {
    FallResult r;
    if (stage_ != Stage::Falling) return r;
    if (groupRow_ > 0) {
        const int below = groupRow_ - 1;
        bool anyFree = false;
        for (int c = 0; c < kColumns; ++c) {
            // A square that has touched down stays put.
            if (squareRow_[c] != groupRow_ || well_[below][c] != kEmpty) continue;
            squareRow_[c] = below;
            r.moved[c] = true;
            anyFree = true;
        }
        if (anyFree) {
            groupRow_ = below;
            timer_ = 0;
            return r;
        }
    }
    // Landing: each square goes into the lowest empty cell of its column.
    r.landed = true;
    for (int c = 0; c < kColumns; ++c) {
        int row = 0;
        while (row < kWellRows && well_[row][c] != kEmpty) ++row;
        if (row == kWellRows) continue;  // a full column cannot happen with five kept rows
        well_[row][c] = group_[c];
        r.attached.push_back({{Area::Group, squareRow_[c], c}, {Area::Well, row, c}});
    }
    stage_ = Stage::Gravity;
    return r;
}

StepResult ColorWell::advance() {
    switch (stage_) {
        case Stage::Gravity: return gravity();
        case Stage::Matching: return matching();
        case Stage::Removal: return removal();
        case Stage::LevelOff: return levelOff();
        case Stage::TurnEnd: return turnEnd();
        case Stage::Falling:
        case Stage::Over: break;
    }
    StepResult r;
    r.stage = stage_;
    return r;
}

void ColorWell::settle(std::vector<SquareMove>& moves) {
    for (int c = 0; c < kColumns; ++c) {
        int to = 0;
        for (int row = 0; row < kWellRows; ++row) {
            if (well_[row][c] == kEmpty) continue;
            if (row != to) {
                well_[to][c] = well_[row][c];
                well_[row][c] = kEmpty;
                moves.push_back({{Area::Well, row, c}, {Area::Well, to, c}});
            }
            ++to;
        }
    }
}

StepResult ColorWell::gravity() {
    StepResult r;
    r.stage = Stage::Gravity;
    settle(r.moves);
    stage_ = Stage::Matching;
    return r;
}

StepResult ColorWell::matching() {
    StepResult r;
    r.stage = Stage::Matching;
    std::array<std::array<bool, kColumns>, kWellRows> seen{};
    for (auto& row : marked_) row.fill(false);
    matchesFound_ = false;
    std::array<Place, kWellRows * kColumns> stack{};
    std::array<Place, kWellRows * kColumns> found{};
    // Rows from the top down, columns right to left; a group is collected depth first.
    for (int row = kWellRows - 1; row >= 0; --row) {
        for (int col = kColumns - 1; col >= 0; --col) {
            const int colour = well_[row][col];
            if (colour == kEmpty || seen[row][col]) continue;
            int top = 0, n = 0;
            stack[top++] = {Area::Well, row, col};
            seen[row][col] = true;
            while (top > 0) {
                const Place p = stack[--top];
                found[n++] = p;
                static constexpr int kDr[4] = {0, 0, -1, 1};
                static constexpr int kDc[4] = {-1, 1, 0, 0};
                for (int k = 0; k < 4; ++k) {
                    const int rr = p.row + kDr[k], cc = p.col + kDc[k];
                    if (rr < 0 || rr >= kWellRows || cc < 0 || cc >= kColumns) continue;
                    if (seen[rr][cc] || well_[rr][cc] != colour) continue;
                    seen[rr][cc] = true;
                    stack[top++] = {Area::Well, rr, cc};
                }
            }
            if (n < 3) continue;
            matchesFound_ = true;
            r.points += n * matchValue(n);
            for (int i = 0; i < n; ++i) {
                marked_[found[i].row][found[i].col] = true;
                r.marked.push_back(found[i]);
            }
        }
    }
    score_ += r.points;
    stage_ = Stage::Removal;
    return r;
}

StepResult ColorWell::removal() {
    StepResult r;
    r.stage = Stage::Removal;
    for (int row = 0; row < kWellRows; ++row)
        for (int col = 0; col < kColumns; ++col)
            if (marked_[row][col]) {
                marked_[row][col] = false;
                well_[row][col] = kEmpty;
                r.marked.push_back({Area::Well, row, col});
            }
    r.removed = static_cast<int>(r.marked.size());
    if (matchesFound_) {
        clearNoted_ = true;
        stage_ = Stage::Gravity;
    } else if (clearNoted_) {
        clearNoted_ = false;
        stage_ = Stage::LevelOff;
    } else if (levelOffPending_) {
        stage_ = Stage::LevelOff;
    } else {
        stage_ = Stage::TurnEnd;
    }
    return r;
}

int ColorWell::height(int col) const {
    int h = kWellRows;
    while (h > 0 && well_[h - 1][col] == kEmpty) --h;
    return h;
}

StepResult ColorWell::levelOff() {
    StepResult r;
    r.stage = Stage::LevelOff;
    levelOffPending_ = false;
    // The first square (rows top down, columns left to right) with a neighbouring column whose
    // first free cell is at least one row below it slides there, to the lower of the two
    // neighbours (the left on a tie), and on from there while it can.
    auto target = [this](int row, int col, int& toCol) {
        int best = -1, bestH = 0;
        for (int n : {col - 1, col + 1}) {
            if (n < 0 || n >= kColumns) continue;
            const int h = height(n);
            if (h <= row - 1 && (best < 0 || h < bestH)) {
                best = n;
                bestH = h;
            }
        }
        toCol = best;
        return best >= 0 ? bestH : -1;
    };
    for (int row = kWellRows - 1; row >= 0 && !levelOffPending_; --row) {
        for (int col = 0; col < kColumns && !levelOffPending_; ++col) {
            if (well_[row][col] == kEmpty) continue;
            int toCol = -1;
            int toRow = target(row, col, toCol);
            if (toRow < 0) continue;
            levelOffPending_ = true;
            int atRow = row, atCol = col;
            r.hops.push_back({Area::Well, atRow, atCol});
            while (toRow >= 0) {
                well_[toRow][toCol] = well_[atRow][atCol];
                well_[atRow][atCol] = kEmpty;
                atRow = toRow;
                atCol = toCol;
                r.hops.push_back({Area::Well, atRow, atCol});
                toRow = target(atRow, atCol, toCol);
            }
        }
    }
    stage_ = Stage::Gravity;
    return r;
}

StepResult ColorWell::turnEnd() {
    StepResult r;
    r.stage = Stage::TurnEnd;
    const int v = visibleRows();
    const int s = storedRows();
    if (v < kVisibleRows && s > 0) {
        // The most recently stored rows come back under the well's rows, in their order.
        const int k = std::min(kVisibleRows - v, s);
        r.keep = KeepKind::MakeUp;
        for (int row = kWellRows - 1; row >= 0; --row)
            for (int c = 0; c < kColumns; ++c) {
                if (well_[row][c] == kEmpty) continue;
                if (row + k < kWellRows) {
                    well_[row + k][c] = well_[row][c];
                    r.moves.push_back({{Area::Well, row, c}, {Area::Well, row + k, c}});
                }
                well_[row][c] = kEmpty;
            }
        for (int i = 0; i < k; ++i)
            for (int c = 0; c < kColumns; ++c) {
                const int from = s - k + i;
                if (store_[from][c] != kEmpty) {
                    well_[i][c] = store_[from][c];
                    r.moves.push_back({{Area::Store, from, c}, {Area::Well, i, c}});
                }
                store_[from][c] = kEmpty;
            }
        // A stored row may have gaps (columns that were empty when it went down): settle them, or
        // a square would hang over a hole and the next landing would pass through it.
        std::vector<SquareMove> settleMoves;
        settle(settleMoves);
        for (const SquareMove& m : settleMoves) {
            auto it = std::find_if(r.moves.begin(), r.moves.end(), [&](const SquareMove& x) {
                return x.to.area == Area::Well && x.to.row == m.from.row && x.to.col == m.from.col;
            });
            if (it != r.moves.end()) it->to = m.to;
            else r.moves.push_back(m);
        }
    } else if (v > kVisibleRows) {
        const int down = v - kVisibleRows;
        if (s + down > kStoreRows) {
            r.keep = KeepKind::Full;
            stage_ = Stage::Over;
            best_ = std::max(best_, score_);
            return r;
        }
        r.keep = KeepKind::GoDown;
        for (int i = 0; i < down; ++i)
            for (int c = 0; c < kColumns; ++c) {
                store_[s + i][c] = well_[i][c];
                if (well_[i][c] != kEmpty) r.moves.push_back({{Area::Well, i, c}, {Area::Store, s + i, c}});
                well_[i][c] = kEmpty;
            }
        for (int row = down; row < kWellRows; ++row)
            for (int c = 0; c < kColumns; ++c) {
                if (well_[row][c] == kEmpty) continue;
                well_[row - down][c] = well_[row][c];
                well_[row][c] = kEmpty;
                r.moves.push_back({{Area::Well, row, c}, {Area::Well, row - down, c}});
            }
    }
    best_ = std::max(best_, score_);
    startGroup();
    return r;
}

void ColorWell::startGroup() {
    group_ = next_;
    drawGroup(next_);
    groupRow_ = kGroupStartRow;
    squareRow_.fill(kGroupStartRow);
    ++groupsDealt_;
    // The next group starts falling at once.
    timer_ = stepInterval();
    stage_ = Stage::Falling;
}

}  // namespace colorsquares
