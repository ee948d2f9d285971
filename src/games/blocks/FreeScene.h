#pragma once
// Block placing: a 10 x 10 board with three shapes offered below it. The player drags a shape
// onto the board; full rows and columns clear and score; three new shapes come when all are
// used; the game ends when none of the offered shapes fits. Gold buys new shapes, an added or a
// removed cell, and one revive per game. The rules live in FreeGame; this layer draws them,
// animates them and forwards touches.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Layer.h"
#include "games/blocks/logic/CountUp.h"
#include "games/blocks/logic/FreeGame.h"
#include "games/common/KeptBest.h"

namespace qe {
class Scene;
class Sprite;
class LabelAtlas;
class Touch;
namespace ui {
class Widget;
class Button;
class TextAtlas;
}  // namespace ui
}  // namespace qe
class CFileRD;

class FreeScene : public qe::Layer {
public:
    static constexpr int kGuideSteps = kFreeGuideSteps;
    static constexpr int kPropPrice = 100;
    static constexpr int kPropUses = 3;
    static constexpr float kOfferScale = 0.56f;
    static constexpr float kDragScale = 0.95f;

    // A scene holding one FreeScene (layer tag 101).
    static qe::Scene* createScene();
    static FreeScene* create();
    ~FreeScene() override;
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void update(float dt) override;

    // Popup answers: 1 new game, 2 new shapes, 3 start adding a cell, 4 start removing a cell,
    // 5 revive with gold, 6 decline the revive, 7 free revive after a share.
    void playGameCallBack(qe::Node* popup, int code);
    // Starts (newGame) or resumes the saved game.
    void initData(bool newGame);
    // The back key with no popup open: cancels a prop waiting for its cell, ends the dead end's
    // wait without the revive (the game over and its reward, as declining does), else the hall.
    void screenBack();
    void resetGame();

    // For tests and scripts: where slot k's shape sits and the board's lower left corner.
    qe::Vec2 slotHome(int slot) const;
    qe::Vec2 boardOrigin() const { return boardPos_; }
    const FreeGame& game() const { return *game_; }
    bool isBusy() const { return busy_; }
    bool isOver() const { return over_; }
    int propMode() const { return propMode_; }
    // What the score and best readouts show (they count toward the game's values).
    int shownScore() const { return scoreCount_.shown(); }
    int shownBest() const { return bestCount_.shown(); }
    int guideStep() const { return guideActive_ ? guideStep_ : -1; }

private:
    struct Slot {
        qe::Node* panel = nullptr;
        qe::Vec2 home;
    };

    void initUI();
    void buildBoard();
    void preloadEffects();
    void refreshCell(int row, int column);
    void refreshAllCells();
    void offerSlot(int slot, bool slideIn);
    void offerAll(bool slideIn);
    void removeOffered();
    qe::Vec2 computeHome(const Shapes& s, int slot) const;

    bool onTouchBegan(qe::Touch* touch);
    void onTouchMoved(qe::Touch* touch);
    void onTouchEnded(qe::Touch* touch, bool cancelled);
    void returnHeld();
    void dropHeld();
    void animatePlacement(const Shapes& s, BoardCell origin, const PlaceResult& res);
    void animateClear(const ClearedLines& lines, const std::array<int8_t, FreeBoard::kCells>& before);
    void showPraise(int lines);
    void afterMove(const PlaceResult& res);
    // The dead end's wait: `then` runs `delay` seconds from now, and not before open popups close.
    void scheduleEnd(std::function<void()> then, float delay);
    void showEndMark();
    void gameover();
    void save();
    void saveOver();

    void buttonPressed(int tag);
    void toggleSound();
    void buyNewShapes();
    void startProp(int mode);
    void propTouch(const qe::Vec2& p);
    void finishProp();
    void showPropMask(int buttonTag);
    void refreshPropButtons();
    void revive(bool paid);
    void noGold();
    void refreshGold();
    void cancelProp();
    void showReadouts();

    void startGuideStep();
    void endGuide();
    void removeGuideOverlay();

    void playEffect(const char* file) const;
    void playMusic();

    std::unique_ptr<FreeGame> game_;
    std::unique_ptr<CFileRD> dataFile_;
    std::string titleEn_;
    int gameId_ = 3;
    std::string guideKey_ = "stf_isGuide";

    qe::Sprite* boardSprite_ = nullptr;
    qe::Vec2 boardPos_;
    qe::Size boardSize_;
    std::array<qe::Sprite*, FreeBoard::kCells> cellSprites_{};
    std::array<Slot, 3> slots_{};
    qe::ui::Widget* ui_ = nullptr;
    qe::ui::TextAtlas* scoreLabel_ = nullptr;
    qe::ui::TextAtlas* bestLabel_ = nullptr;

    int held_ = -1;
    float heldOffset_ = 0;
    float heldLift_ = 0;
    bool busy_ = false;
    bool over_ = false;
    bool revived_ = false;
    int propMode_ = 0;
    int addUses_ = 0;
    int delUses_ = 0;
    bool guideActive_ = false;
    int guideStep_ = 0;
    bool guideWaiting_ = false;
    bool soundOn_ = true;
    int gold_ = 0;

    // The score displays count toward the game's score and best.
    CountUp scoreCount_;
    CountUp bestCount_;
    // The best score, kept apart from "data.json".
    KeptBest keptBest_{""};

    // The running prop effect, one step per frame.
    BoardCell propCell_{};
    int propFrame_ = -1;
    qe::Sprite* propEffect_ = nullptr;
    qe::Node* propMask_ = nullptr;
    qe::Node* guideOverlay_ = nullptr;
    qe::Sprite* guideHand_ = nullptr;
};
