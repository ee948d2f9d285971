#include "games/falling/CTetrisGame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "common/PubUtil.h"
#include "economy/MyUserHelper.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/event/Event.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Director.h"
#include "engine/platform/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TextAtlas.h"
#include "games/blocks/FloatingPoints.h"
#include "games/common/CasualPopup.h"
#include "games/common/KeptBest.h"
#include "games/falling/CCellSprite.h"
#include "games/falling/CTetrisChoose.h"
#include "games/falling/CTetrisOver.h"
#include "games/falling/CTetrisPause.h"
#include "games/falling/TetrisConfig.h"
#include "games/falling/TetrisTags.h"
#include "games/hall/logic/GameSet.h"
#include "host/Kestrin.h"
#include "host/Stat.h"
#include "net/GameBaseInfo.h"
#include "persistence/CFileRD.h"

using namespace qe;
namespace tags = tetris_tags;
using Logic = TetrisGameLogic;
using Key = EventKeyboard::KeyCode;

namespace {

constexpr const char* kMusic = "sound/m_game_bg.mp3";
constexpr const char* kMoveSound = "sound/s_move.wav";
constexpr const char* kCleanSound = "sound/s_clean_11.mp3";
constexpr const char* kOverSound = "sound/s_gameover.wav";
constexpr const char* kLevelUpSound = "sounds/tip.wav";
constexpr int kDepthGhost = 4;
constexpr int kDepthCell = 5;
constexpr int kDepthEffect = 6;
// Popups go over everything the layer draws (its buttons sit at 10).
constexpr int kDepthPopup = CasualPopup::kDepth;

std::vector<ShapeWeight> tetrisShapes() {
    std::vector<ShapeWeight> list;
    for (const GameSetShape& p : CurGameSet.shapes) list.push_back({p.shapeId, p.weight});
    return list;
}

ui::TextAtlas* numberLabel(Node* parent, int tag) {
    ui::TextAtlas* label = ui::TextAtlas::create("0", "TetrisGame/numbersmap.png", 17, 22, "0");
    if (!label) return nullptr;
    label->setScale(1.5f);
    parent->addChild(label, 10, tag);
    return label;
}

ui::ImageView* title(Node* parent, const char* picture, int tag) {
    ui::ImageView* image = ui::ImageView::create(picture);
    if (image) parent->addChild(image, 10, tag);
    return image;
}

}  // namespace

