#pragma once
// The colour squares screen: the well and its squares, the falling group, the score, best score,
// level and gold, the row labels and the warning line, the control buttons in the chosen layout
// (and the desktop keys), pause, guide and game over. colorsquares::ColorWell holds the rules;
// this layer animates every step it returns and asks for the next when the animations end.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/scene/Layer.h"
#include "games/colorsquares/logic/ColorSave.h"
#include "games/colorsquares/logic/ColorWell.h"

class CColorSquare;
class CFileRD;

namespace qe {
class LabelAtlas;
class Node;
class Sprite;
namespace ui {
class Widget;
}
}  // namespace qe

class CFallSquareLayer : public qe::Layer {
public:
    static constexpr const char* kBestKey = "FallSquareBestScore";
    static constexpr const char* kGuideKey = "colormodeguide";
    static constexpr const char* kGuideFolder = "guide_color";
    static constexpr const char* kLayout = "colorsquares/FallSquareLayer.json";
    // The running game, rewritten at every turn's end, on pause and on leaving; emptied at game
    // over (colorsquares::SavedWell).
    static constexpr const char* kSaveFile = "FallSquare.dat";
    static constexpr float kMoveSeconds = 0.2f;
    static constexpr float kJumpSeconds = 0.24f;
    static constexpr int kTurnHoldFrames = 9;
    static constexpr int kDownHoldFrames = 2;

    static CFallSquareLayer* create();
    CFallSquareLayer();
    ~CFallSquareLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    void NewGame();
    void PauseGame(bool paused);
    bool isPaused() const { return paused_; }
    void SetPlayMode(int layout);
    void UpdateUiShow(int score, int best, int level, int visibleRows, int storedRows);
    void GameOver();
    void SaveBestScore();
    int ReadBestScore() const;

    // Input, as the buttons and keys give it.
    void pressTurn(bool left);
    void releaseTurn(bool left);
    void pressDown();
    void releaseDown();
    // Space: the group falls until it lands.
    void dropNow();
    void openPause();
    void showGuide();
    // The application goes to the background: pause (with the popup) and save.
    void onAppBackground();
    // Writes the running game (or, after game over, that none is saved).
    void saveGame();
    // The continue-or-new popup over a resumed game is open.
    bool choosing() const;

    const colorsquares::ColorWell& well() const { return game_; }
    // The design point of well cell (row, col) (CalcPostionByXY).
    qe::Vec2 CalcPostionByXY(int row, int col) const;
    CColorSquare* squareAt(int row, int col) const { return well_[row][col]; }
    int runningAnimations() const { return animating_; }
    bool isOver() const { return over_; }

private:
    void InitUi();
    void wireControl(const char* name, int which);
    void buildGroups();
    void showGroup();
    void doFallStep();
    void runStep(const colorsquares::StepResult& step);
    void applyMoves(const std::vector<colorsquares::SquareMove>& moves, bool animate);
    void finishTurn();
    void risingNumber(int removed);
    void clearSquares();
    void AdjustRowFlagTextArr(int visibleRows, int storedRows);
    void ShowWarningLineSprite(int storedRows);
    void UpdateCoin();
    void SetScoreText(int score, int best);
    void SetSpeedText(int level);
    qe::ui::Widget* widget(int tag) const;
    qe::ui::Widget* named(const char* name) const;
    void onAnimationDone();
    // The saved game, when there is one this game can resume; logged otherwise.
    bool readSave(colorsquares::SavedWell& out);
    void buildWellSquares();
    void offerContinue();

    colorsquares::ColorWell game_;
    std::array<std::array<CColorSquare*, colorsquares::kColumns>, colorsquares::kWellRows> well_{};
    std::array<std::array<CColorSquare*, colorsquares::kColumns>, colorsquares::kStoreRows> store_{};
    std::array<CColorSquare*, colorsquares::kColumns> group_{};
    std::array<CColorSquare*, colorsquares::kColumns> next_{};
    std::array<qe::LabelAtlas*, colorsquares::kVisibleRows> rowLabels_{};
    qe::Sprite* warningLine_ = nullptr;
    qe::Node* squares_ = nullptr;  // parent of every square
    qe::ui::Widget* ui_ = nullptr;
    qe::Node* guide_ = nullptr;
    int layout_ = 2;
    int animating_ = 0;
    int holdLeft_ = -1, holdRight_ = -1, holdDown_ = -1;  // frames held, -1 when released
    bool paused_ = false;
    bool over_ = false;
    std::string shownGold_;
    std::unique_ptr<CFileRD> saveStore_;
};
