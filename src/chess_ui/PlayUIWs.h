#pragma once
// The screen on which a xiangqi game is played: it shows the game of chess_ui/logic/ChessGame
// (position, engine, both sides, undo, verdicts, levels, clock, save record), turns touches into
// moves there, animates pieces, picks up the computer's answer every frame, shows check, mate
// and repetition as the game judges them, runs the clock's picture, the hint and undo buttons,
// the panels and the end of the game, and saves after every move.
//
// Threads: only the engine's ResponseMove runs elsewhere (a role's worker); the flags it reads
// and writes are the game's atomics. The position, the engine and the roles are only replaced or
// freed after the worker has returned (stopSearchAndWait).
#include <deque>
#include <memory>
#include <string>

#include "chess_ui/PieceSprites.h"
#include "chess_ui/logic/ChessGame.h"
#include "chess_ui/logic/ChessRole.h"
#include "chess_ui/logic/PlayClock.h"
#include "chess_ui/logic/PlaySession.h"
#include "chess_ui/logic/PropAllowance.h"
#include "chess_ui/logic/UndoGate.h"
#include "chess_ui/logic/UndoSlides.h"
#include "engine/core/Geometry.h"
#include "engine/scene/Layer.h"
#include "persistence/ChessRecords.h"
#include "rules/PositionStruct.h"
#include "search/PlayLayerHooks.h"

namespace qe {
class Scene;
class Sprite;
class Touch;
class Event;
class Action;
namespace ui {
class Widget;
class Layout;
class Text;
}  // namespace ui
}  // namespace qe

class PositionStructMD;
class SearchEngineWsMD;
class SoundLayer;

// Board geometry shared by drawing, touches and tests (the numbers: chess_ui/BoardGeometry.h).
namespace chessboard {
// Point of a square inside the piece layer.
qe::Vec2 indexToPos(int sq);
// Square under a point in layer coordinates, or 0 when outside the board (not yet turned).
int squareAt(const qe::Vec2& boardPos, const qe::Size& boardSize, const qe::Vec2& point);
}  // namespace chessboard

// "mm:ss" with both parts zero-padded.
std::string getStringTime(int seconds);

class PlayUIWs : public qe::Layer, public SearchPlayLayer, public xiangqi::ChessGameView, public ChessDrawLayer {
public:
    static PlayUIWs* create();
    static qe::Scene* createScene();
    static PlayUIWs* createPlayersMode();
    static qe::Scene* createPlayersScene();
    static PlayUIWs* createWithFile(const std::string& path);
    static qe::Scene* createSceneByChanllege(const std::string& path);

    ~PlayUIWs() override;

    bool init() override;
    bool initPlayersMode();
    bool init(const std::string& path);

    // The game this screen shows.
    xiangqi::ChessGame& getGame() { return game; }
    const xiangqi::ChessGame& getGame() const { return game; }

    // --- SearchPlayLayer (the engine's view of this screen) ---
    bool isExitThread() override { return game.isExitThread(); }
    void setCmputerMove(bool ready) override { game.setCmputerMove(ready); }
    SearchSideRole* getCurChessRole() override { return curRole(); }
    void setSelectTexture(int sq) override;
    void setUnSelectTexture() override;
    void setTouched(bool value) override { touched = value; }
    void movePieceSprite(int mv, int byHuman) override;
    void createCheckHintOrDrawChess(bool check) override;
    void refuseMove(int sq, bool selfCheck) override;
    int getRefusals() const { return refusals; }
    void playEffect(const char* path) override;

    // --- The roles' host, forwarded to the game ---
    SearchEngineWsMD* getSearchEngineWs() { return game.getSearchEngineWs(); }
    ChessRole* getOppositeRole(const ChessRole* role) { return game.getOppositeRole(role); }
    int getHintLimit() { return game.getHintLimit(); }
    void setHintLimit(int v) { game.setHintLimit(v); }
    int getHintedLimit() { return game.getHintedLimit(); }
    void setHintedLimit(int v) { game.setHintedLimit(v); }
    bool getNoLimit() { return game.getNoLimit(); }
    void hintLevelChange(int level) { game.hintLevelChange(level); }
    int hintLevel() { return game.hintLevel(); }
    void resumLevelChange() { game.resumLevelChange(); }
    void setBtnDown(bool v) { game.setBtnDown(v); }

    // --- ChessGameView ---
    void openHintShare() override { openPropShare(0); }
    void updateHintUndoPorpNumber() override;
    void stopClockAction() override;

    // --- ChessDrawLayer ---
    void DrawChesses() override;

