#pragma once
// The screen on which a xiangqi game is played, and the driver of that game: it owns the
// position, the engine and both side roles, turns touches into moves, animates pieces, picks up
// the computer's answer every frame, detects check, mate and repetition, keeps the clock, runs
// hints, undo, level changes and the end of the game, and saves after every move.
//
// Threads: only the engine's ResponseMove runs elsewhere (a role's worker). It reads undo and
// btnDown (isExitThread) and writes cmputerMove, so those are atomic. The position, the engine
// and the roles are only replaced or freed after the worker has returned (stopSearchAndWait).
#include <atomic>
#include <deque>
#include <memory>
#include <string>

#include "chess_ui/ChessRole.h"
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

extern bool g_bGoodComment;     // offer the rating dialog on the next start-menu entry
extern bool g_bPopScene;        // a play scene is being left
extern int g_nPlayModel;        // 0 computer, 1 two players, 2 challenge, 3 dark chess
extern int g_nHeroRank;         // statistics row of challenges and two-player games
extern bool g_bCommentGameOver; // the rating dialog replaced the result panel

// Board geometry shared by drawing, touches and tests.
namespace chessboard {
constexpr float kSquare = 80.f;
// Point of a square inside the piece layer.
qe::Vec2 indexToPos(int sq);
// Square under a point in layer coordinates, or 0 when outside the board (not yet turned).
int squareAt(const qe::Vec2& boardPos, const qe::Size& boardSize, const qe::Vec2& point);
}  // namespace chessboard

// "mm:ss" with both parts zero-padded.
std::string getStringTime(int seconds);

class PlayUIWs : public qe::Layer, public SearchPlayLayer, public ChessRoleHost, public ChessDrawLayer {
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

    // --- SearchPlayLayer (the engine's view of this screen) ---
    bool isExitThread() override { return undo.load() || btnDown.load(); }
    void setCmputerMove(bool ready) override { cmputerMove.store(ready); }
    SearchSideRole* getCurChessRole() override { return curRole(); }
    void setSelectTexture(int sq) override;
    void setUnSelectTexture() override;
    void setTouched(bool value) override { touched = value; }
    void movePieceSprite(int mv, int byHuman) override;
    void createCheckHintOrDrawChess(bool check) override;
    void playEffect(const char* path) override;

    // --- ChessRoleHost ---
    SearchEngineWsMD* getSearchEngineWs() override { return searchEngineWs; }
    ChessRole* getOppositeRole(const ChessRole* role) override;
    int getHintLimit() override { return hintLimit; }
    void setHintLimit(int v) override { hintLimit = v; }
    int getHintedLimit() override { return hintedLimit; }
    void setHintedLimit(int v) override { hintedLimit = v; }
    bool getNoLimit() override { return noLimit; }
    void openHintShare() override { openPropShare(0); }
    void updateHintUndoPorpNumber() override;
    void hintLevelChange(int level) override;
    int hintLevel() override;
    void resumLevelChange() override;
    void stopClockAction() override;
    void setBtnDown(bool v) override { btnDown.store(v); }

    // --- ChessDrawLayer ---
    void DrawChesses() override;

    // Roles and queries.
    ChessRole* curRole() const;
    ChessRole* oppRole() const;
    ChessRole* getRedChessRole() const { return redChessRole.get(); }
    ChessRole* getBlkChessRole() const { return blkChessRole.get(); }
    PositionStructMD* getPosStruct() const { return posStruct; }
    std::string getModelName() const;
    std::string getStrFile() const { return strFile; }
    void setStrFile(const std::string& f) { strFile = f; }
    bool getChanllenge() const { return chanllenge; }
    bool isPlayers() const { return players; }
    bool getNoLimitFlag() const { return noLimit; }
    void setNoLimit(bool v) { noLimit = v; }
    int getUndoLimit() const { return undoLimit; }
    int getUndoedLimit() const { return undoedLimit; }
    float getPlayTime() const { return time; }
    bool getLongGame() const { return longGame; }
    int getGameResult() const { return gameResult; }
    bool getRoateChess() const { return roateChess; }
    bool isLeaving() const { return leaving; }
    int getSideToMove() const { return sideToMove; }
    // The move being animated, or null.
    const _move_pccapture* getSlidingMove() const { return movingNode ? &pendingMove : nullptr; }
    bool getFirstStatis() const { return firstStatis; }
    bool isComputerThinking() const;
    const std::deque<_move_pccapture>& getUndoStack() const { return undoStack; }
    qe::ui::Widget* getPlayBkWidget() const { return playBkWidget; }
    qe::Node* getPieceLayer() const { return bkChessLayOut; }
    qe::Sprite* getFullScrennSprt() const { return fullScrennSprt; }
    const qe::Vec2& getBoardPos() const { return boardPos; }
    const qe::Size& getBoardSize() const { return boardSize; }
    const qe::Vec2& getOffsetPos() const { return offsetPos; }
    bool getSuccessSpot() const { return successSpot; }
    const std::string& getGameOverSpot() const { return gameOverSpot; }

