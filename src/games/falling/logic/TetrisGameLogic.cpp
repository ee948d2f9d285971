#include "games/falling/logic/TetrisGameLogic.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "persistence/RecordCodec.h"

namespace {
int saturatingAdd(int total, int add) {
    return add > std::numeric_limits<int>::max() - total ? std::numeric_limits<int>::max() : total + add;
}
}  // namespace

namespace {

// A stored colour above 5 loads as colour % 5 + 1, as in block placing; a negative one is damage.
bool loadColours(const uint8_t* src, int8_t* dst, int n) {
    for (int i = 0; i < n; ++i) {
        const int v = int8_t(src[i]);
        if (v < 0) return false;
        dst[i] = int8_t(v > 5 ? v % 5 + 1 : v);
    }
    return true;
}

}  // namespace

void pieceBounds(const std::array<int8_t, 16>& cells, int& width, int& height) {
    width = height = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (cells[r * 4 + c] > 0) {
                width = std::max(width, c + 1);
                height = std::max(height, r + 1);
            }
}

TetrisGameLogic::TetrisGameLogic(std::span<const ShapeWeight> pairs, Random random, TetrisEvents* events)
    : random_(std::move(random)), events_(events ? events : &noEvents_) {
    list_ = ShapeFromat(pairs, weightTotal_);
}

void TetrisGameLogic::setGameLevel(int l) {
    level = std::clamp(l, 1, 10);
    dropInterval = 47 - 4 * level;
    repeatDelay = std::min(repeatDelay, dropInterval / 2);
}

void TetrisGameLogic::newGame() {
    lines = score = 0;
    repeatDelay = 8;
    setGameLevel(1);
    board.fill(0);
    ++boardRevision_;
    pieceCells.fill(0);
    pieceWidth = pieceHeight = 0;
    nextCells.fill(0);
    nextWidth = nextHeight = 0;
    dropCounter = 0;
    heldButton = kNoButton;
    repeatCounter = 0;
    runState = kCreated;
    MoveCreateGroup();
    MoveStartRun();
    MoveCreateGroup();
}

void TetrisGameLogic::MoveCreateGroup() {
    if (list_.empty() || weightTotal_ <= 0) return;
    const int d = int(random_() % weightTotal_);
    const Shapes& s = list_[size_t(pickByWeight(list_, d))];
    nextCells.fill(0);
    for (const ShapeCell& c : s.cells())
        if (c.row < 4 && c.column < 4) nextCells[c.row * 4 + c.column] = int8_t(s.colour);
    pieceBounds(nextCells, nextWidth, nextHeight);
    if (runState == kFalling || runState == kPaused) events_->onSave();
}

void TetrisGameLogic::MoveStartRun() {
    if (runState == kFalling || !hasNext()) return;
    piecePos = {kColumns / 2 - nextWidth / 2, kRows - 1};
    runState = kFalling;
    pieceCells = nextCells;
    pieceWidth = nextWidth;
    pieceHeight = nextHeight;
    nextCells.fill(0);
    nextWidth = nextHeight = 0;
}

bool TetrisGameLogic::overlapsAt(const std::array<int8_t, 16>& cells, int w, int h, int x, int y) const {
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            if (cells[r * 4 + c] <= 0) continue;
            const int wr = y + r, wc = x + c;
            if (wr >= kRows || wc >= kColumns || wc < 0) continue;
            if (wr < 0) return true;
            if (cellAt(wc, wr) > 0) return true;
        }
    return false;
}

void TetrisGameLogic::MoveLeft(int n) {
    if (runState != kFalling) return;
    const int nx = piecePos.x - n;
    if (nx < 0 || nx + pieceWidth > kColumns) return;
    if (overlapsAt(pieceCells, pieceWidth, pieceHeight, nx, piecePos.y)) return;
    piecePos.x = nx;
}

void TetrisGameLogic::MoveRight(int n) {
    if (runState != kFalling) return;
    const int nx = piecePos.x + n;
    if (nx < 0 || nx + pieceWidth > kColumns) return;
    if (overlapsAt(pieceCells, pieceWidth, pieceHeight, nx, piecePos.y)) return;
    piecePos.x = nx;
}