    // Roles and queries.
    ChessRole* curRole() const { return game.curRole(); }
    ChessRole* oppRole() const { return game.oppRole(); }
    ChessRole* getRedChessRole() const { return game.getRedChessRole(); }
    ChessRole* getBlkChessRole() const { return game.getBlkChessRole(); }
    PositionStructMD* getPosStruct() const { return game.getPosStruct(); }
    std::string getModelName() const;
    std::string getStrFile() const { return game.getStrFile(); }
    void setStrFile(const std::string& f) { game.setStrFile(f); }
    bool getChanllenge() const { return game.getChanllenge(); }
    bool isPlayers() const { return game.isPlayers(); }
    bool getNoLimitFlag() const { return game.getProps().noLimit; }
    void setNoLimit(bool v) { game.getProps().noLimit = v; }
    int getUndoLimit() const { return game.getProps().undoLimit; }
    int getUndoedLimit() const { return game.getProps().undoedLimit; }
    float getPlayTime() const { return game.getClock().seconds(); }
    bool getLongGame() const { return game.getClock().isLongGame(); }
    int getGameResult() const { return game.getGameResult(); }
    // The frames marking the last move's from and to points (null when not shown).
    const qe::Sprite* getMoveFromFrame() const { return preFrameSprite; }
    const qe::Sprite* getMoveToFrame() const { return frameSprite; }
    bool isPieceRaised() const { return pieceRaised; }
    bool getRoateChess() const { return roateChess; }
    bool isLeaving() const { return leaving; }
    int getSideToMove() const { return game.getSideToMove(); }
    // The side to move once the undo slides under way have ended (what a save must record).
    int getSettledSideToMove() const { return game.getSettledSideToMove(); }
    // The move being animated, or null, and whether it ends the game.
    const _move_pccapture* getSlidingMove() const { return movingNode ? &pendingMove : nullptr; }
    bool getSlidingMoveEndsGame() const { return pendingEndsGame; }
    bool getFirstStatis() const { return firstStatis; }
    bool isComputerThinking() const { return game.isComputerThinking(); }
    // Nothing in flight: no search, no move or undo sliding.
    bool isSettled() const {
        return !movingNode && game.getUndoSlides().empty() && !game.getUndo() && !isComputerThinking();
    }
    const std::deque<_move_pccapture>& getUndoStack() const { return game.getUndoStack(); }
    const UndoSlides& getUndoSlides() const { return game.getUndoSlides(); }
    qe::ui::Widget* getPlayBkWidget() const { return playBkWidget; }
    qe::Node* getPieceLayer() const { return bkChessLayOut; }
    // The sprite standing on sq (tag sq, user data its piece code), or null.
    qe::Sprite* pieceSprite(int sq) const { return pieces.at(sq); }
    qe::Sprite* getFullScrennSprt() const { return fullScrennSprt; }
    const qe::Vec2& getBoardPos() const { return boardPos; }
    const qe::Size& getBoardSize() const { return boardSize; }
    const qe::Vec2& getOffsetPos() const { return offsetPos; }
    bool getSuccessSpot() const { return successSpot; }
    const std::string& getGameOverSpot() const { return gameOverSpot; }

    // Save records.
    void getPlayInfo(_st_play_info& info) const;
    void setPlayInfo(const _st_play_info& info);
    void setRedRoleInfo(const _st_role_info_& info) { getRedChessRole()->setRoleInfo(info); }
    void setBlackRoleInfo(const _st_role_info_& info) { getBlkChessRole()->setRoleInfo(info); }
    void setSearchInfo(const _st_search_info_& info) { game.setSearchInfo(info); }
    void getSearchInfo(_st_search_info_& info) const { game.getSearchInfo(info); }
    void appendUndoRecord(const _move_pccapture& rec) { game.appendUndoRecord(rec); }
    void savePlayInfo();

    // Drawing.
    void createPiece(const qe::Vec2& point, int pc, int sq);
    int removePiece(int sq);
    void changeBlackAndRedChess(float angle);
    void changePlayIcon();
    // The turn icon and the hint and undo buttons for the side to move as shown (greyed on the
    // computer's turn); safe while a search runs.
    void showTurnReadout();
    void showSelFrame(int side, const qe::Vec2& point, int which);

    // Touches and keys.
    bool onTouchBegan(qe::Touch* touch, qe::Event* event);
    // A piece picked up by the press follows the finger; released on another point it goes
    // there as a second tap would send it (refused moves shake), anywhere else it stays raised.
    void onTouchMoved(qe::Touch* touch, qe::Event* event);
    void onTouchEnded(qe::Touch* touch, qe::Event* event);
    void onTouchCancelled();
    void onKeyReleased(int keyCode);
    void onButton(int tag);

    // Moves.
    void chessMoveDone(qe::Node* node, bool startNext);
    void checkCmputerMoveSprite(float dt);
    void setClockAnimation();
    void runClockAction();

    // Hints and undo.
    void resetRolePropLimit();
    void initHintUndoPropNum();
    void exitHintUndoPropNum();
    void checkHintUndoLimit();
    void onHint();
    void onUndo();
    void undoPieceSprite(int plies, bool fromKillPanel);
    void checkFinishUndo(qe::Node* sprite, int mv, int plies, int index);
    void showUndoSelFrame(int mv, int side);
    void showUndoLaatSelFrame();
    void clearUndoStack() { game.clearUndoStack(); }

    // Levels.
    void levelChange(int level) { game.levelChange(level); }
    bool isLevelChange(int level);
    void setLoadTextureForModel(int level);
    void isRoleChange(int redKind, int blackKind);