CTetrisGame* CTetrisGame::create(int z) {
    auto* layer = new CTetrisGame();
    if (layer->init(z)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

CTetrisGame::CTetrisGame() : logic_(tetrisShapes(), [] { return lrand48(); }) {}

CTetrisGame::~CTetrisGame() = default;

bool CTetrisGame::init(int z) {
    if (!Layer::init()) return false;
    setName(tags::kGameName);
    z_ = z;
    srand48(long(std::time(nullptr)));
    logic_.setEvents(this);
    titleEn_ = CurGameSet.titleEn ? CurGameSet.titleEn : "";
    gameId_ = CurGameSet.gameId;
    TetrisConfig* cfg = TetrisConfig::instance();
    soundOn_ = cfg->getSoundState() != 0;
    forecastOn_ = cfg->getForecast() != 0;
    // The settings record held the best before it had a key of its own.
    logic_.bestScore = KeptBest(kBestKey).read(cfg->getBestScore(), true);
    saveStore_ = std::make_unique<CFileRD>("CTetrisGame.dat");
    const Size vs = Director::getInstance()->getVisibleSize();
    setPosition(Director::getInstance()->getVisibleOrigin());
    boardOrigin_ = Vec2{vs.width / 2 - 221, 159};
    initUI();
    // The pictures of the first clear, loaded in the background now rather than mid-animation.
    for (const char* n : {"main/ico_clean_row.png", "common/number2.png", "TetrisGame/CTGlevelup.png"})
        Director::getInstance()->getTextureCache()->addImageAsync(n, [](Texture2D*) {});
    for (const char* n : {kMoveSound, kCleanSound, kOverSound, kLevelUpSound}) Audio::getInstance().preloadEffect(n);
    setPlayMode(cfg->getPlayMode(), true);
    syncLabels();
    KestrinAd::showBanner(1);
    return true;
}

void CTetrisGame::initUI() {
    const Size vs = Director::getInstance()->getVisibleSize();
    if (Sprite* bg = Sprite::create("common/ico_scene_bg.jpg")) {
        bg->setAnchorPoint({0, 0});
        bg->setScale(std::max(vs.width / bg->getContentSize().width, vs.height / bg->getContentSize().height));
        addChild(bg, 0);
    }
    const Vec2 wellCentre = boardOrigin_ + Vec2{kCell * Logic::kColumns / 2.f, kCell * Logic::kRows / 2.f};
    if (Sprite* wellBg = Sprite::create("TetrisGame/ico_fm_bg.png")) {
        wellBg->setPosition(wellCentre);
        addChild(wellBg, 1);
    }
    shakeNode_ = Node::create();
    addChild(shakeNode_, kDepthCell);
    frame_ = Sprite::create("TetrisGame/CTGfm.png");
    if (!frame_) frame_ = Sprite::create();
    frame_->setPosition(wellCentre);
    shakeNode_->addChild(frame_, 2);
    framePos_ = wellCentre;
    frameSize_ = frame_->getContentSize();
    if (frameSize_.width <= 0) frameSize_ = Size{480, 940};

    // The pause button and the score titles along the top.
    if (ui::Button* pause = ui::Button::create("TetrisGame/CTGpause.png")) {
        pause->setPosition(Vec2{60, vs.height - 60});
        pause->addTouchEventListener(
            [this, pause](Ref*, ui::Widget::TouchEventType t) { touchEventItem(pause, tags::kPause, int(t)); });
        addChild(pause, 10, tags::kPause);
    }
    if (ui::ImageView* t = title(this, "TetrisGame/CTGcurscore.png", -1)) t->setPosition(Vec2{230, vs.height - 45});
    if (ui::ImageView* t = title(this, "TetrisGame/CTGhighscore.png", -1)) t->setPosition(Vec2{420, vs.height - 45});
    scoreLabel_ = numberLabel(this, tags::kScoreLabel);
    if (scoreLabel_) scoreLabel_->setPosition(Vec2{230, vs.height - 100});
    bestLabel_ = numberLabel(this, tags::kBestLabel);
    if (bestLabel_) bestLabel_->setPosition(Vec2{420, vs.height - 100});

    for (int i = 0; i < Logic::kCells; ++i) {
        CCellSprite* s = CCellSprite::createColour(1);
        if (!s) continue;
        s->setVisible(false);
        placeCell(s, i % Logic::kColumns, i / Logic::kColumns, false);
        shakeNode_->addChild(s, 3);
        boardSprites_[size_t(i)] = s;
    }
    for (auto& s : pieceSprites_) {
        s = CCellSprite::createColour(1);
        if (!s) continue;
        s->setName(tags::kPieceName);
        s->setVisible(false);
        shakeNode_->addChild(s, 4);
    }
    for (auto& s : nextSprites_) {
        s = CCellSprite::createColour(1);
        if (!s) continue;
        s->setVisible(false);
        addChild(s, kDepthCell);
    }
}

void CTetrisGame::placeCell(CCellSprite* s, int column, int row, bool hideAbove) {
    s->setPosition(boardOrigin_ + Vec2{float(kCell * column), float(kCell * row)});
    if (hideAbove && row >= Logic::kRows) s->setVisible(false);
}

void CTetrisGame::setPlayMode(int layout, bool create) {
    const Size vs = Director::getInstance()->getVisibleSize();
    const float xL = (framePos_.x - frameSize_.width / 2) / 2, xR = vs.width - xL;
    const float o = float(KestrinAd::getAdBannerOffset("tetris_fall"));
    static const char* kPictures[4] = {"TetrisGame/CTGrorate.png", "TetrisGame/CTGright.png",
                                       "TetrisGame/CTGbtleft.png", "TetrisGame/CTGdown.png"};
    if (create) {
        for (int k = 0; k < 4; ++k) {
            ui::Button* b = ui::Button::create(kPictures[k]);
            if (!b) continue;
            b->addTouchEventListener(
                [this, b, k](Ref*, ui::Widget::TouchEventType t) { touchEventItem(b, k, int(t)); });
            addChild(b, 10, k);
            buttons_[size_t(k)] = b;
        }
        title(this, "TetrisGame/CTGline.png", tags::kLinesTitle);
        linesLabel_ = numberLabel(this, tags::kLinesLabel);
        title(this, "TetrisGame/CTGspeed.png", tags::kSpeedTitle);
        speedLabel_ = numberLabel(this, tags::kSpeedLabel);
    }
    Vec2 at[4];
    Vec2 lines[2], speed[2];
    switch (layout) {
        case kButtonsLeft:
        case kButtonsRight: {
            const float x = layout == kButtonsLeft ? xL : xR, other = layout == kButtonsLeft ? xR : xL;
            for (int k = 0; k < 4; ++k) at[k] = Vec2{x, o + 250 + 170.f * float(k)};
            lines[0] = {other, 1000}, lines[1] = {other, 910}, speed[0] = {other, 800}, speed[1] = {other, 710};
            break;
        }
        case kButtonsBoth:
            at[tags::kLeft] = {xL, o + 250};
            at[tags::kDown] = {xL, o + 450};
            at[tags::kRight] = {xR, o + 250};
            at[tags::kTurn] = {xR, o + 450};
            lines[0] = {xR, 1000}, lines[1] = {xR, 910}, speed[0] = {xL, 1000}, speed[1] = {xL, 910};
            break;
        default:
            for (int k = 0; k < 4; ++k) at[k] = Vec2{xL, o + 375 + 150.f * float(k)};
            lines[0] = {xR, 1000}, lines[1] = {xR, 910}, speed[0] = {xR, 800}, speed[1] = {xR, 710};
            break;
    }
    for (int k = 0; k < 4; ++k)
        if (buttons_[size_t(k)]) buttons_[size_t(k)]->setPosition(at[k]);
    const std::pair<int, Vec2> placed[] = {{tags::kLinesTitle, lines[0]},
                                           {tags::kLinesLabel, lines[1]},
                                           {tags::kSpeedTitle, speed[0]},
                                           {tags::kSpeedLabel, speed[1]}};
    for (const auto& [tag, pos] : placed)
        if (Node* n = getChildByTag(tag)) n->setPosition(pos);
}

void CTetrisGame::onEnter() {
    Layer::onEnter();
    playBackGroundAudio();
    KestrinAd::showBanner(1);
}

void CTetrisGame::onExit() {
    // What was saved in the background is on disk before the next visit reads it.
    if (saveStore_) saveStore_->finishPending();
    Audio::getInstance().stopBackgroundMusic();
    Layer::onExit();
}

void CTetrisGame::playAudio(const char* file) {
    if (soundOn_) Audio::getInstance().playEffect(file);
}

void CTetrisGame::playBackGroundAudio() {
    Audio& audio = Audio::getInstance();
    if (soundOn_) {
        if (!audio.isBackgroundMusicPlaying()) audio.playBackgroundMusic(kMusic, true);
    } else if (audio.isBackgroundMusicPlaying()) {
        audio.stopBackgroundMusic();
    }
}

// ---- game life ----

bool CTetrisGame::HasSaveGame() {
    int n = 0;
    saveStore_->getConfigLength(n);
    return n == Logic::kRecordLength;
}

void CTetrisGame::startGame() {
    if (HasSaveGame()) {
        reloadGame();
        if (logic_.runState == Logic::kPaused) {
            if (CTetrisChoose* choose = CTetrisChoose::create([this](Node* n, int code) { playGameCallBack(n, code); }))
                addChild(choose, kDepthPopup);
            return;
        }
    }
    newGame();
}

void CTetrisGame::newGame() {
    Stat_GameStartTimes(titleEn_);
    logic_.newGame();
    shownRevision_ = ~0u;
    if (!updating_) {
        scheduleUpdate();
        updating_ = true;
    }
    startForecast();
    syncBoard();
    syncPiece();
    syncNext();
    syncGhost();
    syncLabels();
}

void CTetrisGame::reloadGame() {
    char* buf = nullptr;
    int len = 0;
    const bool ok = saveStore_->Read(buf, len);
    const char* why = "unreadable";
    bool loaded = false;
    if (ok && buf) loaded = logic_.reloadGame({reinterpret_cast<const uint8_t*>(buf), size_t(len)}, why);
    if (buf) CFileRD::ReleaseBuff(buf);
    if (!loaded) {
        QE_LOGW("CTetrisGame.dat: saved game unusable (%s), a new game starts", why ? why : "");
        newGame();
        return;
    }
    shownRevision_ = ~0u;
    if (!updating_) {
        scheduleUpdate();
        updating_ = true;
    }
    startForecast();
    syncBoard();
    syncPiece();
    syncNext();
    syncGhost();
    syncLabels();
}

void CTetrisGame::saveCurGame() {
    Logic::Record rec;
    if (logic_.saveCurGame(rec)) saveStore_->Write_v2(rec.data(), Logic::kRecordLength, false);
}

void CTetrisGame::onSave() { saveCurGame(); }

bool CTetrisGame::pauseGame() {
    if (logic_.runState != Logic::kFalling) return false;
    logic_.pause();
    if (CTetrisPause* pause = CTetrisPause::create(z_, [this](Node* n, int code) { playGameCallBack(n, code); })) {
        pause->setScore(logic_.score);
        addChild(pause, kDepthPopup);
    }
    return true;
}

void CTetrisGame::setPauseStat() { pauseGame(); }

void CTetrisGame::stopAndSave() {
    if (logic_.runState == Logic::kFalling) logic_.pause();
    saveCurGame();
}

void CTetrisGame::playGameCallBack(Node*, int code) {
    switch (code) {
        case tetris_codes::kResume: logic_.resume(); break;
        case tetris_codes::kNewGame: newGame(); break;
        case tetris_codes::kSave: saveCurGame(); break;
        case tetris_codes::kReload: reloadGame(); break;
        default: break;
    }
    TetrisConfig* cfg = TetrisConfig::instance();
    setPlayMode(cfg->getPlayMode(), false);
    soundOn_ = cfg->getSoundState() != 0;
    playBackGroundAudio();
    forecastOn_ = cfg->getForecast() != 0;
    if (forecastOn_) startForecast();
    else stopForecast();
    syncGhost();
}

void CTetrisGame::processGameOver() {
    Stat_GameOverTimes(titleEn_);
    Audio::getInstance().stopBackgroundMusic();
    playAudio(kOverSound);
    logic_.bestScore = std::max(logic_.bestScore, logic_.score);
    onBestScore(logic_.bestScore);
    // One byte marks that no game is saved.
    const uint8_t mark = uint8_t(logic_.bestScore & 0xFF);
    saveStore_->Write_v2(&mark, 1, false);
    _best_value best{};
    best.category = gameId_;
    best.hurdle = 0;
    best.value = logic_.bestScore;
    std::snprintf(best.tabName, sizeof best.tabName, "%s", "rank");
    best.order = '1';
    CGameBaseInfo::SendCmdForSetBestValue(&best, 1);
    CGameBaseInfo::SendCmdForGetScoreRank(gameId_, 0, logic_.score, '1', "rank");
    const int gold = logic_.score / 100;
    ns_common::MyUserHelper::getInstance()->changeUserGold(gold);
    if (CTetrisOver* over = CTetrisOver::create(logic_.score, gold, [this](Node* n, int c) { playGameCallBack(n, c); }))
        addChild(over, kDepthPopup);
}

void CTetrisGame::onGameOver() {
    unscheduleUpdate();
    updating_ = false;
    processGameOver();
}

// ---- rules' events ----

void CTetrisGame::onRowCleared(int row) {
    playAudio(kCleanSound);
    if (Sprite* sweep = Sprite::create("main/ico_clean_row.png")) {
        sweep->setScale(0.5f);
        sweep->setPosition(Vec2{boardOrigin_.x + 170, boardOrigin_.y + float(kCell * row) + kCell / 2.f});
        addChild(sweep, kDepthEffect);
        sweep->runAction(Sequence::create(MoveBy::create(0.2f, Vec2{150, 0}), RemoveSelf::create(), nullptr));
    }
}

void CTetrisGame::onPoints(int points, int from, int to) {
    const Size vs = Director::getInstance()->getVisibleSize();
    showFloatingPoints(this, points, Vec2{vs.width / 2, boardOrigin_.y + float(kCell / 2 * (from + to))}, kDepthEffect);
}

void CTetrisGame::onBestScore(int best) {
    KeptBest(kBestKey).offer(best);
    // Older versions read the best from the settings record; it stays filled in.
    TetrisConfig* cfg = TetrisConfig::instance();
    if (best > cfg->getBestScore()) cfg->setBestScore(best);
}

void CTetrisGame::onLevelUp(int) {
    // The pieces fall faster from now on: say so over the well, above the points.
    if (Node* old = getChildByName(tags::kLevelUpName)) old->removeFromParent();
    Sprite* cue = Sprite::create("TetrisGame/CTGlevelup.png");
    if (!cue) return;
    cue->setName(tags::kLevelUpName);
    cue->setPosition(framePos_ + Vec2{0, 120});
    cue->setOpacity(0);
    cue->setScale(0.6f);
    addChild(cue, kDepthEffect + 1);
    cue->runAction(Sequence::create(Spawn::create(FadeIn::create(0.2f), ScaleTo::create(0.2f, 1.f), nullptr),
                                    DelayTime::create(1.f), FadeOut::create(0.4f), RemoveSelf::create(), nullptr));
    playAudio(kLevelUpSound);
}

void CTetrisGame::onShake() { shakeThisFrame_ = true; }

void CTetrisGame::ShakeTable() {
    shakeNode_->stopAllActions();
    shakeNode_->setPosition(Vec2{0, 0});
    auto* down = MoveBy::create(0.04f, Vec2{0, -8});
    shakeNode_->runAction(Sequence::create(down, down->reverse(), nullptr));
}

// ---- drawing from the rules ----

void CTetrisGame::syncBoard() {
    if (shownRevision_ == logic_.boardRevision()) return;
    shownRevision_ = logic_.boardRevision();
    for (int i = 0; i < Logic::kCells; ++i) {
        CCellSprite* s = boardSprites_[size_t(i)];
        if (!s) continue;
        const int colour = logic_.board[size_t(i)];
        s->setVisible(colour > 0);
        if (colour > 0) s->setColour(colour);
    }
}

void CTetrisGame::syncPiece() {
    size_t n = 0;
    // The piece that ended the game stays where it stopped.
    const bool falling =
        logic_.runState == Logic::kFalling || logic_.runState == Logic::kPaused || logic_.runState == Logic::kOver;
    for (int r = 0; falling && r < 4; ++r)
        for (int c = 0; c < 4 && n < pieceSprites_.size(); ++c) {
            const int colour = logic_.pieceCells[size_t(r * 4 + c)];
            if (colour <= 0) continue;
            CCellSprite* s = pieceSprites_[n++];
            if (!s) continue;
            s->setColour(colour);
            s->setPos({c, r});
            s->setVisible(true);
            placeCell(s, logic_.piecePos.x + c, logic_.piecePos.y + r, true);
        }
    for (; n < pieceSprites_.size(); ++n)
        if (pieceSprites_[n]) pieceSprites_[n]->setVisible(false);
}

void CTetrisGame::syncNext() {
    size_t n = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4 && n < nextSprites_.size(); ++c) {
            const int colour = logic_.nextCells[size_t(r * 4 + c)];
            if (colour <= 0) continue;
            CCellSprite* s = nextSprites_[n++];
            if (!s) continue;
            s->setColour(colour);
            s->setPos({c, r});
            s->setVisible(true);
            s->setPosition(Vec2{framePos_.x + 160 + float(kCell * c),
                                framePos_.y + frameSize_.height / 2 + 40 + float(kCell * r)});
        }
    for (; n < nextSprites_.size(); ++n)
        if (nextSprites_[n]) nextSprites_[n]->setVisible(false);
}

void CTetrisGame::startForecast() {
    if (!forecastOn_) return;
    forecastStarted_ = true;
    if (ghostSprites_[0]) return;
    for (auto& g : ghostSprites_) {
        g = CCellSprite::createColour(10);
        if (!g) continue;
        g->setName(tags::kGhostName);
        g->setOpacity(110);  // a shadow, not a settled cell
        g->setVisible(false);
        addChild(g, kDepthGhost);
    }
}

void CTetrisGame::stopForecast() {
    if (forecastOn_ || !ghostSprites_[0]) return;
    forecastStarted_ = false;
    for (auto* g : ghostSprites_)
        if (g) g->setVisible(false);
}

void CTetrisGame::syncGhost() {
    if (!forecastOn_ || !forecastStarted_ || !ghostSprites_[0]) return;
    const bool falling = logic_.runState == Logic::kFalling || logic_.runState == Logic::kPaused;
    const TetrisPoint at = logic_.forecast();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            CCellSprite* g = ghostSprites_[size_t(r * 4 + c)];
            if (!g) continue;
            const bool on = falling && logic_.pieceCells[size_t(r * 4 + c)] > 0;
            g->setVisible(on && at.y + r < Logic::kRows);
            if (on) placeCell(g, at.x + c, at.y + r, true);
        }
}

