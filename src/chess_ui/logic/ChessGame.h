#pragma once
// A xiangqi game without a screen: the position and the engine that plays on it, both sides and
// their turn state, the moves on record (the undo stack) and the plies sliding back, the verdict
// after each move (mate, perpetual check, repetition, check), the level changes (chosen, borrowed
// by a hint, raised against a repetition), the clock's value, the daily props and the saved
// record. The play screen turns touches into moves here and shows what the game says happened.
//
// Threads: only the engine's ResponseMove runs elsewhere (a role's worker). It reads undo and
// btnDown (isExitThread) and sideToMove, and writes cmputerMove, so those are atomic. The
// position, the engine and the roles are only replaced or freed after the worker has returned
// (stopSearchAndWait).
#include <atomic>
#include <deque>
#include <memory>
#include <string>

#include "chess_ui/logic/ChessRole.h"
#include "chess_ui/logic/PlayClock.h"
#include "chess_ui/logic/PropAllowance.h"
#include "chess_ui/logic/UndoGate.h"
#include "chess_ui/logic/UndoSlides.h"
#include "persistence/ChessRecords.h"

class PositionStructMD;
class SearchEngineWsMD;
class SearchPlayLayer;
namespace persistence {
struct ChessSaveRecord;
}

namespace xiangqi {

// What the game asks of the screen that shows it (the roles' display duties).
class ChessGameView {
public:
    virtual ~ChessGameView() = default;
    virtual void stopClockAction() = 0;
    virtual void openHintShare() = 0;
    virtual void updateHintUndoPorpNumber() = 0;
    virtual void setUnSelectTexture() = 0;
};

class ChessGame : public ChessRoleHost {
public:
    // How the game stands after a move was made on the position.
    struct Verdict {
        enum class Kind { GoesOn, Mate, PerpetualCheck, Repetition };
        Kind kind = Kind::GoesOn;
        // Mate and perpetual check: 0 the player lost, 1 won; with two players 1 when black lost.
        int result = 0;
        // A repetition at level 1 or 2 raises the engine to level 3 until its next move ends.
        bool raisedLevel = false;
        // The first other repetition of the game offers a draw.
        bool offerDraw = false;
        // The game goes on with the side to move in check.
        bool check = false;
    };

    // The game is shown on view; the engine calls back into engineView (both outlive the game).
    ChessGame(ChessGameView* view, SearchPlayLayer* engineView);
    ~ChessGame() override;
    ChessGame(const ChessGame&) = delete;
    ChessGame& operator=(const ChessGame&) = delete;

    // --- Setup ---
    // Mode: a challenge plays the puzzle file path; twoPlayers makes both sides human.
    void setChallenge(bool challenge, const std::string& path);
    bool getChanllenge() const { return chanllenge; }
    const std::string& getStrFile() const { return strFile; }
    void setStrFile(const std::string& f) { strFile = f; }
    void setPlayersMode(bool on) { playersMode = on; }
    bool isPlayersMode() const { return playersMode; }
    bool isPlayers() const { return players; }
    void setPlayers(bool on) { players = on; }
    // A new position (the SP kind where the level plays on it) and the level's engine wired to it.
    void createPosition(bool sp);
    void createEngine(int level);
    void wireEngine();

    // --- Position, engine, sides ---
    PositionStructMD* getPosStruct() const { return posStruct.get(); }
    SearchEngineWsMD* getSearchEngineWs() override { return searchEngineWs.get(); }
    SearchEngineWsMD* engine() const { return searchEngineWs.get(); }
    ChessRole* getRedChessRole() const { return redChessRole.get(); }
    ChessRole* getBlkChessRole() const { return blkChessRole.get(); }
    ChessRole* curRole() const;
    ChessRole* oppRole() const;
    ChessRole* getOppositeRole(const ChessRole* role) override;
    bool bothHuman() const { return redChessRole->isHuman() && blkChessRole->isHuman(); }
    bool isComputerThinking() const;
    // The side to move as shown: the position's own side belongs to a running search.
    int getSideToMove() const { return sideToMove.load(); }
    // Takes the position's side; every caller comes here between searches.
    void settleSideToMove();
    void setSideToMove(int side) { sideToMove.store(side); }
    // The side to move once the undo slides under way have ended (what a save must record).
    int getSettledSideToMove() const { return undoSlides.settledSide(sideToMove.load()); }

    // --- Turn flags read by the worker ---
    bool isExitThread() override { return undo.load() || btnDown.load(); }
    bool getUndo() const { return undo.load(); }
    void setUndo(bool v) { undo.store(v); }
    bool getBtnDown() const { return btnDown.load(); }
    void setBtnDown(bool v) override { btnDown.store(v); }
    bool exchangeBtnDown(bool v) { return btnDown.exchange(v); }
    bool getCmputerMove() const { return cmputerMove.load(); }
    void setCmputerMove(bool v) { cmputerMove.store(v); }

    // Sets the stop flags and waits for a running search; the flags are restored afterwards.
    void stopSearchAndWait();
    void waitForWorkers();
    // Both roles in the settled state of a turn not yet begun: no search, no move or hint in
    // flight, no clock.
    void settleRoles();
    // True when the side to move has a found move not yet played.
    bool foundMoveWaiting() const;