    // Game end and leaving.
    void GameOver(int result);
    void RoleGameOver(int result);
    void gameOverAfterComment();
    std::string getWinOrLose(int result) const;
    void saveHeroRankInfo(int result);
    void ScreenShotSave();
    void replayGame();
    void popStartUIScene();

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

    // Sets the stop flags and waits for a running search; the position and the engine may be
    // touched afterwards. The flags are restored to what they were.
    void stopSearchAndWait() { game.stopSearchAndWait(); }
    // Waits for both roles' workers to return (the caller has set the stop flags if it must not
    // wait for a whole search).
    void waitForWorkers() { game.waitForWorkers(); }
    // Lets the side to move go on after a panel closed or the sides changed: a search that was
    // stopped starts again (a hint is not charged twice), a running one is left alone, a found
    // move is left to the frame poll. Never starts a second search.
    void resumeTurn();
    // Puts both roles in the settled state of a turn not yet begun (a restored game, a change of
    // sides): no search, no move or hint in flight, no clock.
    void settleRoles() { game.settleRoles(); }
    // How the finished game ended: 0 mate or an accepted result, 1 perpetual check.
    int getEndReason() const { return game.getEndReason(); }

    // Number of finished games of the same kind in a row (rating prompt every second one): the
    // play session's.
    static int& s_finishedGames;
    static int& s_finishedKind;

private:
    PlayUIWs();
    void initMember(bool challenge, const std::string& path);
    bool initCommon();
    void initTouchListener();
    void initButton();
    void initPlayChess();
    void initSoundFrame();
    void openPropShare(int kind);
    void completePendingMoves(bool keepHinted);
    // The move sliding (if any) lands at once and is made.
    void finishSlidingMove();
    void leaveToStartMenu();
    // An undo stops the turn in flight: the raised piece is put down, a search is stopped and
    // waited for, a found move is dropped.
    void stopTurnForUndo(ChessRole* role);
    // The newest plies (as many as are on record) slide back, one after the other.
    void takeBack(int plies);
    // One ply of an undo: its piece slides back (the i-th of plies) and a captured piece returns.
    void slideBack(const _move_pccapture& rec, int i, int plies);
    // The last slide of an undo ended: the turn goes on from the position taken back.
    void finishUndo(int plies);
    // What the game judged after a move, shown: the end of the game, the draw offer, the check
    // warning. False when the game ended.
    bool showVerdict(const xiangqi::ChessGame::Verdict& verdict);
    // The finished game's saved position is removed (a won or drawn puzzle is marked solved
    // first).
    void removeFinishedGame(int result);
    // The game-over statistics of a game that was counted as started.
    void countGameOver(int result);
    // The finished game's result goes on record once, as the game ends (before any panel asks
    // anything): statistics row, the saved position removed, the game-over counts.
    void recordResult(int result);
    // A mate the loser takes back from the mate panel: its loss leaves the statistics row.
    void withdrawResult();
    // The statistics row this game's result goes to.
    int statisticsRow() const;
    qe::Vec2 squarePoint(int sq) const { return chessboard::indexToPos(sq); }
    bool hasPanelOpen() const;
    // Board touches reach the game now (the human's turn, nothing sliding or searching).
    bool acceptsBoardTouch() const;
    // The board square under a touch, in the position's orientation (0 off the board).
    int boardSquareAt(const qe::Vec2& location) const;
    void clearSelFrames();
    // The puzzle file's base name (between the last "/" and the last ".").
    std::string getModelNameForFile() const;

    xiangqi::ChessGame game{this, this};
    qe::ui::Widget* boardSprite = nullptr;
    qe::Sprite* fullScrennSprt = nullptr;
    qe::Sprite* clockSprite = nullptr;
    qe::Sprite* preFrameSprite = nullptr;
    qe::Sprite* frameSprite = nullptr;
    int refusals = 0;  // refused taps this game, for the tests
    qe::ui::Widget* playBkWidget = nullptr;
    _move_pccapture pendingMove{};
    bool pendingEndsGame = false;
    // The piece picked up by the press under way: its square (0 none), whether it follows the
    // finger yet, its raised spot to go back to, and whether a tap (no drag) puts it down (it was
    // picked up before this press).
    struct PieceDrag {
        int from = 0;
        bool dragging = false;
        qe::Vec2 raisedAt;
        bool putDownOnTap = false;
    };
    PieceDrag drag;
    // The result on record for this game and its statistics row (-1 none).
    int recordedResult = -1;
    int recordedRow = -1;
    bool touched = true;
    bool roateChess = false;
    qe::Node* bkChessLayOut = nullptr;
    qe::Action* clockAction = nullptr;
    bool leaving = false;
    qe::Node* movingNode = nullptr;
    bool firstStatis = false;
    bool pieceRaised = false;
    SoundLayer* soundLayer = nullptr;
    bool soundPanelShown = false;
    qe::Vec2 boardPos;
    qe::Size boardSize;
    qe::Vec2 offsetPos;
    std::string gameOverSpot;
    bool successSpot = false;

    PieceSprites pieces;
};
