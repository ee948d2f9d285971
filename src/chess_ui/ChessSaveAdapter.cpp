#include "chess_ui/ChessSaveAdapter.h"

#include "chess_ui/PlayUIWs.h"
#include "engine/core/Log.h"
#include "persistence/SaveFileManager.h"
#include "rules/PositionStructMD.h"
#include "rules/PositionTables.h"
#include "search/SearchEngineWsMD.h"

namespace ChessSaveAdapter {

bool saveChessDataFile(PlayUIWs* layer) {
    if (!layer || !layer->getSearchEngineWs() || layer->getSearchEngineWs()->getGameOver()) return false;
    qe::Node* pieces = layer->getPieceLayer();
    if (!pieces) return false;
    persistence::ChessSaveRecord rec;
    bool any = false;
    for (qe::Node* child : pieces->getChildren()) {
        auto* pc = static_cast<int*>(child->getUserData());
        int sq = child->getTag();
        if (!pc || sq < 0 || sq > 255) continue;
        rec.board[sq] = static_cast<uint8_t>(*pc);
        any = true;
    }
    if (!any) return false;
    // A move still sliding is saved as made, as the sprites already show it: a quit during its
    // slide keeps it. A move that ends the game is saved as not made yet (piece back on its
    // source, the captured one back on the destination): its end is recorded when the slide ends.
    const _move_pccapture* sliding = layer->getSlidingMove();
    if (sliding && layer->getSlidingMoveEndsGame()) {
        int src = rules::moveSrc(sliding->mv), dst = rules::moveDst(sliding->mv);
        rec.board[src] = rec.board[dst];
        rec.board[dst] = static_cast<uint8_t>(sliding->pcCaptured);
        sliding = nullptr;
    }
    // The game's part of the record, then the screen's play fields on top of the game's.
    layer->getGame().fillRecord(rec, sliding);
    layer->getPlayInfo(rec.playInfo);
    rec.playInfo.sideToMove = rec.side;
    return SaveFileManager::getInstance()->saveChessRecord(rec);
}

void readChessDataFile(PlayUIWs* layer) {
    SaveFileManager* saves = SaveFileManager::getInstance();
    PositionStructMD* pos = layer->getPosStruct();
    persistence::ChessSaveRecord rec;
    bool restored = !saves->getNewGame() && saves->readChessRecord(rec);
    if (!restored) {
        if (!saves->getNewGame()) QE_LOGI("no usable saved game, a new game starts");
        if (layer->getChanllenge()) pos->Startup(layer, layer->getStrFile().c_str());
        else pos->Startup(layer);
        return;
    }
    pos->Startup(layer, rec.board.data());
    if (rec.side == 1) pos->ChangeSide();
    // The board and its side to move are the truth; a record written with a move, hint or undo
    // in flight carries flags that would leave the game unplayable, so the turn starts afresh.
    rec.playInfo.sideToMove = pos->side;
    rec.playInfo.touched = true;
    layer->setPlayInfo(rec.playInfo);
    layer->getGame().restore(rec);
    layer->showUndoLaatSelFrame();
}

}  // namespace ChessSaveAdapter
