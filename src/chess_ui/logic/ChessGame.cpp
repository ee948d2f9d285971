#include "chess_ui/logic/ChessGame.h"

#include <algorithm>

#include "chess_ui/logic/PlaySession.h"
#include "chess_ui/logic/RepetitionRule.h"
#include "engine/core/Log.h"
#include "persistence/RecordCodec.h"
#include "rules/PositionStructMD.h"
#include "search/LevelTable.h"
#include "search/SearchEngineWsMD.h"
#include "search/SearchState.h"

namespace xiangqi {

ChessGame::ChessGame(ChessGameView* v, SearchPlayLayer* ev)
    : view(v),
      engineView(ev),
      redChessRole(std::make_unique<RedChessRole>(this, 1)),
      blkChessRole(std::make_unique<BLKChessRole>(this, 0)) {}

ChessGame::~ChessGame() {
    // A worker may still be inside ResponseMove: stop it and wait before freeing what it uses.
    btnDown.store(true);
    waitForWorkers();
}

// ---------------------------------------------------------------------------------------------
// Setup

void ChessGame::setChallenge(bool challenge, const std::string& path) {
    chanllenge = challenge;
    strFile = path;
}

void ChessGame::createPosition(bool sp) {
    if (sp) posStruct = std::make_unique<PositionStructSP>();
    else posStruct = std::make_unique<PositionStructMD>();
}

void ChessGame::createEngine(int level) {
    searchEngineWs = createSearchEngine(clampLevel(level));
    searchEngineWs->getSearchInfo(searchInfo);
}

void ChessGame::wireEngine() {
    searchEngineWs->setPositionStruct(posStruct.get());
    searchEngineWs->setPlayWSLayer(engineView);
}

// ---------------------------------------------------------------------------------------------
// Sides

ChessRole* ChessGame::curRole() const { return sideToMove == 0 ? redChessRole.get() : blkChessRole.get(); }
ChessRole* ChessGame::oppRole() const { return sideToMove == 0 ? blkChessRole.get() : redChessRole.get(); }

ChessRole* ChessGame::getOppositeRole(const ChessRole* role) {
    if (role == redChessRole.get()) return blkChessRole.get();
    if (role == blkChessRole.get()) return redChessRole.get();
    return nullptr;
}

bool ChessGame::isComputerThinking() const {
    return (redChessRole && redChessRole->isThinking()) || (blkChessRole && blkChessRole->isThinking());
}

void ChessGame::settleSideToMove() { sideToMove.store(posStruct ? posStruct->side : 0); }

void ChessGame::stopSearchAndWait() {
    bool before = btnDown.exchange(true);
    waitForWorkers();
    btnDown.store(before);
}

void ChessGame::waitForWorkers() {
    if (redChessRole) redChessRole->waitForWorker();
    if (blkChessRole) blkChessRole->waitForWorker();
}

void ChessGame::settleRoles() {
    for (ChessRole* role : {redChessRole.get(), blkChessRole.get()}) {
        // moveDone() also gives back a borrowed hint level and stops the clock animation.
        role->moveDone();
        role->setHinted(false);
        role->setClock(false);
    }
    view->stopClockAction();
}

bool ChessGame::foundMoveWaiting() const {
    ChessRole* role = curRole();
    return cmputerMove.load() || (role && role->getFinishSearch() && !role->getMoveDone());
}

// ---------------------------------------------------------------------------------------------
// Moves

ChessGame::Verdict ChessGame::playMove(const _move_pccapture& ply) {
    ChessRole* mover = curRole();
    endRaisedLevel();
    commitMove(ply);
    mover->moveDone();
    applyDeferredLevel();
    return judge();
}

bool ChessGame::moveEndsGame(int mv) {
    if (!posStruct->MakeMove(mv)) return false;
    bool ends = posStruct->IsMate() || repetition::perpetualLoser(posStruct->RepStatus(3), posStruct->side) >= 0;
    posStruct->UndoMakeMove();
    return ends;
}

void ChessGame::endRaisedLevel() {
    if (drawImprove && curRole()->isComputer()) {
        drawImprove = false;
        resumLevelChange();
    }
}

void ChessGame::commitMove(const _move_pccapture& ply) {
    undoStack.push_back(ply);
    curRole()->addCurStep();
    posStruct->MakeMove(ply.mv);
    searchEngineWs->setSelectedSquare(0);
    settleSideToMove();
}

void ChessGame::applyDeferredLevel() {
    if (!searchEngineWs->getChangeLevel()) return;
    searchEngineWs->setChangeLevel(false);
    levelChange(g_nLevel.load());
    g_bChangeLevel.store(false);
}

ChessGame::Verdict ChessGame::judge() {
    Verdict v;
    int rep = posStruct->RepStatus(3);
    if (posStruct->IsMate()) {
        v.kind = Verdict::Kind::Mate;
        if (players) v.result = posStruct->side;  // 1 when black (to move) is mated
        else v.result = curRole()->isHuman() ? 0 : 1;
        return v;
    }
    if (int loser = repetition::perpetualLoser(rep, posStruct->side); loser >= 0) {
        // One side gave check throughout the repetition: that side loses, as the search scores it.
        v.kind = Verdict::Kind::PerpetualCheck;
        if (players) v.result = loser;  // as a mate: 1 when black loses
        else v.result = (loser == 0 ? redChessRole : blkChessRole)->isHuman() ? 0 : 1;
        endReason = 1;
        return v;
    }
    if (rep > 0) {
        v.kind = Verdict::Kind::Repetition;
        int level = g_nLevel.load();
        if (!chanllenge && (level == 1 || level == 2)) {
            hintLevelChange(3);
            drawImprove = true;
            v.raisedLevel = true;
        } else if (!hintOnce) {
            hintOnce = true;
            v.offerDraw = true;
        }
        return v;
    }
    if (posStruct->Captured()) posStruct->SetIrrev();
    v.check = posStruct->InCheck();
    return v;
}

// ---------------------------------------------------------------------------------------------
// Undo

void ChessGame::clearUndoStack() {
    undoStack.clear();
    undo.store(false);
}

_move_pccapture ChessGame::takeBackPly() {
    _move_pccapture rec = undoStack.back();
    undoStack.pop_back();
    if (posStruct->moveNum > 1) posStruct->moveNum -= 1;
    if (posStruct->distance > 0) posStruct->distance -= 1;
    // Kept aside so finishSlide can revert exactly this ply when its slide ends.
    undoSlides.start(rec);
    return rec;
}

void ChessGame::endUndo(int plies) {
    if (plies == 1) posStruct->ChangeSide();
    settleSideToMove();
}

UndoGate::Decision ChessGame::pressUndo(int64_t nowMs, bool sliding) {
    ChessRole* role = curRole();
    UndoGate::State state;
    state.undoRunning = undo.load();
    state.hinted = redChessRole->getHinted() || blkChessRole->getHinted();
    state.bothComputer = redChessRole->isComputer() && blkChessRole->isComputer();
    state.sliding = sliding;
    state.humanToMove = role->isHuman();
    state.computerToMove = role->isComputer();
    state.moving = role->getMoving();
    state.finishSearch = role->getFinishSearch();
    state.moveDone = role->getMoveDone();
    UndoGate::Decision press = undoGate.press(nowMs, state);
    if (press.action == UndoGate::Action::ClearStack) clearUndoStack();
    return press;
}

void ChessGame::finishSlide(int mv) {
    // The plies slide one after the other, newest first, so they finish in that order too.
    posStruct->UndoMovePiece(mv, undoSlides.finish(mv));
}

// ---------------------------------------------------------------------------------------------
// Levels

void ChessGame::levelChange(int level) {
    level = clampLevel(level);
    // Engine and position are replaced: no search may be running (callers make sure; this is
    // the last line of defence).
    waitForWorkers();
    qe::Node* sel = searchEngineWs ? searchEngineWs->getSelNode() : nullptr;
    std::unique_ptr<SearchEngineWsMD> old = std::move(searchEngineWs);
    createEngine(level);
    if (playsOnSpPosition(level) && !dynamic_cast<PositionStructSP*>(posStruct.get())) {
        auto sp = std::make_unique<PositionStructSP>();
        sp->savePrePosStruct(posStruct.get());
        posStruct = std::move(sp);
    }
    wireEngine();
    searchEngineWs->setSelNode(sel);
    if (old) {
        searchEngineWs->setGameOver(old->getGameOver());
        searchEngineWs->setSelectedSquare(old->getSelectedSquare());
    }
}

void ChessGame::hintLevelChange(int level) { levelChange(std::min(level, 7)); }

void ChessGame::resumLevelChange() {
    int level = (g_nPlayModel == 2 || chanllenge) ? g_canjuLevel.load() : g_nLevel.load();
    if (level > 0) levelChange(level);
}

int ChessGame::hintLevel() {
    if (g_nPlayModel == 2 || chanllenge) return 7;
    return std::max(g_nLevel.load() + 2, 4);
}

bool ChessGame::isLevelChange(int level, bool sliding) {
    g_nLevel.store(level);
    ChessRole* role = curRole();
    if (role->isComputer() && !role->getFinishSearch() && role->isThinking()) {
        g_bChangeLevel.store(true);
        role->moveDone();
        return false;
    }
    if (sliding || foundMoveWaiting()) {
        // The sliding (or found) move is the engine's last move, made on the position when the
        // slide ends: the new engine comes after it, as after a search.
        g_bChangeLevel.store(true);
        searchEngineWs->setChangeLevel(true);
        return false;
    }
    if (role->isHuman() && role->getHinted()) {
        btnDown.store(true);
        role->moveDone();
    }
    levelChange(level);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Saved record

void ChessGame::getPlayInfo(_st_play_info& info) const {
    info.undo = undo.load();
    info.cmputerMove = cmputerMove.load();
    info.startGame = startGame;
    info.time = clock.seconds();
    info.hintOnce = hintOnce;
    info.players = players;
    info.drawImprove = drawImprove;
    info.sideToMove = getSettledSideToMove();
}

void ChessGame::setPlayInfo(const _st_play_info& info) {
    startGame = info.startGame;
    clock.setSeconds(info.time);
    hintOnce = info.hintOnce;
    players = info.players;
    drawImprove = info.drawImprove;
    sideToMove.store(info.sideToMove);
    // A move interrupted by the save cannot be resumed: the loaded position is the whole truth.
    undo.store(false);
    cmputerMove.store(false);
}

void ChessGame::setSearchInfo(const _st_search_info_& info) {
    // A depth no level uses (a damaged or hand-made save) would leave the computer without a
    // move: the level's own depth stays.
    if (info.maxDepth < 1 || info.maxDepth > 64) {
        QE_LOGW("saved search depth %d ignored", info.maxDepth);
        return;
    }
    searchEngineWs->setSearchInfo(info);
    searchInfo = info;
}

void ChessGame::getSearchInfo(_st_search_info_& info) const {
    // A running search may change its depth: while it runs the value read before it started
    // stands (only this thread starts workers, so none can start between the test and the read).
    if (!isComputerThinking()) searchEngineWs->getSearchInfo(searchInfo);
    info = searchInfo;
}

void ChessGame::fillRecord(persistence::ChessSaveRecord& rec, const _move_pccapture* made) const {
    // Only what the interface thread owns is read: the shown side to move and the undo stack. The
    // position itself may be mid-search on the worker (a save when the application goes to the
    // background), so it is never looked at here.
    rec.side = getSettledSideToMove();
    getPlayInfo(rec.playInfo);
    redChessRole->getRoleInfo(rec.redRole);
    blkChessRole->getRoleInfo(rec.blackRole);
    getSearchInfo(rec.searchInfo);
    rec.moves.assign(undoStack.begin(), undoStack.end());
    if (made) {
        // A quit during the slide keeps the move: the game goes on from after it.
        rec.side = 1 - made->side;
        rec.playInfo.sideToMove = rec.side;
        rec.moves.push_back(*made);
        _st_role_info_& mover = made->side == 0 ? rec.redRole : rec.blackRole;
        mover.curStep += 1;
    }
}

void ChessGame::restore(const persistence::ChessSaveRecord& rec) {
    redChessRole->setRoleInfo(rec.redRole);
    blkChessRole->setRoleInfo(rec.blackRole);
    settleRoles();
    setSearchInfo(rec.searchInfo);
    for (const _move_pccapture& m : rec.moves) appendUndoRecord(m);
}

}  // namespace xiangqi