void TetrisGameLogic::MoveRorate() {
    if (runState != kFalling) return;
    const int w = pieceWidth, h = pieceHeight;
    std::array<int8_t, 16> turned{};
    // Clockwise with rows counted upward: the old right column becomes the new bottom row.
    for (int r = 0; r < w; ++r)
        for (int c = 0; c < h; ++c) turned[r * 4 + c] = pieceCells[c * 4 + (w - 1 - r)];
    int nx = piecePos.x + w / 2 - h / 2;
    nx = std::max(nx, 0);
    if (nx + h > kColumns) nx = kColumns - h;
    if (overlapsAt(turned, h, w, nx, piecePos.y)) return;
    pieceCells = turned;
    pieceWidth = h;
    pieceHeight = w;
    piecePos.x = nx;
}

bool TetrisGameLogic::restsOnSomething() const {
    for (int r = 0; r < pieceHeight; ++r)
        for (int c = 0; c < pieceWidth; ++c) {
            if (pieceCells[r * 4 + c] <= 0) continue;
            const int below = piecePos.y + r - 1;
            if (below < kRows && below >= 0 && cellAt(piecePos.x + c, below) > 0) return true;
        }
    return false;
}

void TetrisGameLogic::MoveDown(int n) {
    if (runState != kFalling) return;
    piecePos.y = std::max(piecePos.y - n, 0);
    if (dropCounter > dropInterval + 5) {
        if (piecePos.y == 0) {
            events_->onShake();
        } else {
            for (int r = 0; r < pieceHeight; ++r)
                for (int c = 0; c < pieceWidth; ++c) {
                    const int below = piecePos.y + r - 1;
                    if (pieceCells[r * 4 + c] > 0 && below >= 0 && below < kRows && cellAt(piecePos.x + c, below) > 0)
                        events_->onShake();
                }
        }
    }
}

void TetrisGameLogic::MoveStopRun() {
    for (int r = 0; r < pieceHeight; ++r)
        for (int c = 0; c < pieceWidth; ++c) {
            const int wr = piecePos.y + r, wc = piecePos.x + c;
            if (pieceCells[r * 4 + c] > 0 && wr >= 0 && wr < kRows && wc >= 0 && wc < kColumns)
                board[wr * kColumns + wc] = pieceCells[r * 4 + c];
        }
    ++boardRevision_;
    piecePos = {0, 0};
    runState = kLanded;
    pieceCells.fill(0);
    pieceWidth = pieceHeight = 0;
}

void TetrisGameLogic::popRowAddPoint(int from, int to) {
    from = std::max(from, 0);
    to = std::min(to, kRows - 1);
    int cleared = 0;
    for (int r = from; r <= to;) {
        bool full = true;
        for (int c = 0; c < kColumns && full; ++c) full = cellAt(c, r) > 0;
        if (!full) {
            ++r;
            continue;
        }
        events_->onRowCleared(r);
        ++cleared;
        std::memmove(&board[r * kColumns], &board[(r + 1) * kColumns], size_t((kRows - 1 - r) * kColumns));
        std::fill(board.end() - kColumns, board.end(), int8_t(0));
        ++boardRevision_;
        --to;
    }
    // A restored record may carry totals near the int limit; they stop there instead of wrapping.
    lines = saturatingAdd(lines, cleared);
    const int levelBefore = level;
    setGameLevel(lines / 20 + 1);
    if (level > levelBefore) events_->onLevelUp(level);
    const int points = cleared * (5 * cleared + 15);
    score = saturatingAdd(score, points);
    if (score > bestScore) {
        bestScore = score;
        events_->onBestScore(bestScore);
    }
    if (cleared > 0) events_->onPoints(points, from, to);
}

void TetrisGameLogic::land() {
    const int y = piecePos.y, h = pieceHeight;
    MoveStopRun();
    popRowAddPoint(y, y + h);
    MoveStartRun();
    MoveCreateGroup();
    dropCounter = 0;
}

void TetrisGameLogic::gameOver() {
    runState = kOver;
    dropCounter = 0;
    events_->onGameOver();
}

void TetrisGameLogic::landOrEnd() {
    if (piecePos.y == 0) {
        land();
    } else if (restsOnSomething()) {
        if (piecePos.y + pieceHeight < kRows) land();
        else gameOver();
    } else {
        MoveDown(1);
    }
}