    // Save records.
    void getPlayInfo(_st_play_info& info) const;
    void setPlayInfo(const _st_play_info& info);
    void setRedRoleInfo(const _st_role_info_& info);
    void setBlackRoleInfo(const _st_role_info_& info);
    void setSearchInfo(const _st_search_info_& info);
    void getSearchInfo(_st_search_info_& info) const;
    void appendUndoRecord(const _move_pccapture& rec) { undoStack.push_back(rec); }
    void savePlayInfo();

    // Drawing.
    void createPiece(const qe::Vec2& point, int pc, int sq);
    int removePiece(int sq);
    void changeBlackAndRedChess(float angle);
    void changePlayIcon();
    void showSelFrame(int side, const qe::Vec2& point, int which);

    // Touches and keys.
    bool onTouchBegan(qe::Touch* touch, qe::Event* event);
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
    void clearUndoStack();

    // Levels.
    void levelChange(int level);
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
    void stopSearchAndWait();

    // Number of finished games of the same kind in a row (rating prompt every second one).
    static int s_finishedGames;
    static int s_finishedKind;

private:
    PlayUIWs();
    void initMember(bool challenge, const std::string& path);
    bool initCommon();
    void initTouchListener();
    void initButton();
    void initPlayChess();
    void initSoundFrame();
    void createEngine(int level);
    void openPropShare(int kind);
    void completePendingMoves(bool keepHinted);
    void leaveToStartMenu();
    qe::Sprite* pieceSprite(int sq) const;
    qe::Vec2 squarePoint(int sq) const { return chessboard::indexToPos(sq); }
    bool hasPanelOpen() const;
    void clearSelFrames();
    // The puzzle file's base name (between the last "/" and the last ".").
    std::string getModelNameForFile() const;

    qe::ui::Widget* boardSprite = nullptr;
    std::atomic<bool> undo{false};
    std::atomic<bool> btnDown{false};
    int hintLimit = 0, undoLimit = 0, hintedLimit = 0, undoedLimit = 0;
    qe::Sprite* fullScrennSprt = nullptr;
    qe::Sprite* clockSprite = nullptr;
    std::deque<_move_pccapture> undoStack;
    SearchEngineWsMD* searchEngineWs = nullptr;
    PositionStructMD* posStruct = nullptr;
    qe::Sprite* preFrameSprite = nullptr;
    qe::Sprite* frameSprite = nullptr;
    std::atomic<bool> cmputerMove{false};
    qe::ui::Widget* playBkWidget = nullptr;
    bool startGame = false;
    float time = 0.f;
    std::unique_ptr<ChessRole> redChessRole;
    std::unique_ptr<ChessRole> blkChessRole;
    _move_pccapture pendingMove{};
    bool chanllenge = false;
    std::string strFile;
    bool touched = true;
    bool hintOnce = false;
    bool roateChess = false;
    qe::Node* bkChessLayOut = nullptr;
    bool questPlayer = false;
    qe::Action* clockAction = nullptr;
    bool longGame = false;
    bool leaving = false;
    qe::Node* movingNode = nullptr;
    bool firstStatis = false;
    bool noLimit = false;
    bool players = false;
    bool drawImprove = false;
    bool pieceRaised = false;
    int gameResult = 0;
    bool playersMode = false;
    int sideToMove = 0;
    SoundLayer* soundLayer = nullptr;
    bool soundPanelShown = false;
    qe::Vec2 boardPos;
    qe::Size boardSize;
    qe::Vec2 offsetPos;
    std::string gameOverSpot;
    bool successSpot = false;

    int64_t lastUndoPressMs = -1;
    // The clock's two labels (widgets 47 and 43) and the second they show.
    qe::ui::Text* minutesText = nullptr;
    qe::ui::Text* secondsText = nullptr;
    int shownSeconds = -1;
    // Plies whose undo slide is still running, newest first.
    std::deque<_move_pccapture> pendingUndo;
};
