#include "darkchess/logic/DarkGame.h"

#include "darkchess/logic/DarkAI.h"
#include "darkchess/logic/DarkRandom.h"
#include "darkchess/logic/DarkRules.h"

namespace darkchess {

void DarkGame::deal(DarkRandom& rng) {
    *this = DarkGame();
    board = DarkBoard::deal(rng);
    rememberPosition();
}

DarkGame::PositionKey DarkGame::positionKey() const {
    PositionKey key{};
    for (int cell = 0; cell < kCells; ++cell)
        key[size_t(cell)] = uint8_t(board.code(cell) | (board.isFaceUp(cell) ? 0x80 : 0));
    key[kCells] = uint8_t(sdPlayer);
    return key;
}

void DarkGame::rememberPosition() { seen.push_back(positionKey()); }

int DarkGame::timesSeen() const {
    const PositionKey now = positionKey();
    int n = 0;
    for (const PositionKey& k : seen) n += k == now;
    return n;
}

DarkAction DarkGame::playerTap(int cell) {
    if (bGameOver || sdPlayer != 1 || cell < 0 || cell >= kCells) return {};
    if (board.isFaceDown(cell)) return DarkAction::flip(cell);
    if (board.isFaceUp(cell)) {
        if (getColor(board.code(cell)) == playerColor) {
            selected = cell;
            return {};
        }
        if (selected < 0) return {};
        DarkAction a = DarkAction::capture(selected, cell);
        return legal(a) ? a : DarkAction{};
    }
    if (selected < 0) return {};
    DarkAction a = DarkAction::move(selected, cell);
    return legal(a) ? a : DarkAction{};
}

DarkAction DarkGame::computerAction(DarkRandom& rng) const {
    if (bGameOver || sdPlayer != 0 || !colorsDecided()) return {};
    return DarkAI(board, AIColor).think(rng);
}

bool DarkGame::legal(const DarkAction& a) const {
    const int mover = colorToMove();
    switch (a.kind) {
        case DarkAction::kFlip:
            // Before the colours are decided only the player turns pieces over.
            return a.from >= 0 && a.from < kCells && board.isFaceDown(a.from) && (colorsDecided() || sdPlayer == 1);
        case DarkAction::kMove:
            return a.from >= 0 && a.from < kCells && a.to >= 0 && a.to < kCells && board.isFaceUp(a.from) &&
                   getColor(board.code(a.from)) == mover && board.isEmpty(a.to) && isArroundPiece(a.from, a.to);
        case DarkAction::kCapture:
            return a.from >= 0 && a.from < kCells && a.to >= 0 && a.to < kCells && board.isFaceUp(a.from) &&
                   getColor(board.code(a.from)) == mover && isBigerCanEat(board, a.from, a.to);
        case DarkAction::kNoStep: return sdPlayer == 0 && colorsDecided();
        default: return false;
    }
}

void DarkGame::decideRole(int color) {
    playerColor = color;
    AIColor = otherColor(color);
    role(playerColor) = _st_role_info_{};
    role(playerColor).roleKind = 1;
    role(playerColor).moveDone = true;
    role(AIColor) = _st_role_info_{};
    role(AIColor).roleKind = 0;
    role(AIColor).moveDone = true;
}

void DarkGame::changeRole() {
    sdPlayer = sdPlayer == 1 ? 0 : 1;
    // The computer's turn begins by dropping the player's selection.
    selected = -1;
}

int DarkGame::winnerOf(const DarkBoard& b, int toMove) {
    int w = winnerByPieces(b);
    if (w >= 0) return w;
    if (toMove != kUndecided && !hasAnyAction(b, toMove)) return otherColor(toMove);
    return -1;
}

void DarkGame::finish(DarkEnd reason, bool playerWins, int stepsColor, DarkOutcome& out) {
    endReason = reason;
    bGameOver = true;
    won = playerWins;
    stepsAtEnd = curStep(stepsColor);
    clockRunning = false;
    out.over = true;
}

void DarkGame::endIfOver(DarkOutcome& out) {
    const int toMove = colorToMove();
    const int w = winnerOf(board, toMove);
    if (w >= 0) {
        finish(winnerByPieces(board) >= 0 ? DarkEnd::kAllTaken : DarkEnd::kNoAction, w == playerColor, toMove, out);
        return;
    }
    if (timesSeen() >= kRepetitionDraw) finish(DarkEnd::kRepetition, false, toMove, out);
    else if (quietActions >= kQuietDrawActions) finish(DarkEnd::kQuietRun, false, toMove, out);
}

DarkOutcome DarkGame::apply(const DarkAction& a) {
    DarkOutcome out;
    if (bGameOver || !legal(a)) return out;
    out.applied = true;
    if (a.kind == DarkAction::kNoStep) {
        noStep = true;
        finish(DarkEnd::kNoStep, true, AIColor, out);
        return out;
    }
    if (a.kind == DarkAction::kFlip && !colorsDecided()) {
        decideRole(getColor(board.code(a.from)));
        out.decidedColors = true;
    }
    const int mover = colorToMove();
    role(mover).curStep += 1;
    out.code = board.code(a.from);
    // A capture or a turn-over can never be undone, so no earlier position can come back.
    if (a.kind == DarkAction::kMove) {
        ++quietActions;
    } else {
        quietActions = 0;
        seen.clear();
    }
    switch (a.kind) {
        case DarkAction::kFlip:
            board.turnOver(a.from);
            actions.push_back({0, a.from, out.code, 0});
            clockRunning = true;
            break;
        case DarkAction::kMove:
            board.move(a.from, a.to);
            actions.push_back({1, a.from, a.to, 0});
            break;
        case DarkAction::kCapture:
            out.captured = board.code(a.to);
            board.remove(a.to);
            board.move(a.from, a.to);
            actions.push_back({2, a.from, a.to, out.captured});
            if (selected == a.from) selected = a.to;
            // Taking the last piece ends the game before the turn changes.
            if (winnerByPieces(board) >= 0) {
                endIfOver(out);
                return out;
            }
            break;
        default: break;
    }
    changeRole();
    out.turnChanged = true;
    rememberPosition();
    endIfOver(out);
    return out;
}

void DarkGame::restore(const DarkBoard& b, const _st_anqi_play_info& info, const _st_role_info_& red,
                       const _st_role_info_& black, int quiet) {
    *this = DarkGame();
    board = b;
    playerColor = info.playerColor;
    AIColor = info.AIColor;
    sdPlayer = info.sdPlayer;
    clockRunning = info.clockRunning;
    time = info.time;
    role(kRed) = red;
    role(kBlack) = black;
    quietActions = quiet;
    rememberPosition();
}

_st_anqi_play_info DarkGame::getPlayInfo() const {
    _st_anqi_play_info info;
    info.clockRunning = clockRunning;
    info.time = time;
    info.playerColor = playerColor;
    info.AIColor = AIColor;
    info.sdPlayer = sdPlayer;
    return info;
}

}  // namespace darkchess