void TetrisGameLogic::update() {
    if (runState == kOver) return;
    ++dropCounter;
    if (heldButton != kNoButton) {
        if (++repeatCounter > repeatDelay) {
            if (heldButton == kButtonRight) MoveRight(1);
            else if (heldButton == kButtonLeft) MoveLeft(1);
            repeatCounter = repeatDelay - 2;
        }
    }
    if (dropCounter < dropInterval) return;
    if (dropCounter <= dropInterval + 4) dropCounter = 0;
    if (runState != kFalling) return;
    landOrEnd();
}

void TetrisGameLogic::pressRight() {
    MoveRight(1);
    heldButton = kButtonRight;
}

void TetrisGameLogic::pressLeft() {
    MoveLeft(1);
    heldButton = kButtonLeft;
}

void TetrisGameLogic::pressDown() { dropCounter = dropInterval + 10; }

void TetrisGameLogic::releaseMove() {
    repeatCounter = 0;
    heldButton = kNoButton;
}

void TetrisGameLogic::releaseDown() {
    repeatCounter = 0;
    if (dropCounter > dropInterval + 9) dropCounter = 0;
}

void TetrisGameLogic::dropToShadow() {
    if (runState != kFalling) return;
    const TetrisPoint shadow = forecast();
    if (shadow.y < piecePos.y) {
        piecePos.y = shadow.y;
        events_->onShake();
    }
    // The shadow is where the piece rests, so this lands it (or ends the game at the top).
    landOrEnd();
}

TetrisPoint TetrisGameLogic::forecast() const {
    for (int b = piecePos.y; b >= 0; --b)
        if (overlapsAt(pieceCells, pieceWidth, pieceHeight, piecePos.x, b)) return {piecePos.x, b + 1};
    return {piecePos.x, 0};
}

void TetrisGameLogic::pause() {
    if (runState == kFalling) runState = kPaused;
}

void TetrisGameLogic::resume() {
    if (runState == kPaused) runState = kFalling;
}

bool TetrisGameLogic::saveCurGame(Record& out) const {
    if (runState != kFalling && runState != kPaused) return false;
    out.fill(0);
    std::memcpy(out.data(), board.data(), kCells);
    persistence::putI32(out.data() + 200, piecePos.x);
    persistence::putI32(out.data() + 204, piecePos.y);
    std::memcpy(out.data() + 208, pieceCells.data(), 16);
    std::memcpy(out.data() + 224, nextCells.data(), 16);
    persistence::putI32(out.data() + 240, lines);
    persistence::putI32(out.data() + 244, score);
    persistence::putI32(out.data() + 248, level);
    return true;
}

bool TetrisGameLogic::reloadGame(std::span<const uint8_t> bytes, const char*& why) {
    why = nullptr;
    if (bytes.size() != kRecordLength) {
        why = "record is not 252 bytes";
        return false;
    }
    std::array<int8_t, kCells> b{};
    std::array<int8_t, 16> piece{}, next{};
    if (!loadColours(bytes.data(), b.data(), kCells) || !loadColours(bytes.data() + 208, piece.data(), 16) ||
        !loadColours(bytes.data() + 224, next.data(), 16)) {
        why = "negative colour";
        return false;
    }
    TetrisPoint pos{persistence::getI32(bytes.data() + 200), persistence::getI32(bytes.data() + 204)};
    const int l = persistence::getI32(bytes.data() + 240), s = persistence::getI32(bytes.data() + 244),
              lv = persistence::getI32(bytes.data() + 248);
    int pw, ph, nw, nh;
    pieceBounds(piece, pw, ph);
    pieceBounds(next, nw, nh);
    if (pw == 0 || nw == 0) {
        why = "no falling or next piece";
        return false;
    }
    // Compared without adding to x: a stored x near the int limit must not wrap into the well.
    if (pos.x < 0 || pos.x > kColumns - pw || pos.y < 0 || pos.y >= kRows) {
        why = "falling piece outside the well";
        return false;
    }
    if (l < 0 || s < 0 || lv < 1 || lv > 10) {
        why = "lines, score or level out of range";
        return false;
    }
    board = b;
    ++boardRevision_;
    pieceCells = piece;
    nextCells = next;
    pieceWidth = pw;
    pieceHeight = ph;
    nextWidth = nw;
    nextHeight = nh;
    piecePos = pos;
    lines = l;
    score = s;
    repeatDelay = 8;
    setGameLevel(lv);
    dropCounter = 0;
    heldButton = kNoButton;
    repeatCounter = 0;
    runState = kPaused;
    return true;
}