void CTetrisGame::syncLabels() {
    const int values[4] = {logic_.score, logic_.bestScore, logic_.lines, logic_.level};
    ui::TextAtlas* labels[4] = {scoreLabel_, bestLabel_, linesLabel_, speedLabel_};
    for (int i = 0; i < 4; ++i)
        if (labels[i] && shown_[i] != values[i]) {
            shown_[i] = values[i];
            labels[i]->setString(std::to_string(values[i]));
        }
}

void CTetrisGame::update(float) {
    shakeThisFrame_ = false;
    logic_.update();
    if (shakeThisFrame_) ShakeTable();
    syncBoard();
    syncPiece();
    syncNext();
    syncGhost();
    syncLabels();
}

// ---- input ----

void CTetrisGame::touchEventItem(ui::Widget* button, int tag, int type) {
    using T = ui::Widget::TouchEventType;
    const T t = T(type);
    if (t == T::BEGAN) {
        playAudio(kMoveSound);
        switch (tag) {
            case tags::kTurn: logic_.pressTurn(); break;
            case tags::kRight: logic_.pressRight(); break;
            case tags::kLeft: logic_.pressLeft(); break;
            case tags::kDown: logic_.pressDown(); break;
            default: break;
        }
    } else if (t == T::MOVED) {
        const bool inside = button->hitTest(button->getTouchMovePosition());
        if (inside) return;
        if ((tag == tags::kLeft || tag == tags::kRight) &&
            logic_.heldButton == (tag == tags::kLeft ? Logic::kButtonLeft : Logic::kButtonRight))
            logic_.leaveHeld();
        if (tag == tags::kDown) logic_.releaseDown();
    } else {
        if (tag == tags::kDown) logic_.releaseDown();
        else if (tag <= tags::kLeft) logic_.releaseMove();
        if (t == T::ENDED && tag == tags::kPause) pauseGame();
    }
    syncPiece();
    syncGhost();
}

