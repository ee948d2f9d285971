#include "games/colorsquares/CFallSquareLayer.h"

#include <algorithm>
#include <cstdio>

#include "common/PubUtil.h"
#include "economy/MyUserHelper.h"
#include "economy/UserHelper.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/event/Event.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/platform/Director.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "games/blocks/FloatingPoints.h"
#include "games/colorsquares/CColorSquare.h"
#include "games/colorsquares/FallSquareTags.h"
#include "games/common/CFreeOver.h"
#include "games/common/CGuideUI.h"
#include "games/common/KeptBest.h"
#include "games/falling/CTetrisChoose.h"
#include "games/falling/CTetrisPause.h"
#include "games/falling/TetrisConfig.h"
#include "games/falling/TetrisTags.h"
#include "games/hall/logic/GameSet.h"
#include "games/hexagon/CasualScreen.h"
#include "games/hexagon/HexagonSound.h"
#include "host/Kestrin.h"
#include "host/Stat.h"
#include "net/GameBaseInfo.h"
#include "net/NetOper.h"
#include "persistence/CFileRD.h"

using namespace qe;
using namespace colorsquares;
namespace tags = fallsquare_tags;

namespace {

constexpr float kCellPitch = 76.f;  // square size + 2
constexpr float kGridBottom = 140.f;
constexpr float kFirstCentre = 37.f + 142.f;
constexpr int kGridWidth = kColumns * 76 + 2;
constexpr int kPopupDepth = 100;
constexpr int kGuideDepth = 9999;
// The row depths read at a glance beside the well: 27 x 35 digits in the 119-unit margin.
constexpr float kRowLabelScale = 1.6f;

// Control layouts: where the turn and push buttons sit (design x, y above the banner offset);
// a push button at x < 0 is not used in that layout.
struct ControlPlace {
    Vec2 left, right, down0, down1;
};
constexpr ControlPlace kControls[3] = {
    // 0: right hand, turns and a push at the lower right, a second push at the left.
    {{372, 72}, {504, 72}, {640, 72}, {80, 72}},
    // 1: left hand, mirrored.
    {{216, 72}, {348, 72}, {80, 72}, {640, 72}},
    // 2: both sides: turns at the two edges, one push in the middle.
    {{80, 72}, {640, 72}, {360, 72}, {-1, -1}},
};

CColorSquare* makeSquare(Node* parent, int colour, const Vec2& at, bool visible) {
    CColorSquare* s = CColorSquare::create(colour, 0);
    if (!s) return nullptr;
    s->setPosition(at);
    s->setVisible(visible);
    parent->addChild(s);
    return s;
}

}  // namespace

