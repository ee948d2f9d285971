#pragma once
// The hexagon game screen: the board, three offered shapes to drag onto it, the score panels,
// gold, the props (new shapes, add a cell, remove a cell) with their board overlay, the revive,
// the game-over popup, saving to "hex.data" after every placement and resuming from it, the
// guide and the animations. The rules are hexgame::HexGame's; this layer draws and forwards.
#include <array>
#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/scene/Layer.h"
#include "games/hexagon/CHexagonGroup.h"
#include "games/hexagon/logic/HexGame.h"

class CFileRD;
class CHexagon;
class CHexagonMap;

namespace qe {
class ClippingNode;
class Node;
namespace ui {
class Widget;
class Button;
}  // namespace ui
}  // namespace qe

class CHexagonLayer : public qe::Layer, public CHexagonGroupHost {
public:
    static constexpr int kTag = 105;  // the running layer's tag picks the guide of the pause popup
    static constexpr const char* kSaveFile = "hex.data";
    static constexpr const char* kBestKey = "HexHighestScore";
    static constexpr const char* kGuideKey = "hexmodeguide";
    // A dead end whose game over has not come: 1 before the revive offer, 2 after it.
    static constexpr const char* kEndPendingKey = "hexEndPending";
    static constexpr const char* kGuideFolder = "guide_hex";
    static constexpr const char* kLayout = "hexagon/HexagonLayer.json";
    static constexpr int kPropPrice = 100;
    static constexpr int kRevivePrice = 100;
    static constexpr float kGameOverDelay = 3.f;
    static constexpr int kPropAddCell = 3;
    static constexpr int kPropDelCell = 4;
    static constexpr const char* kPropCancelPicture = "CashGift/CGLbtno.png";

    static CHexagonLayer* create();
    CHexagonLayer();
    ~CHexagonLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    void InitUi();
    void CreateMap();
    void CreateHexVct(bool sameType, int shapeType);
    int CreateIndexBy();
    CHexagonGroup* CreateHexGroup(int shapeType);
    void AddScore(int points, const qe::Vec2& position);
    void SetCurScore();
    void SetHighestScore();
    void ResetData(int score);
    void ResetHex();
    void ResetUi();
    void Replay();
    void WriteData(bool canContinue);
    bool ReadData(hexgame::HexData* data);
    void ContinueGame(const hexgame::HexData& data);
    void GameOverCb(int);
    // The revive offer or the game over, `delay` seconds from now and not before open popups close.
    void scheduleGameOver(float delay);
    void Alive();
    void GameOver();
    void OverGameCallback(qe::Node* node, int code);
    void playGameCallBack(qe::Node* node, int code);
    void SetClip();
    void DelClipNode();
    void DestroyOneHex(CHexagon* hexagon);
    void guideCallBack();
    void LoadAnimation();

    // CHexagonGroupHost
    CHexagonMap* hexMap() override { return map_; }
    bool shapesTakeTouches() override;
    bool placeShape(CHexagonGroup* shape, const qe::Vec2& touch) override;

    // The prop overlay's answer to a tap at a design point (what its touch listener calls).
    void clipTouched(const qe::Vec2& point);
    // Shows the guide pages; closing them calls guideCallBack.
    void showGuide();
    // The back key with no popup open: the prop overlay closes at no cost; during the dead end's
    // wait the revive is declined (the game over and its reward); else the hall.
    void screenBack();
    // Closes the prop overlay before a cell is chosen; nothing is paid.
    void cancelProp();

    const hexgame::HexGame& game() const { return game_; }
    CHexagonGroup* offeredShape(int slot) const { return slot >= 0 && slot < 3 ? offered_[slot] : nullptr; }
    int propAction() const { return propAction_; }
    bool gameOverRunning() const { return overRunning_; }
    static bool reviveOffered();
    // The design point of a board cell's centre.
    qe::Vec2 boardCellWorld(int index) const;

private:
    void buildOfferNodes();
    void removeOfferNodes();
    void playFrames(const char* animation, const qe::Vec2& at, qe::Node* parent);
    void refreshGold();
    qe::ui::Widget* widget(int tag) const;
    void wire(int tag, void (CHexagonLayer::*action)());
    void onSound();
    void onHelp();
    void onPause();
    void onPropRefresh();
    void onPropDelCell();
    void onPropAddCell();
    void addPopup(qe::Node* popup);
    bool popupOpen() const;
    void reviveWithSingles();
    void afterBoardChange();
    void saveBoard();

    hexgame::HexGame game_;
    std::unique_ptr<CFileRD> saveStore_;
    CHexagonMap* map_ = nullptr;
    std::array<CHexagonGroup*, 3> offered_{};
    qe::ui::Widget* ui_ = nullptr;
    qe::ClippingNode* clipNode_ = nullptr;
    qe::Node* guide_ = nullptr;
    int propAction_ = 0;
    bool overRunning_ = false;
    bool overShown_ = false;  // the game-over panel came: the reward is paid
    std::string shownGold_;
};
