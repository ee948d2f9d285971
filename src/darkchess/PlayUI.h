#pragma once
// The dark-chess screen: deals, turns taps into actions of the game (darkchess::DarkGame), draws
// the pieces on the quarter-turned board, plays the turn-over animation, keeps the markers, the
// side pictures and the clock, gives the computer its turn one second after it receives it (on
// this thread), ends the game with its panel, and saves the game in "curAnqi.dat".
//
// The random generator is seeded from the clock, or from the setting "anqiSeed" when it holds a
// non-zero number (reproducible deals and computer draws for tests and bug reports).
#include <string>

#include "darkchess/logic/DarkGame.h"
#include "darkchess/logic/DarkRandom.h"
#include "engine/core/Geometry.h"
#include "engine/scene/Layer.h"

namespace qe {
class Scene;
class Sprite;
class Touch;
class Event;
namespace ui {
class Widget;
class ImageView;
class Text;
}  // namespace ui
}  // namespace qe

class SoundLayer;

class PlayUI : public qe::Layer {
public:
    static constexpr int kSceneTag = 3;
    static constexpr const char* kSeedKey = "anqiSeed";

    static qe::Scene* createScene();
    static PlayUI* create();
    // The dark-chess layer of the running scene, or null.
    static PlayUI* running();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    void update(float dt) override;

    bool onTouchBegan(qe::Touch* touch, qe::Event* event);
    void onKeyReleased(int keyCode);
    void touchPauseBtn(int tag);

    // The player's tap on a cell (what a touch on the board comes to).
    void touchCell(int cell);
    // The cell under a point in world (design) coordinates, or -1.
    int cellAtPoint(const qe::Vec2& world) const;
    // Centre of a cell in world coordinates.
    qe::Vec2 cellPoint(int cell) const;

    // Rules, as the game applies them.
    void flipChess(int cell);
    void replay();
    void gameOver();
    // Saving: the record of a game whose colours are decided; before that the file is removed.
    // A finished game writes nothing.
    void saveChessDataFile();
    void readAnqiDataFile();
    // Going to the background and coming back (the application's lifecycle calls these).
    void onAppBackground();
    void onAppForeground();

    const darkchess::DarkGame& getGame() const { return game; }
    qe::Node* getBkLayerout() const { return bkLayerout; }
    int getSdPlayer() const { return game.getSdPlayer(); }
    int getPlayerColor() const { return game.getPlayerColor(); }
    int getAIColor() const { return game.getAIColor(); }
    bool getWaitAI() const { return waitAI; }
    bool getBGameOver() const { return game.getBGameOver(); }
    bool getNoStep() const { return game.getNoStep(); }
    bool isFlipping() const { return flipping > 0; }
    qe::Sprite* getPlayerSelSprt() const;
    qe::Sprite* getSelSprt() const { return selSprt; }
    qe::Sprite* getRedSelSprt() const { return redSelSprt; }
    qe::Sprite* getBlkSelSprt() const { return blkSelSprt; }

    void setTimeLabel(float seconds);
    // The line the result panel shows under the result, in the player's language (empty when
    // the reason needs no words: every piece of one side taken).
    static std::string endReasonText(const darkchess::DarkGame& game);
    // The rules pages or the new-deal question are open: the game stands still.
    bool isPausedByPanel() const;

    // Centre of cell (row, column) in the board node's own coordinates.
    static qe::Vec2 getChessPosition(int row, int col);
    // A piece sprite's picture and scale: its face, or the face-down disc.
    static void showPiece(qe::Sprite* piece, int code, bool faceUp);
    // A piece sprite for cell, standing upright on the quarter-turned board.
    static qe::Sprite* createPieceSprite(qe::Node* board, int cell, int code, bool faceUp);
    // The picture of a side once its colour is known, and a clock field ("07", "42").
    static const char* sidePicture(int color);
    static std::string twoDigits(int v);
    // The clock and the side pictures of `game` on a layout root (the play screen's, or the
    // preview's over the start menu).
    static void showClockAndSides(qe::Node* root, const darkchess::DarkGame& game);

private:
    PlayUI() = default;
    void initButtons();
    void applyAction(const darkchess::DarkAction& action);
    void showOutcome(const darkchess::DarkAction& action, const darkchess::DarkOutcome& out);
    void afterFlipChess(qe::Node* piece);
    void changeRole();
    void decideRole();
    void drawBoard();
    void showFace(qe::Sprite* piece, int cell);
    void showMarker(int color, int cell);
    void hideMarkers();
    void showTurnMarker();
    void resetSidePictures();
    void setSoundPanelShown(bool shown);
    void askNewDeal();
    void leaveToStartMenu();
    uint32_t dealSeed() const;

    darkchess::DarkGame game;
    darkchess::DarkRandom rng;
    qe::ui::Widget* root = nullptr;
    qe::Node* bkLayerout = nullptr;
    qe::Sprite* redSelSprt = nullptr;
    qe::Sprite* blkSelSprt = nullptr;
    qe::Sprite* selSprt = nullptr;
    qe::ui::ImageView* aiImageView = nullptr;
    qe::ui::ImageView* playerImageView = nullptr;
    qe::ui::Text* secondsText = nullptr;
    qe::ui::Text* minutesText = nullptr;
    qe::ui::Widget* soundPanel = nullptr;
    SoundLayer* soundLayer = nullptr;
    bool soundPanelShown = false;
    bool waitAI = false;
    float aiTimer = 0.f;
    int flipping = 0;  // turn-over animations still running
    int shownSeconds = -1;
    bool leaving = false;
};
