/*
 * Runs one side's turn: movePiece, restartSearch and hintToMove each check whether a search may
 * begin, clear the done flag and hand over to startWorker. The worker thread runs ThinkingToMove,
 * which asks the host's engine for a reply, and clears the thinking flag as its last act. Once the
 * move has been played, moveDone resets the flags of both sides, stops the clock and ends a hint.
 */
#include "chess_ui/logic/ChessRole.h"

#include "common/PubUtil.h"
#include "engine/core/Log.h"
#include "persistence/ChessRecords.h"
#include "search/SearchEngineWsMD.h"

ChessRole::ChessRole(ChessRoleHost* host, int kind) : roleKind(kind), layer(host) {}

// The worker uses this object and its host, and destroying a std::thread that is still joinable
// terminates the program, so the join must come first.
ChessRole::~ChessRole() { waitForWorker(); }

void ChessRole::getRoleInfo(_st_role_info_& info) const {
    info.roleKind = roleKind.load();
    info.moveDone = moveDone_.load();
    info.curStep = curStep.load();
    info.hinted = hinted.load();
    info.finishSearch = finishSearch.load();
    info.moving = moving.load();
}

void ChessRole::setRoleInfo(const _st_role_info_& info) {
    roleKind.store(info.roleKind);
    moveDone_.store(info.moveDone);
    curStep.store(info.curStep);
    hinted.store(info.hinted);
    finishSearch.store(info.finishSearch);
    moving.store(info.moving);
}

void ChessRole::subCurStep() {
    int step = curStep.load();
    curStep.store(step > 0 ? step - 1 : 0);
}

void ChessRole::movePiece() {
    if (!isComputer()) return;
    if (thinking.load()) {
        QE_LOGW("movePiece: this side is still searching; no second search");
        return;
    }
    // Only this path sets the start time; restartSearch leaves the earlier one in place.
    startTime.store(static_cast<int>(PUB_GetCurrentTimeMS()));
    moveDone_.store(false);
    startWorker();
}

void ChessRole::restartSearch() {
    if (thinking.load()) return;
    moveDone_.store(false);
    startWorker();
}

void ChessRole::hintToMove() {
    if (hinted.load() || !isHuman() || thinking.load()) return;
    layer->setHintLimit(layer->getHintLimit() - 1);
    layer->setHintedLimit(layer->getHintedLimit() + 1);
    // The hint is charged before this test: with 1 left the count becomes 0 and the search runs,
    // with 0 left it becomes -1 and the share panel opens instead. Without a limit the count may
    // go on below zero.
    if (layer->getHintLimit() < 0 && !layer->getNoLimit()) {
        layer->setHintLimit(0);
        layer->openHintShare();
        return;
    }
    layer->updateHintUndoPorpNumber();
    layer->hintLevelChange(layer->hintLevel());
    hinted.store(true);
    moveDone_.store(false);
    layer->setUnSelectTexture();
    layer->setBtnDown(false);
    startWorker();
}

void ChessRole::moveDone() {
    moving.store(false);
    moveDone_.store(true);
    finishSearch.store(false);
    if (ChessRole* opp = layer->getOppositeRole(this)) {
        opp->moveDone_.store(true);
        opp->finishSearch.store(false);
        opp->moving.store(false);
    }
    bool wasHinted = hinted.load();
    // A side that was the computer when its clock started (the sides were swapped meanwhile)
    // still has its clock to stop.
    if (isComputer() || wasHinted || clock.load()) {
        layer->stopClockAction();
        clock.store(false);
    }
    if (wasHinted) {
        layer->resumLevelChange();
        hinted.store(false);
    }
}

void ChessRole::waitForWorker() {
    if (worker.joinable()) worker.join();
}

void ChessRole::startWorker() {
    // A worker that already returned is reaped here; callers never start one while the last
    // still runs (movePiece and restartSearch refuse), so this join does not wait.
    waitForWorker();
    // Set before the thread exists, so a second request made right after this call already sees
    // the side as busy.
    thinking.store(true);
    worker = std::thread([this] {
        ThinkingToMove();
        thinking.store(false);
    });
}

void ChessRole::ThinkingToMove() {
    std::lock_guard<std::mutex> lock(searchMutex);
    if (s_gate) s_gate([this] { return layer->isExitThread(); });
    SearchEngineWsMD* engine = layer->getSearchEngineWs();
    if (!engine) {
        QE_LOGE("ThinkingToMove: no engine");
        return;
    }
    int now = s_running.fetch_add(1) + 1;
    // Raises the recorded peak without a lock. A failed exchange reloads most, so if now is 2 and
    // another thread has just stored 3, the loop ends and 3 stays.
    for (int most = s_mostAtOnce.load(); now > most && !s_mostAtOnce.compare_exchange_weak(most, now);) {
    }
    engine->ResponseMove();
    s_running.fetch_sub(1);
}