    // --- Moves ---
    // The game has begun (the clock runs from the first move).
    bool getStartGame() const { return startGame; }
    void setStartGame(bool v) { startGame = v; }
    // The move whose animation has ended is made: the raised level against a repetition ends
    // with the computer's move; the move goes on record, is counted for its side and made on the
    // position; the mover's turn is done; a level chosen during the move takes effect; then the
    // game is judged: mate, perpetual check (the end reason is set), repetition (the level is
    // raised or the one draw offer is used up) or on, in check or not (a capture makes the
    // position irreversible).
    Verdict playMove(const _move_pccapture& ply);
    // Whether mv, made now, would end the game (mate or perpetual check). Only while no search
    // runs: the move is tried on the position and taken back.
    bool moveEndsGame(int mv);

    // --- Undo ---
    const std::deque<_move_pccapture>& getUndoStack() const { return undoStack; }
    void appendUndoRecord(const _move_pccapture& rec) { undoStack.push_back(rec); }
    void clearUndoStack();
    // The newest ply leaves the record and starts sliding back (its slide's end reverts it).
    _move_pccapture takeBackPly();
    // The slide of mv ended: the ply is taken back on the position.
    void finishSlide(int mv);
    // The last slide of an undo of `plies` ended: one ply taken back gives the move to the other
    // side (two give it back to the same one); the side to move is settled.
    void endUndo(int plies);
    const UndoSlides& getUndoSlides() const { return undoSlides; }
    // An undo press at nowMs, with the game as it stands (sliding: a move is being animated),
    // through the gate; with the computer on both sides the record is cleared instead.
    UndoGate::Decision pressUndo(int64_t nowMs, bool sliding);
    UndoGate& gate() { return undoGate; }
    PropAllowance& getProps() { return props; }
    const PropAllowance& getProps() const { return props; }

    // --- Levels ---
    // Replaces the engine by the level's (keeping its selection and game-over state); the
    // position becomes the SP kind where that level plays on it. No search may run.
    void levelChange(int level);
    void hintLevelChange(int level) override;
    int hintLevel() override;
    void resumLevelChange() override;
    // A level chosen in the menu: false when it is deferred to the end of the move under way
    // (sliding: a move is being animated).
    bool isLevelChange(int level, bool sliding);

    // --- Clock and end ---
    PlayClock& getClock() { return clock; }
    const PlayClock& getClock() const { return clock; }
    int getGameResult() const { return gameResult; }
    void setGameResult(int r) { gameResult = r; }
    int getEndReason() const { return endReason; }
    bool getHintOnce() const { return hintOnce; }

    // --- Props (ChessRoleHost) ---
    int getHintLimit() override { return props.hintLimit; }
    void setHintLimit(int v) override { props.hintLimit = v; }
    int getHintedLimit() override { return props.hintedLimit; }
    void setHintedLimit(int v) override { props.hintedLimit = v; }
    bool getNoLimit() override { return props.noLimit; }
    void openHintShare() override { view->openHintShare(); }
    void updateHintUndoPorpNumber() override { view->updateHintUndoPorpNumber(); }
    void stopClockAction() override { view->stopClockAction(); }
    void setUnSelectTexture() override { view->setUnSelectTexture(); }

    // --- Saved record ---
    // The game's part of the play record (the screen adds touches, the board's turn and the
    // raised piece).
    void getPlayInfo(_st_play_info& info) const;
    void setPlayInfo(const _st_play_info& info);
    void setSearchInfo(const _st_search_info_& info);
    void getSearchInfo(_st_search_info_& info) const;
    // Everything of the record but the board and the screen's play fields: side to move, both
    // sides, the engine's depth, the moves. A move still sliding (made) is recorded as made: on
    // record, counted for its side, the other side to move (the board is the caller's, with it).
    void fillRecord(persistence::ChessSaveRecord& rec, const _move_pccapture* made = nullptr) const;
    // A saved game on the position (board and side), then its sides, depth and moves; the turn
    // starts afresh.
    void restore(const persistence::ChessSaveRecord& rec);

private:
    void endRaisedLevel();
    void commitMove(const _move_pccapture& ply);
    void applyDeferredLevel();
    Verdict judge();

    ChessGameView* view;
    SearchPlayLayer* engineView;
    std::atomic<bool> undo{false};
    std::atomic<bool> btnDown{false};
    std::atomic<bool> cmputerMove{false};
    // Read by the worker (getCurChessRole); written on the interface thread only while no
    // search runs.
    std::atomic<int> sideToMove{0};
    PropAllowance props;
    std::deque<_move_pccapture> undoStack;
    std::unique_ptr<SearchEngineWsMD> searchEngineWs;
    std::unique_ptr<PositionStructMD> posStruct;
    std::unique_ptr<ChessRole> redChessRole;
    std::unique_ptr<ChessRole> blkChessRole;
    PlayClock clock;
    bool startGame = false;
    bool chanllenge = false;
    std::string strFile;
    bool hintOnce = false;
    bool players = false;
    bool playersMode = false;
    bool drawImprove = false;
    int gameResult = 0;
    int endReason = 0;
    // The engine's search record as of the last time no search ran (see getSearchInfo).
    mutable _st_search_info_ searchInfo{};
    UndoGate undoGate;
    UndoSlides undoSlides;
};

}  // namespace xiangqi