void CTetrisGame::keyPressed(int code) {
    if (getChildByName(tags::kPauseName) || getChildByName(tags::kChooseName) || getChildByName(tags::kOverName))
        return;
    switch (Key(code)) {
        case Key::KEY_LEFT_ARROW: logic_.pressLeft(); break;
        case Key::KEY_RIGHT_ARROW: logic_.pressRight(); break;
        case Key::KEY_UP_ARROW: logic_.pressTurn(); break;
        case Key::KEY_DOWN_ARROW: logic_.pressDown(); break;
        case Key::KEY_SPACE: logic_.dropToShadow(); break;
        case Key::KEY_P: pauseGame(); break;
        default: return;
    }
    if (shakeThisFrame_) ShakeTable();
    shakeThisFrame_ = false;
    syncBoard();
    syncPiece();
    syncGhost();
}

void CTetrisGame::keyReleased(int code) {
    switch (Key(code)) {
        case Key::KEY_LEFT_ARROW:
            if (logic_.heldButton == Logic::kButtonLeft) logic_.releaseMove();
            break;
        case Key::KEY_RIGHT_ARROW:
            if (logic_.heldButton == Logic::kButtonRight) logic_.releaseMove();
            break;
        case Key::KEY_DOWN_ARROW: logic_.releaseDown(); break;
        default: break;
    }
}