CFallSquareLayer* CFallSquareLayer::create() {
    auto* layer = new CFallSquareLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

CFallSquareLayer::CFallSquareLayer() : game_([](int lo, int hi) { return PUB_GetRandWithRange(lo, hi); }) {}

CFallSquareLayer::~CFallSquareLayer() = default;

bool CFallSquareLayer::init() {
    if (!Layer::init()) return false;
    setName(fallsquare_names::kLayer);
    saveStore_ = std::make_unique<CFileRD>(kSaveFile);
    game_.setBestScore(ReadBestScore());
    InitUi();
    SavedWell saved;
    const bool resumed = readSave(saved);
    if (resumed) game_.restore(saved);
    buildGroups();
    if (resumed) buildWellSquares();
    UpdateUiShow(game_.score(), game_.bestScore(), game_.level(), game_.visibleRows(), game_.storedRows());
    hexagonsound::PlayBackgroundMusic(hexagonsound::soundOn(), hexagonsound::kMusic);
    KestrinAd::showBanner(1);
    scheduleUpdate();
    if (resumed) offerContinue();
    return true;
}

bool CFallSquareLayer::readSave(SavedWell& out) {
    if (!saveStore_) return false;
    char* buffer = nullptr;
    int length = 0;
    const bool read = saveStore_->Read(buffer, length);
    bool ok = false;
    if (read) {
        std::string why;
        ok = decodeSavedWell(reinterpret_cast<const uint8_t*>(buffer), size_t(length), out, &why);
        if (!ok) QE_LOGW("%s refused (%s): a new game starts", kSaveFile, why.c_str());
    } else if (length != 0) {
        QE_LOGW("%s unreadable: a new game starts", kSaveFile);
    }
    CFileRD::ReleaseBuff(buffer);
    return ok;
}

void CFallSquareLayer::saveGame() {
    if (!saveStore_) return;
    SavedWell s;
    if (!over_ && game_.saved(s)) {
        const auto bytes = encodeSavedWell(s);
        saveStore_->Write_v2(bytes.data(), int(bytes.size()), false);
    } else {
        saveStore_->Write_v2(nullptr, 0, false);
    }
}

void CFallSquareLayer::buildWellSquares() {
    for (int r = 0; r < kWellRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            if (game_.well(r, c) == kEmpty) continue;
            CColorSquare* s = makeSquare(squares_, game_.well(r, c), CalcPostionByXY(r, c), true);
            if (!s) continue;
            s->row = r;
            s->col = c;
            well_[r][c] = s;
        }
    // Stored squares wait hidden under the well until they come back up.
    for (int r = 0; r < kStoreRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            if (game_.store(r, c) == kEmpty) continue;
            CColorSquare* s = makeSquare(squares_, game_.store(r, c), CalcPostionByXY(0, c), false);
            if (!s) continue;
            s->row = r;
            s->col = c;
            store_[r][c] = s;
        }
}

bool CFallSquareLayer::choosing() const { return getChildByName(tetris_tags::kChooseName) != nullptr; }

void CFallSquareLayer::offerContinue() {
    PauseGame(true);
    // Answers: 0 play the saved game on, 1 start anew.
    CTetrisChoose* choose = CTetrisChoose::create([this](Node*, int code) {
        if (code == tetris_codes::kNewGame) NewGame();
        else if (!guide_) PauseGame(false);
    });
    if (!choose) {
        PauseGame(false);
        return;
    }
    addChild(choose, kPopupDepth);
}

void CFallSquareLayer::onEnter() {
    Layer::onEnter();
    Stat_GameStartTime();
    KestrinAd::showBanner(1);
    if (SettingsStore::getInstance().getBoolForKey(kGuideKey, true)) showGuide();
}

void CFallSquareLayer::onExit() {
    saveGame();
    // On disk before the next visit reads it.
    if (saveStore_) saveStore_->finishPending();
    Stat_GameStopTime(CurGameSet.titleEn);
    hexagonsound::StopBackgroundMusic(hexagonsound::soundOn(), hexagonsound::kMusic);
    Layer::onExit();
}

Vec2 CFallSquareLayer::CalcPostionByXY(int row, int col) const {
    const Size vs = Director::getInstance()->getVisibleSize();
    const Vec2 vo = Director::getInstance()->getVisibleOrigin();
    return vo + Vec2{vs.width / 2 - kGridWidth / 2.f + 37 + 2 + col * kCellPitch, kFirstCentre + row * kCellPitch};
}

ui::Widget* CFallSquareLayer::widget(int tag) const { return ui_ ? ui::Helper::seekWidgetByTag(ui_, tag) : nullptr; }

ui::Widget* CFallSquareLayer::named(const char* name) const {
    return ui_ ? ui::Helper::seekWidgetByName(ui_, name) : nullptr;
}

void CFallSquareLayer::InitUi() {
    const Size vs = Director::getInstance()->getVisibleSize();
    const Vec2 vo = Director::getInstance()->getVisibleOrigin();
    casualscreen::addBackground(this);
    if (Sprite* grid = Sprite::create("common/FallSquareGrid.png")) {
        grid->setAnchorPoint({0, 0});
        grid->setPosition(vo + Vec2{vs.width / 2 - grid->getContentSize().width / 2, kGridBottom});
        addChild(grid, 0);
    }
    squares_ = Node::create();
    addChild(squares_, 1);
    warningLine_ = Sprite::create("common/WarningLine.png");
    if (warningLine_) {
        warningLine_->setName(fallsquare_names::kWarningLine);
        warningLine_->setVisible(false);
        addChild(warningLine_, 3);
    }
    for (int i = 0; i < kVisibleRows; ++i) {
        rowLabels_[i] = LabelAtlas::create("0", "TetrisGame/numbersmap.png", 17, 22, '0');
        if (!rowLabels_[i]) continue;
        rowLabels_[i]->setAnchorPoint({0.5f, 0.5f});
        rowLabels_[i]->setScale(kRowLabelScale);
        rowLabels_[i]->setName(std::string(fallsquare_names::kRowLabel) + std::to_string(i));
        rowLabels_[i]->setVisible(false);
        addChild(rowLabels_[i], 3);
    }
    ui_ = casualscreen::addLayout(this, kLayout, 2);
    auto button = [this](int tag, std::function<void()> action) {
        ui::Widget* w = widget(tag);
        if (!w) return;
        w->addTouchEventListener([action](Ref*, ui::Widget::TouchEventType type) {
            if (type == ui::Widget::TouchEventType::BEGAN) hexagonsound::PlayEffect("sound/s_move.wav");
            if (type == ui::Widget::TouchEventType::ENDED) action();
        });
    };
    button(tags::kPause, [this] { openPause(); });
    button(tags::kHelp, [this] { showGuide(); });
    button(tags::kCoinAdd, [] { UserHelper::showGoldGet(); });
    wireControl(tags::kTurnLeft, 0);
    wireControl(tags::kTurnRight, 1);
    wireControl(tags::kDown0, 2);
    wireControl(tags::kDown1, 2);
    SetPlayMode(TetrisConfig::instance()->getPlayMode());

    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [this](EventKeyboard::KeyCode code, Event*) {
        switch (code) {
            case KeyCode::KEY_LEFT_ARROW: pressTurn(true); break;
            case KeyCode::KEY_RIGHT_ARROW: pressTurn(false); break;
            case KeyCode::KEY_DOWN_ARROW: pressDown(); break;
            case KeyCode::KEY_SPACE: dropNow(); break;
            case KeyCode::KEY_P: openPause(); break;
            default: break;
        }
    };
    keys->onKeyReleased = [this](EventKeyboard::KeyCode code, Event*) {
        switch (code) {
            case KeyCode::KEY_LEFT_ARROW: releaseTurn(true); break;
            case KeyCode::KEY_RIGHT_ARROW: releaseTurn(false); break;
            case KeyCode::KEY_DOWN_ARROW: releaseDown(); break;
            default: break;
        }
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

void CFallSquareLayer::wireControl(const char* name, int which) {
    ui::Widget* w = named(name);
    if (!w) return;
    w->addTouchEventListener([this, which](Ref*, ui::Widget::TouchEventType type) {
        const bool press = type == ui::Widget::TouchEventType::BEGAN;
        const bool release = type == ui::Widget::TouchEventType::ENDED || type == ui::Widget::TouchEventType::CANCELED;
        if (press) hexagonsound::PlayEffect("sound/s_move.wav");
        if (which == 2) {
            if (press) pressDown();
            if (release) releaseDown();
        } else {
            if (press) pressTurn(which == 0);
            if (release) releaseTurn(which == 0);
        }
    });
}

void CFallSquareLayer::SetPlayMode(int layout) {
    layout_ = layout >= 0 && layout <= 2 ? layout : 2;
    const ControlPlace& p = kControls[layout_];
    const float o = float(KestrinAd::getAdBannerOffset("tetris_color"));
    const Size vs = Director::getInstance()->getVisibleSize();
    auto place = [&](const char* name, const Vec2& at) {
        ui::Widget* w = named(name);
        if (!w) return;
        w->setVisible(at.x >= 0);
        if (at.x >= 0) w->setPosition({at.x, at.y + o - (vs.height - 1280)});
    };
    place(tags::kTurnLeft, p.left);
    place(tags::kTurnRight, p.right);
    place(tags::kDown0, p.down0);
    place(tags::kDown1, p.down1);
    AdjustRowFlagTextArr(game_.visibleRows(), game_.storedRows());
}

void CFallSquareLayer::buildGroups() {
    for (int c = 0; c < kColumns; ++c) {
        group_[c] = makeSquare(squares_, game_.groupColour(c), CalcPostionByXY(game_.squareRow(c), c), true);
        next_[c] = makeSquare(squares_, game_.nextColour(c), CalcPostionByXY(kGroupStartRow, c), false);
    }
}

void CFallSquareLayer::showGroup() {
    for (int c = 0; c < kColumns; ++c) {
        if (group_[c]) {
            group_[c]->SetColorAndProperty(game_.groupColour(c), 0);
            group_[c]->setPosition(CalcPostionByXY(game_.squareRow(c), c));
            group_[c]->setVisible(true);
        }
        if (next_[c]) next_[c]->SetColorAndProperty(game_.nextColour(c), 0);
    }
}

void CFallSquareLayer::clearSquares() {
    for (auto& row : well_)
        for (auto*& s : row) {
            if (s) s->removeFromParent();
            s = nullptr;
        }
    for (auto& row : store_)
        for (auto*& s : row) {
            if (s) s->removeFromParent();
            s = nullptr;
        }
}

void CFallSquareLayer::NewGame() {
    if (squares_) squares_->stopAllActions();
    clearSquares();
    for (auto* s : group_)
        if (s) s->stopAllActions();
    animating_ = 0;
    holdLeft_ = holdRight_ = holdDown_ = -1;
    over_ = false;
    game_.newGame();
    game_.setBestScore(ReadBestScore());
    showGroup();
    UpdateUiShow(0, game_.bestScore(), game_.level(), 0, 0);
    Stat_GameStartTimes(CurGameSet.titleEn);
    hexagonsound::PlayBackgroundMusic(hexagonsound::soundOn(), hexagonsound::kMusic);
    PauseGame(false);
    scheduleUpdate();
    saveGame();
}

void CFallSquareLayer::PauseGame(bool paused) { paused_ = paused; }

void CFallSquareLayer::pressTurn(bool left) {
    if (paused_ || over_) return;
    (left ? holdLeft_ : holdRight_) = 0;
    if (left ? game_.turnLeft() : game_.turnRight()) showGroup();
}

void CFallSquareLayer::releaseTurn(bool left) { (left ? holdLeft_ : holdRight_) = -1; }

void CFallSquareLayer::pressDown() {
    if (paused_ || over_) return;
    holdDown_ = 0;
    if (animating_ == 0 && game_.stage() == Stage::Falling) doFallStep();
}

void CFallSquareLayer::releaseDown() { holdDown_ = -1; }

void CFallSquareLayer::dropNow() {
    if (paused_ || over_ || animating_ > 0) return;
    for (int i = 0; i <= kGroupStartRow + 1 && game_.stage() == Stage::Falling; ++i) doFallStep();
}

void CFallSquareLayer::update(float dt) {
    UpdateCoin();
    if (paused_ || over_) return;
    if (holdLeft_ >= 0 && ++holdLeft_ % kTurnHoldFrames == 0 && game_.turnLeft()) showGroup();
    if (holdRight_ >= 0 && ++holdRight_ % kTurnHoldFrames == 0 && game_.turnRight()) showGroup();
    const bool due = game_.tick(dt);
    const bool downStep = holdDown_ >= 0 && ++holdDown_ % kDownHoldFrames == 0;
    if (animating_ > 0) return;
    if (game_.stage() == Stage::Falling) {
        if (due || downStep) doFallStep();
        return;
    }
    // Steps without animations follow each other in the same frame.
    for (int guard = 0; guard < 64 && animating_ == 0 && !over_; ++guard) {
        const Stage s = game_.stage();
        if (s == Stage::Falling || s == Stage::Over) break;
        runStep(game_.advance());
    }
}

void CFallSquareLayer::doFallStep() {
    const FallResult f = game_.fallStep();
    if (!f.landed) {
        for (int c = 0; c < kColumns; ++c)
            if (f.moved[c] && group_[c]) group_[c]->setPosition(CalcPostionByXY(game_.squareRow(c), c));
        return;
    }
    for (const SquareMove& m : f.attached) {
        const int c = m.to.col;
        CColorSquare* s = makeSquare(squares_, game_.well(m.to.row, c), CalcPostionByXY(m.to.row, c), true);
        if (s) {
            s->row = m.to.row;
            s->col = c;
        }
        well_[m.to.row][c] = s;
    }
    for (auto* g : group_)
        if (g) g->setVisible(false);
}

void CFallSquareLayer::onAnimationDone() { animating_ = std::max(0, animating_ - 1); }

namespace {

FiniteTimeAction* tracked(FiniteTimeAction* action, std::function<void()> done) {
    return Sequence::create(action, CallFunc::create(std::move(done)));
}

}  // namespace

void CFallSquareLayer::applyMoves(const std::vector<SquareMove>& moves, bool animateMoves) {
    std::vector<CColorSquare*> moving(moves.size(), nullptr);
    auto slot = [this](const colorsquares::Place& p) -> CColorSquare*& {
        return p.area == Area::Store ? store_[p.row][p.col] : well_[p.row][p.col];
    };
    for (size_t i = 0; i < moves.size(); ++i) {
        moving[i] = slot(moves[i].from);
        slot(moves[i].from) = nullptr;
    }
    for (size_t i = 0; i < moves.size(); ++i) {
        CColorSquare* s = moving[i];
        const SquareMove& m = moves[i];
        slot(m.to) = s;
        if (!s) continue;
        s->row = m.to.row;
        s->col = m.to.col;
        ++animating_;
        auto done = [this] { onAnimationDone(); };
        if (m.to.area == Area::Store) {
            s->runAction(tracked(Sequence::create(FadeOut::create(kMoveSeconds), Hide::create()), done));
        } else if (m.from.area == Area::Store) {
            s->setPosition(CalcPostionByXY(m.to.row, m.to.col));
            s->setOpacity(0);
            s->setVisible(true);
            s->runAction(tracked(FadeIn::create(kMoveSeconds), done));
        } else {
            const Vec2 to = CalcPostionByXY(m.to.row, m.to.col);
            s->runAction(tracked(MoveTo::create(animateMoves ? kMoveSeconds : 0.f, to), done));
        }
    }
}

void CFallSquareLayer::runStep(const StepResult& step) {
    auto done = [this] { onAnimationDone(); };
    switch (step.stage) {
        case Stage::Gravity: applyMoves(step.moves, true); break;
        case Stage::Matching:
            for (const colorsquares::Place& p : step.marked) {
                CColorSquare* s = well_[p.row][p.col];
                if (!s) continue;
                s->destroyFlag = true;
                ++animating_;
                s->runAction(tracked(ScaleTo::create(kMoveSeconds, s->getScale() * 0.3f), done));
            }
            SetScoreText(game_.score(), std::max(game_.score(), game_.bestScore()));
            break;
        case Stage::Removal:
            for (const colorsquares::Place& p : step.marked) {
                if (CColorSquare*& s = well_[p.row][p.col]) {
                    s->removeFromParent();
                    s = nullptr;
                }
            }
            if (step.removed > 2) risingNumber(step.removed);
            if (step.removed > 0) hexagonsound::PlayEffect("sound/s_clean_11.mp3");
            break;
        case Stage::LevelOff: {
            if (step.hops.size() < 2) break;
            const colorsquares::Place& from = step.hops.front();
            const colorsquares::Place& to = step.hops.back();
            CColorSquare* s = well_[from.row][from.col];
            well_[from.row][from.col] = nullptr;
            well_[to.row][to.col] = s;
            if (!s) break;
            s->row = to.row;
            s->col = to.col;
            std::vector<FiniteTimeAction*> hops;
            for (size_t i = 1; i < step.hops.size(); ++i) {
                hops.push_back(
                    JumpTo::create(kJumpSeconds, CalcPostionByXY(step.hops[i].row, step.hops[i].col), 90, 1));
                hops.push_back(CallFunc::create([] { hexagonsound::PlayEffect("sound/s_move.wav"); }));
            }
            ++animating_;
            s->runAction(tracked(Sequence::create(hops), done));
            break;
        }
        case Stage::TurnEnd:
            if (step.keep == KeepKind::Full) {
                GameOver();
                break;
            }
            applyMoves(step.moves, true);
            finishTurn();
            break;
        case Stage::Falling:
        case Stage::Over: break;
    }
}

void CFallSquareLayer::finishTurn() {
    UpdateUiShow(game_.score(), game_.bestScore(), game_.level(), game_.visibleRows(), game_.storedRows());
    showGroup();
    saveGame();
}

void CFallSquareLayer::risingNumber(int removed) {
    const int value = removed == 3 ? 15 : removed * 5 + 5;
    showFloatingPoints(this, value, CalcPostionByXY(3, 3), 6);
}

void CFallSquareLayer::UpdateUiShow(int score, int best, int level, int visibleRows, int storedRows) {
    if (score >= best) {
        best = score;
        game_.setBestScore(best);
        SaveBestScore();
    }
    SetScoreText(score, best);
    SetSpeedText(level);
    AdjustRowFlagTextArr(visibleRows, storedRows);
    UpdateCoin();
    ShowWarningLineSprite(storedRows);
}

namespace {

void setAtlas(ui::Widget* scope, const char* name, int value) {
    if (auto* t = dynamic_cast<ui::TextAtlas*>(scope ? ui::Helper::seekWidgetByName(scope, name) : nullptr))
        t->setString(PUB_strformat("%d", value));
}

}  // namespace

void CFallSquareLayer::SetScoreText(int score, int best) {
    setAtlas(widget(tags::kBestPanel), tags::kScoreText, best);
    setAtlas(widget(tags::kScorePanel), tags::kScoreText, score);
}

void CFallSquareLayer::SetSpeedText(int level) { setAtlas(named(tags::kSpeedPanel), tags::kSpeedText, level); }

void CFallSquareLayer::AdjustRowFlagTextArr(int visibleRows, int storedRows) {
    const Size vs = Director::getInstance()->getVisibleSize();
    const Vec2 vo = Director::getInstance()->getVisibleOrigin();
    const float side = kGridWidth / 2.f + 30;
    const float x = vo.x + vs.width / 2 + (layout_ == 0 ? side : -side);
    for (int i = 0; i < kVisibleRows; ++i) {
        LabelAtlas* label = rowLabels_[i];
        if (!label) continue;
        const bool shown = i < std::min(visibleRows, kVisibleRows);
        label->setVisible(shown);
        if (!shown) continue;
        label->setString(PUB_strformat("%d", rowDepthLabel(i, storedRows)));
        label->setPosition({x, CalcPostionByXY(i, 0).y});
    }
}

void CFallSquareLayer::ShowWarningLineSprite(int storedRows) {
    if (!warningLine_) return;
    const int row = warningLineRow(storedRows);
    warningLine_->setVisible(row >= 0);
    if (row < 0) return;
    const Size vs = Director::getInstance()->getVisibleSize();
    const Vec2 vo = Director::getInstance()->getVisibleOrigin();
    warningLine_->setPosition({vo.x + vs.width / 2, CalcPostionByXY(row, 0).y - kCellPitch / 2});
}

void CFallSquareLayer::UpdateCoin() {
    const std::string text = PUB_strformat("%d", ns_common::MyUserHelper::getInstance()->getTotalUserGold());
    if (text == shownGold_) return;
    shownGold_ = text;
    setAtlas(ui_, tags::kCoinText, ns_common::MyUserHelper::getInstance()->getTotalUserGold());
}

void CFallSquareLayer::SaveBestScore() { KeptBest(kBestKey).offer(game_.bestScore()); }

int CFallSquareLayer::ReadBestScore() const { return KeptBest(kBestKey).read(0, true); }

void CFallSquareLayer::GameOver() {
    if (over_) return;
    over_ = true;
    holdLeft_ = holdRight_ = holdDown_ = -1;
    Stat_GameOverTimes(GAME_SET_MODE_COLOR.titleEn);
    unscheduleUpdate();
    hexagonsound::StopBackgroundMusic(false, hexagonsound::kMusic);
    hexagonsound::PlayEffect("sound/s_gameover.wav");
    const int score = game_.score();
    const int best = std::max(game_.bestScore(), score);
    game_.setBestScore(best);
    SaveBestScore();
    saveGame();
    casualscreen::submitScore(GAME_SET_MODE_COLOR.gameId, best, score);
    const int gold = score / 1000;
    ns_common::MyUserHelper::getInstance()->changeUserGold(gold);
    UpdateCoin();
    CFreeOver* popup = CFreeOver::create(score, gold, [this](Node*, int code) {
        if (code == 1) NewGame();
    });
    if (!popup) return;
    Node* scene = getScene() ? static_cast<Node*>(getScene()) : this;
    scene->addChild(popup, kPopupDepth);
}

void CFallSquareLayer::openPause() {
    if (over_ || paused_ || guide_) return;
    PauseGame(true);
    holdLeft_ = holdRight_ = holdDown_ = -1;
    saveGame();
    // Answers: 0 continue, 1 new game; home (2) leaves for the hall by itself. The popup may
    // have changed the control layout.
    CTetrisPause* popup = CTetrisPause::create(kPopupDepth, [this](Node*, int code) {
        SetPlayMode(TetrisConfig::instance()->getPlayMode());
        if (code == 1) NewGame();
        else if (code == 0) PauseGame(false);
    });
    if (!popup) {
        PauseGame(false);
        return;
    }
    popup->setScore(game_.score());
    addChild(popup, kPopupDepth);
}

void CFallSquareLayer::onAppBackground() {
    openPause();
    saveGame();
}

void CFallSquareLayer::showGuide() {
    if (guide_) return;
    PauseGame(true);
    KestrinAd::hideBanner();
    CGuideUI* guide = CGuideUI::create(
        kGuideFolder,
        [this](CGuideUI*) {
            KestrinAd::showBanner(1);
            if (guide_) guide_->removeFromParentLater();
            guide_ = nullptr;
            SettingsStore::getInstance().setBoolForKey(kGuideKey, false);
            SettingsStore::getInstance().flush();
            if (!choosing()) PauseGame(false);
        },
        "", "jpg");
    if (!guide || guide->getPageCount() == 0) {
        KestrinAd::showBanner(1);
        if (!choosing()) PauseGame(false);
        return;
    }
    guide->setName(fallsquare_names::kGuide);
    addChild(guide, kGuideDepth);
    guide_ = guide;
}
