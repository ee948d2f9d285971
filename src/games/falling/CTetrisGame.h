#pragma once
// The falling-blocks game layer: draws the well, the falling piece, its shadow and the next
// piece from TetrisGameLogic, animates what the rules report (row sweeps, points, shakes), runs
// the rules once per frame, and turns the control buttons and the desktop keys into moves.
// It keeps one saved game in "CTetrisGame.dat" (252 bytes; one byte after a game over).
#include <array>
#include <memory>
#include <string>

#include "engine/scene/Layer.h"
#include "games/falling/logic/TetrisGameLogic.h"

namespace qe {
class Sprite;
namespace ui {
class Widget;
class TextAtlas;
}  // namespace ui
}  // namespace qe
class CCellSprite;
class CFileRD;

class CTetrisGame : public qe::Layer, private TetrisEvents {
public:
    // Control layouts (CTGPlayMode): buttons left, right, on both sides, or a column on the left.
    enum CTGPlayMode { kButtonsLeft = 0, kButtonsRight = 1, kButtonsBoth = 2, kButtonsColumn = 3 };
    static constexpr int kCell = 44;
    // The best score's own settings key (games/common BestScore).
    static constexpr const char* kBestKey = "TetrisBestScore";

    static CTetrisGame* create(int z);
    ~CTetrisGame() override;
    using qe::Layer::init;  // the layer's own init stays callable beside this one
    bool init(int z);
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // Resumes the saved game behind the continue popup, or starts a new one.
    void startGame();
    void newGame();
    void reloadGame();
    void saveCurGame();
    bool HasSaveGame();
    // The application went to the background: pause with the pause popup while a piece falls.
    void setPauseStat();
    // Popup answers: 0 resume, 1 new game, 2 save, 3 reload.
    void playGameCallBack(qe::Node* popup, int code);
    void setPlayMode(int layout, bool create);

    // Desktop keys: arrows move and turn, down pushes, space drops onto the shadow, P pauses.
    // Back-key codes (Escape) are handled by the scene.
    void keyPressed(int code);
    void keyReleased(int code);
    // Opens the pause popup while a piece falls; true when it opened.
    bool pauseGame();
    // Back with nothing open: the running game stops where it is (it would play on through the
    // fade to the hall) and is saved.
    void stopAndSave();

    const TetrisGameLogic& logic() const { return logic_; }
    qe::Vec2 boardOrigin() const { return boardOrigin_; }
    int getZ() const { return z_; }

private:
    CTetrisGame();
    void initUI();
    void touchEventItem(qe::ui::Widget* button, int tag, int type);
    void syncBoard();
    void syncPiece();
    void syncNext();
    void syncGhost();
    void syncLabels();
    void placeCell(CCellSprite* s, int column, int row, bool hideAbove);
    void ShakeTable();
    void processGameOver();
    void playAudio(const char* file);
    void playBackGroundAudio();
    void startForecast();
    void stopForecast();

    // TetrisEvents
    void onRowCleared(int row) override;
    void onPoints(int points, int from, int to) override;
    void onBestScore(int best) override;
    void onLevelUp(int level) override;
    void onShake() override;
    void onSave() override;
    void onGameOver() override;

    int z_ = 0;
    TetrisGameLogic logic_;
    std::unique_ptr<CFileRD> saveStore_;
    bool soundOn_ = true;
    bool forecastOn_ = true;
    bool forecastStarted_ = false;
    bool updating_ = false;
    bool shakeThisFrame_ = false;
    std::string titleEn_;
    int gameId_ = 1;

    qe::Vec2 boardOrigin_;
    qe::Node* shakeNode_ = nullptr;  // the frame and every cell of the well, shaken together
    qe::Sprite* frame_ = nullptr;
    qe::Vec2 framePos_;
    qe::Size frameSize_;
    std::array<CCellSprite*, TetrisGameLogic::kCells> boardSprites_{};
    std::array<CCellSprite*, 4> pieceSprites_{};
    std::array<CCellSprite*, 4> nextSprites_{};
    std::array<CCellSprite*, 16> ghostSprites_{};
    unsigned shownRevision_ = ~0u;
    std::array<qe::ui::Widget*, 4> buttons_{};
    qe::ui::TextAtlas* scoreLabel_ = nullptr;
    qe::ui::TextAtlas* bestLabel_ = nullptr;
    qe::ui::TextAtlas* linesLabel_ = nullptr;
    qe::ui::TextAtlas* speedLabel_ = nullptr;
    int shown_[4] = {-1, -1, -1, -1};  // score, best, lines, level on the labels
};
