#pragma once
// The star-popping screen: draws the board of StarGame (games/stars/logic) as star sprites,
// animates each step the game returns (removal, fall, closing, the level end's sweep, the items)
// and forwards touches and buttons. Scene and layer tag 104; one game exists at a time.
#include <array>
#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/scene/Layer.h"
#include "games/stars/logic/StarGame.h"

namespace qe {
class Label;
class LayerColor;
class Scene;
class Sprite;
class Touch;
namespace ui {
class Button;
class Widget;
}  // namespace ui
}  // namespace qe

class CGuideUI;
class GameItemUI;
class StarSprite;

class PlayScene : public qe::Layer {
public:
    // The tip over a removal of `stars` stars worth `points`, and over a level end with `left`
    // stars left and `bonus` points: worded for one star, and without a reward when there is none.
    static std::string scoreTipText(int stars, int points);
    static std::string surplusText(int left, int bonus);
    static constexpr int kTag = 104;
    static constexpr float kCell = 72.f;
    static constexpr float kStarSize = 68.f;
    static constexpr int kMoveTag = 9;

    static qe::Scene* createScene();
    static PlayScene* getInstance();
    ~PlayScene() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    void playGameCallBack(qe::Node* node, int code);
    void gameItemCallback(const std::string& button);
    void colorChangeCallback(int tag);
    void doMagicColor();
    void doLucky();
    void doRefresh();
    void doUndo();
    void doBreak();
    void doRetryLevel();
    void FreeRetry();
    void goHome();
    void onKeyReleased(int keyCode);
    // The application goes to the background: a running level pauses with the pause panel.
    void onAppBackground() { openPause(); }

    // The centre of a cell in the board layer, and the design point a player touches for it.
    qe::Vec2 cellPoint(int cell) const;
    qe::Vec2 cellWorldPoint(int cell) const;
    const StarGame& game() const { return *game_; }
    bool isGuideShowing() const { return guide_ != nullptr; }
    bool isBusy() const;
    // The score the display shows (it catches up with the total as the points arrive).
    int shownScore() const { return shownScore_; }

private:
    PlayScene();
    void initPopStarUI();
    void initBestScore();
    void initGame();
    void showLevelInfo();
    void dropBoard(bool fromAbove);
    StarSprite* makeStar(int cell, int colour, bool fromAbove);
    void clearStars();
    bool onTouchBegan(qe::Touch* touch);
    int starAt(const qe::Vec2& point) const;
    void handleTap(int cell);
    void showPraise(int n);
    void showTip(const std::string& text);
    void floatPoints(int cell, int points, const qe::Color3B& colour, float delay);
    void animateRemoval(bool hammer);
    void animateFall();
    void animateClose();
    void afterMoves();
    void levelEnd();
    void judge();
    void gameOver();
    void resetGame();
    void showPassMark(bool animate);
    void setShownScore(int score);
    void refreshItemButtons();
    void reportItem(StarGame::ItemStatus status, StarGame::Item item);
    void changeColourAnimated(int cell, int colour, float delay = 0.f);
    void showOverlay(bool on);
    void showColourPanel(bool on);
    void toggleSound();
    void playEffect(const char* file);
    void openGuide();
    void openPause();
    void luckyPulse(bool on);
    qe::ui::Widget* find(const char* name) const;
    void setAtlas(const char* name, int value);

    class Storage;
    class Wallet;
    std::unique_ptr<Storage> storage_;
    std::unique_ptr<Wallet> wallet_;
    std::unique_ptr<StarGame> game_;

    qe::Node* boardLayer_ = nullptr;
    std::array<StarSprite*, StarBoard::kCells> stars_{};
    qe::ui::Widget* root_ = nullptr;
    qe::ui::Widget* colourPanel_ = nullptr;
    qe::Node* overlay_ = nullptr;
    qe::Sprite* passMark_ = nullptr;
    GameItemUI* itemUI_ = nullptr;
    CGuideUI* guide_ = nullptr;
    float boardBottom_ = 140.f;
    float boardX_ = 0.f;
    int shownScore_ = 0;
    int shownGold_ = -1;
    int pendingAnimations_ = 0;
};

// The item entry points, the confirm functions of the item dialog.
void doMagicColorEvent();
void doLuckyEvent();
void doRefreshEvent();
void doUndoEvent();
void doBreakEvent();
