#include "games/stars/PlayScene.h"

#include <algorithm>
#include <cstring>

#include "app/AppLang.h"
#include "common/PubUtil.h"
#include "economy/MyUserHelper.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "games/common/CFreeOver.h"
#include "games/common/CFreePause.h"
#include "games/common/CGuideUI.h"
#include "games/common/CPopAlive.h"
#include "games/common/CasualBack.h"
#include "games/common/CasualNav.h"
#include "games/common/GameItemUI.h"
#include "games/falling/TetrisConfig.h"
#include "games/hall/logic/GameItem.h"
#include "games/hall/logic/GameSet.h"
#include "games/stars/MainLayerNames.h"
#include "games/stars/StarSprite.h"
#include "games/stars/logic/LegacyBestScore.h"
#include "games/stars/logic/StarMode.h"
#include "games/stars/logic/StarRules.h"
#include "host/Kestrin.h"
#include "host/Language.h"
#include "host/Stat.h"
#include "net/GameBaseInfo.h"
#include "persistence/CFileRD.h"

using namespace qe;
namespace names = main_layer_names;

// ---- the store and the wallet the game sees ----

class PlayScene::Storage : public StarStorage {
public:
    Storage() : file_(PUB_strformat("%s.data", GAME_SET_MODE_STANDARD.code)) {}
    int getInt(const char* key, int fallback) override {
        return SettingsStore::getInstance().getIntegerForKey(key, fallback);
    }
    void setInt(const char* key, int value) override { SettingsStore::getInstance().setIntegerForKey(key, value); }
    void flush() override { SettingsStore::getInstance().flush(); }
    bool readData(std::string& text) override {
        char* buffer = nullptr;
        int length = 0;
        bool ok = file_.Read(buffer, length);
        if (ok && buffer) text.assign(buffer, size_t(length));
        CFileRD::ReleaseBuff(buffer);
        return ok && length > 0;
    }
    void writeData(const std::string& text) override { file_.Write_v2(text.data(), int(text.size()), false); }

private:
    CFileRD file_;
};

class PlayScene::Wallet : public StarWallet {
public:
    int gold() override { return ns_common::MyUserHelper::getInstance()->getTotalUserGold(); }
    int change(int delta) override { return ns_common::MyUserHelper::getInstance()->changeUserGold(delta); }
};

namespace {

PlayScene* g_instance = nullptr;

constexpr int kOverlayDepth = 50;
constexpr int kColourPanelDepth = 60;
constexpr int kPraiseDepth = 800;
constexpr int kFlowerDepth = 900;
constexpr int kGuideDepth = 9999;
constexpr int kLuckyPulseTag = 31;
constexpr int kTipTag = 32;
constexpr const char* kMusic = "sound/m_game_bg.mp3";

struct ItemButton {
    const char* name;
    StarGame::Item item;
    void (*confirm)();
};
const ItemButton kItemButtons[] = {
    {names::kMagicColor, StarGame::kMagicColor, doMagicColorEvent},
    {names::kLucky, StarGame::kLucky, doLuckyEvent},
    {names::kRefresh, StarGame::kRefresh, doRefreshEvent},
    {names::kUndo, StarGame::kUndo, doUndoEvent},
    {names::kBreak, StarGame::kBreak, doBreakEvent},
};

Vec2 visibleOrigin() { return Director::getInstance()->getVisibleOrigin(); }
Size visibleSize() { return Director::getInstance()->getVisibleSize(); }

}  // namespace

void doMagicColorEvent() {
    if (PlayScene* p = PlayScene::getInstance()) p->doMagicColor();
}
void doLuckyEvent() {
    if (PlayScene* p = PlayScene::getInstance()) p->doLucky();
}
void doRefreshEvent() {
    if (PlayScene* p = PlayScene::getInstance()) p->doRefresh();
}
void doUndoEvent() {
    if (PlayScene* p = PlayScene::getInstance()) p->doUndo();
}
void doBreakEvent() {
    if (PlayScene* p = PlayScene::getInstance()) p->doBreak();
}

// ---- life ----

Scene* PlayScene::createScene() {
    if (g_instance && g_instance->getScene()) return g_instance->getScene();
    auto* layer = new PlayScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    Scene* scene = Scene::create();
    scene->setTag(kTag);
    scene->addChild(layer, 0, kTag);
    return scene;
}

PlayScene* PlayScene::getInstance() { return g_instance; }

PlayScene::PlayScene() = default;

PlayScene::~PlayScene() {
    if (g_instance == this) g_instance = nullptr;
}

bool PlayScene::init() {
    if (!Layer::init()) return false;
    g_instance = this;
    storage_ = std::make_unique<Storage>();
    wallet_ = std::make_unique<Wallet>();
    initBestScore();
    game_ =
        std::make_unique<StarGame>(*storage_, *wallet_, [](int lo, int hi) { return PUB_GetRandWithRange(lo, hi); });
    Is_OpenSound = TetrisConfig::instance()->getSoundState() != 0;
    boardBottom_ = 140.f + float(KestrinAd::getAdBannerOffset("tetris_clean"));

    auto* touches = EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](EventKeyboard::KeyCode code, Event*) { onKeyReleased(int(code)); };
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(touches, this);
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
    initPopStarUI();
    scheduleUpdate();
    return true;
}

void PlayScene::initBestScore() {
    std::string dir = FileUtils::getInstance().getWritablePath();
    if (!dir.empty() && dir.back() == '/') dir.pop_back();
    migrateBestScore(*storage_, dir + "/jsb.sqlite");
}

void PlayScene::initPopStarUI() {
    Vec2 vo = visibleOrigin();
    Size vs = visibleSize();
    boardX_ = vo.x + (vs.width - 720.f) / 2;
    if (Sprite* bg = Sprite::create("common/ico_scene_bg.jpg")) {
        bg->setAnchorPoint(Vec2{0.5f, 0.5f});
        bg->setPosition(vo + Vec2{vs.width / 2, vs.height / 2});
        bg->setScale(std::max(vs.width / bg->getContentSize().width, vs.height / bg->getContentSize().height));
        addChild(bg, 0);
    }
    boardLayer_ = Node::create();
    boardLayer_->setPosition(Vec2{boardX_, vo.y});
    addChild(boardLayer_, 5);

    root_ = ui::LayoutReader::createFromFile("MainLayer.json");
    if (!root_) {
        QE_LOGE("star popping: layout MainLayer.json missing");
        return;
    }
    root_->setPosition(Vec2{boardX_, vo.y + (vs.height - 1280.f) / 2});
    addChild(root_, 10);

    auto wire = [this](const char* name, std::function<void()> action) {
        auto* w = find(name);
        if (!w) {
            QE_LOGW("star popping: widget %s missing", name);
            return;
        }
        w->setTouchEnabled(true);
        w->addTouchEventListener([this, action = std::move(action)](Ref*, ui::Widget::TouchEventType type) {
            if (type == ui::Widget::TouchEventType::BEGAN) playEffect("sound/click.wav");
            if (type == ui::Widget::TouchEventType::ENDED) action();
        });
    };
    wire(names::kPause, [this] { openPause(); });
    wire(names::kSound, [this] { toggleSound(); });
    wire(names::kHelp, [this] { openGuide(); });
    wire(names::kHome, [this] { goHome(); });
    wire(names::kShare, [this] { casual::shareGame(game_->total()); });
    wire(names::kRank, [] { casual::openRanking(); });
    wire(names::kAddGold, [this] { gameItemCallback(names::kAddGold); });
    for (const ItemButton& b : kItemButtons) wire(b.name, [this, name = b.name] { gameItemCallback(name); });

    // The colour panel sits above the item overlay, so it stays usable while the overlay waits.
    if ((colourPanel_ = find(names::kColourPanel))) {
        Vec2 world = colourPanel_->getParent()->convertToWorldSpace(colourPanel_->getPosition());
        colourPanel_->retain();
        colourPanel_->removeFromParent();
        colourPanel_->setPosition(world);
        addChild(colourPanel_, kColourPanelDepth);
        colourPanel_->release();
        colourPanel_->setVisible(false);
        for (int tag = 0; tag < StarBoard::kColours; ++tag) {
            ui::Widget* b = ui::Helper::seekWidgetByTag(colourPanel_, tag);
            if (!b) continue;
            b->addTouchEventListener([this, tag](Ref*, ui::Widget::TouchEventType type) {
                if (type == ui::Widget::TouchEventType::ENDED) colorChangeCallback(tag);
            });
        }
    }
    if (auto* sound = dynamic_cast<ui::Button*>(find(names::kSound))) {
        const char* pic = Is_OpenSound ? "common/ico_audio_on.png" : "common/ico_audio_off.png";
        sound->loadTextures(pic, pic, pic);
    }
    passMark_ = Sprite::create("str/ico_target_reached.png");
    if (passMark_) {
        passMark_->setName(play_scene_names::kPassMark);
        passMark_->setVisible(false);
        addChild(passMark_, 30);
    }
    itemUI_ = GameItemUI::getInstance(this);
    // The first removal should not pay for loading the spark picture and the points' font.
    Director::getInstance()->getTextureCache()->addImage("particles/spark.png");
    if (Label* warm = Label::createWithSystemFont("0123456789", "Arial", 34)) {
        warm->setVisible(false);
        addChild(warm, 0);
    }
}

void PlayScene::onEnter() {
    Layer::onEnter();
    Stat_GameStartTime();
    KestrinAd::showBanner(1);
    if (game_->state() == StarGame::kCreated) {
        if (game_->best() <= 0) openGuide();
        initGame();
    }
    if (Is_OpenSound) Audio::getInstance().playBackgroundMusic(kMusic, true);
}

void PlayScene::onExit() {
    Audio::getInstance().stopBackgroundMusic();
    Stat_GameStopTime(CurGameSet.titleEn);
    Layer::onExit();
}

void PlayScene::update(float) {
    int gold = wallet_->gold();
    if (gold == shownGold_) return;
    shownGold_ = gold;
    if (auto* atlas = dynamic_cast<ui::TextAtlas*>(find(names::kGoldNum))) atlas->setString(PUB_strformat("%d", gold));
}

ui::Widget* PlayScene::find(const char* name) const {
    return root_ ? ui::Helper::seekWidgetByName(root_, name) : nullptr;
}

void PlayScene::setAtlas(const char* name, int value) {
    if (auto* atlas = dynamic_cast<ui::TextAtlas*>(find(name))) atlas->setString(PUB_strformat("%d", value));
}

bool PlayScene::isBusy() const { return game_->state() != StarGame::kPlaying || !game_->inputEnabled(); }

// ---- level start ----

void PlayScene::initGame() {
    StarGame::LevelStart r = game_->initGame();
    if (r.damaged) QE_LOGW("star popping: %s; a new game starts", r.problem.c_str());
    if (!r.resumed && Cur_Level == 1) Stat_GameStartTimes(CurGameSet.titleEn);
    if (r.interstitial) KestrinAd::showInterstitialExc();
    clearStars();
    if (passMark_) passMark_->setVisible(false);
    for (const char* tip : {names::kDestroyImage, names::kDestroyText})
        if (auto* w = find(tip)) w->setVisible(false);
    showColourPanel(false);
    showOverlay(false);
    setShownScore(game_->total());
    showLevelInfo();
    if (r.resumed) {
        dropBoard(false);
        scheduleOnce([this](float) { game_->startPlaying(false); }, 0.2f, "play");
    } else {
        ui::Widget* banner = find(names::kNext);
        auto afterBanner = [this, banner] {
            if (banner) {
                banner->setVisible(false);
                banner->setPositionX(-720.f);
            }
            game_->buildBoard();
            dropBoard(true);
            scheduleOnce([this](float) { game_->startPlaying(true); }, 0.5f, "play");
        };
        if (banner) {
            setAtlas(names::kNextLevelNum, Cur_Level);
            setAtlas(names::kNextTargetNum, game_->target());
            banner->stopAllActions();
            banner->setVisible(true);
            banner->setPositionX(-720.f);
            float y = banner->getPositionY();
            banner->runAction(Sequence::create(MoveTo::create(0.5f, Vec2{0, y}), DelayTime::create(1.f),
                                               MoveTo::create(0.5f, Vec2{1280.f, y}), CallFunc::create(afterBanner),
                                               nullptr));
        } else {
            afterBanner();
        }
        if (SettingsStore::getInstance().getIntegerForKey("BuyItemCount", 0) == 0) luckyPulse(true);
    }
    if (r.alreadyPassed) showPassMark(false);
    refreshItemButtons();
}

void PlayScene::showLevelInfo() {
    setAtlas(names::kLevelNum, Cur_Level);
    setAtlas(names::kTargetNum, game_->target());
    if (ui::Widget* target = find(names::kTargetNum)) {
        target->stopAllActions();
        target->setOpacity(255);
        target->runAction(Repeat::create(Sequence::create(DelayTime::create(0.1f), FadeOut::create(0.1f),
                                                          DelayTime::create(0.1f), FadeIn::create(0.1f), nullptr),
                                         4));
    }
}

void PlayScene::luckyPulse(bool on) {
    ui::Widget* lucky = find(names::kLucky);
    if (!lucky) return;
    lucky->stopActionByTag(kLuckyPulseTag);
    lucky->setScale(1.f);
    if (!on) return;
    Action* pulse = Sequence::create(
        DelayTime::create(0.5f),
        Repeat::create(Sequence::create(ScaleTo::create(0.5f, 1.2f), ScaleTo::create(0.5f, 1.f), nullptr), 10),
        nullptr);
    pulse->setTag(kLuckyPulseTag);
    lucky->runAction(pulse);
}

// ---- stars ----

Vec2 PlayScene::cellPoint(int cell) const {
    int c = StarBoard::columnOf(cell), r = StarBoard::rowOf(cell);
    return Vec2{36.f + kCell * float(c), boardBottom_ + 36.f + kCell * float(r)};
}

Vec2 PlayScene::cellWorldPoint(int cell) const { return boardLayer_->convertToWorldSpace(cellPoint(cell)); }

StarSprite* PlayScene::makeStar(int cell, int colour, bool fromAbove) {
    StarSprite* star = StarSprite::create(colour, kStarSize);
    if (!star) return nullptr;
    star->setName(play_scene_names::kStar);
    star->setMyCol(StarBoard::columnOf(cell));
    star->setMyRow(StarBoard::rowOf(cell));
    Vec2 at = cellPoint(cell);
    boardLayer_->addChild(star, 1);
    if (fromAbove) {
        star->setPosition(Vec2{at.x, 1300.f});
        Action* move = MoveTo::create(0.36f, at);
        move->setTag(kMoveTag);
        star->runAction(move);
    } else {
        star->setPosition(at);
    }
    stars_[cell] = star;
    return star;
}

void PlayScene::dropBoard(bool fromAbove) {
    const StarBoard& b = game_->board();
    for (int cell = 0; cell < StarBoard::kCells; ++cell)
        if (b.hasStar(cell)) makeStar(cell, b.at(cell), fromAbove);
}

void PlayScene::clearStars() {
    for (StarSprite*& s : stars_) {
        if (s) s->removeFromParent();
        s = nullptr;
    }
}

int PlayScene::starAt(const Vec2& p) const {
    for (int cell = 0; cell < StarBoard::kCells; ++cell) {
        const StarSprite* s = stars_[cell];
        if (!s) continue;
        Vec2 at = s->getPosition();
        if (std::abs(p.x - at.x) <= kCell / 2 && std::abs(p.y - at.y) <= kCell / 2) return cell;
    }
    return -1;
}

bool PlayScene::onTouchBegan(Touch* touch) {
    if (guide_) return false;
    Vec2 p = touch->getLocation() - boardLayer_->getPosition();
    if (game_->isPicking()) {
        int cell = starAt(p);
        if (game_->pickingItem() == StarGame::kMagicColor) {
            int before = game_->pickedCell();
            if (cell >= 0 && game_->pickStar(cell)) {
                if (before >= 0 && stars_[before])
                    stars_[before]->runAction(ScaleTo::create(0.1f, stars_[before]->getMyScale()));
                stars_[cell]->runAction(ScaleTo::create(0.1f, stars_[cell]->getMyScale() * 1.2f));
                showColourPanel(true);
            }
            return true;
        }
        StarGame::ItemStatus s = game_->applyHammer(cell);
        if (s == StarGame::ItemStatus::Missed) return true;
        showOverlay(false);
        reportItem(s, StarGame::kBreak);
        if (s == StarGame::ItemStatus::Done) {
            showTip(scoreTipText(1, StarGame::kHammerPoints));
            playEffect("sounds/destroy.mp3");
            animateRemoval(true);
        }
        return true;
    }
    if (game_->state() != StarGame::kPlaying || !game_->inputEnabled()) return false;
    int cell = starAt(p);
    if (cell < 0) return false;
    handleTap(cell);
    return true;
}

void PlayScene::handleTap(int cell) {
    StarGame::TapResult r = game_->tap(cell);
    if (!r.accepted) return;
    showPraise(r.groupSize);
    if (!r.removed) return;
    showTip(scoreTipText(r.groupSize, game_->lastRemoval().points));
    animateRemoval(false);
}

void PlayScene::floatPoints(int cell, int points, const Color3B& colour, float delay) {
    Label* label = Label::createWithSystemFont(PUB_strformat("%d", points), "Arial", 34);
    if (!label) return;
    label->setColor(colour);
    Vec2 from = boardLayer_->convertToWorldSpace(cellPoint(cell));
    label->setPosition(from);
    label->setVisible(false);
    addChild(label, 40);
    Vec2 to{boardX_ + 360.f, visibleOrigin().y + (visibleSize().height - 1280.f) / 2 + 1032.f};
    label->runAction(Sequence::create(
        DelayTime::create(delay), Show::create(), MoveBy::create(0.3f, Vec2{0, 40.f}), MoveTo::create(0.5f, to),
        CallFunc::create([this, points] { setShownScore(std::min(game_->total(), shownScore_ + points)); }),
        RemoveSelf::create(), nullptr));
}

void PlayScene::animateRemoval(bool hammer) {
    const StarGame::Removal& rem = game_->lastRemoval();
    int n = rem.cells.size;
    for (int i = 0; i < n; ++i) {
        int cell = rem.cells[i];
        StarSprite* s = stars_[cell];
        stars_[cell] = nullptr;
        float delay = 0.1f * float(i);
        int points = hammer ? StarGame::kHammerPoints : star_rules::starPoints(i);
        const StarSprite::ColourInfo& info = StarSprite::colourInfo(rem.colours[cell]);
        floatPoints(cell, points, info.rgb, delay);
        if (!s) continue;
        Vec2 at = s->getPosition();
        std::string particles = info.particles;
        s->runAction(ScaleTo::create(0.1f, s->getMyScale() * 1.08f));
        s->runAction(Sequence::create(DelayTime::create(delay), CallFunc::create([this, at, particles] {
                                          if (ParticleSystem* p = ParticleSystemQuad::create(particles)) {
                                              p->setPosition(at);
                                              p->setAutoRemoveOnFinish(true);
                                              boardLayer_->addChild(p, 100);
                                              p->runAction(Sequence::create(DelayTime::create(0.4f),
                                                                            RemoveSelf::create(), nullptr));
                                          }
                                      }),
                                      RemoveSelf::create(), nullptr));
    }
    if (!hammer) playEffect("sounds/broken.mp3");
    scheduleOnce([this](float) { animateFall(); }, 0.1f * float(std::max(0, n - 1)) + 0.2f, "fall");
}

void PlayScene::animateFall() {
    for (const StarMove& m : game_->lastRemoval().fall) {
        StarSprite* s = stars_[m.from];
        stars_[m.from] = nullptr;
        stars_[m.to] = s;
        if (!s) continue;
        s->setMyRow(StarBoard::rowOf(m.to));
        s->stopActionByTag(kMoveTag);
        Action* move =
            Sequence::create(MoveBy::create(0.1f, Vec2{0, 30.f}), MoveTo::create(0.1f, cellPoint(m.to)), nullptr);
        move->setTag(kMoveTag);
        s->runAction(move);
    }
    scheduleOnce([this](float) { animateClose(); }, 0.21f, "close");
}

void PlayScene::animateClose() {
    for (const StarMove& m : game_->lastRemoval().close) {
        StarSprite* s = stars_[m.from];
        stars_[m.from] = nullptr;
        stars_[m.to] = s;
        if (!s) continue;
        s->setMyCol(StarBoard::columnOf(m.to));
        s->stopActionByTag(kMoveTag);
        Action* move = MoveTo::create(0.05f, cellPoint(m.to));
        move->setTag(kMoveTag);
        s->runAction(move);
    }
    afterMoves();
}

void PlayScene::afterMoves() {
    bool moves = game_->afterRemoval();
    if (game_->takePassedNow()) showPassMark(true);
    if (!moves && game_->state() == StarGame::kNoMove) levelEnd();
}

std::string PlayScene::scoreTipText(int stars, int points) {
    return stars == 1 ? PUB_strformat(Ln_ScoreTipOneStr, points) : PUB_strformat(Ln_ScoreTipStr, stars, points);
}

std::string PlayScene::surplusText(int left, int bonus) {
    if (bonus <= 0) return left == 1 ? std::string(Ln_SurplusOneNoReward) : PUB_strformat(Ln_SurplusNoReward, left);
    return left == 1 ? PUB_strformat(Ln_SurplusOne, bonus) : PUB_strformat(Ln_Surplus, left, bonus);
}

void PlayScene::levelEnd() {
    StarGame::LevelEnd e = game_->levelEnd();
    showTip(surplusText(e.left, e.bonus));
    float last = 0.f;
    for (int cell : e.cells) {
        StarSprite* s = stars_[cell];
        stars_[cell] = nullptr;
        if (!s) continue;
        float delay = 2.0f + 0.1f * float(StarBoard::rowOf(cell) - StarBoard::columnOf(cell));
        last = std::max(last, delay);
        Vec2 at = s->getPosition();
        s->runAction(Sequence::create(DelayTime::create(delay), CallFunc::create([this, at] {
                                          if (ParticleSystem* p =
                                                  ParticleSystemQuad::create("particles/spark2.plist")) {
                                              p->setPosition(at);
                                              p->setAutoRemoveOnFinish(true);
                                              boardLayer_->addChild(p, 100);
                                          }
                                      }),
                                      RemoveSelf::create(), nullptr));
    }
    if (e.bonus > 0) {
        Label* reward = Label::createWithSystemFont(PUB_strformat(Ln_Reward, e.bonus), "Arial", 40);
        if (reward) {
            reward->setColor(Color3B{24, 93, 8});
            reward->setPosition(Vec2{boardX_ + 360.f, visibleOrigin().y + 640.f});
            addChild(reward, 40);
            Vec2 to{boardX_ + 360.f, visibleOrigin().y + (visibleSize().height - 1280.f) / 2 + 1032.f};
            reward->runAction(Sequence::create(DelayTime::create(last), MoveTo::create(0.8f, to),
                                               CallFunc::create([this] {
                                                   setShownScore(game_->total());
                                                   if (game_->takePassedNow()) showPassMark(true);
                                               }),
                                               RemoveSelf::create(), nullptr));
        }
        scheduleOnce([this](float) { judge(); }, last + 1.f, "judge");
    } else {
        scheduleOnce([this](float) { judge(); }, float(e.left) * 0.1f + 1.f, "judge");
    }
}

void PlayScene::judge() {
    setShownScore(game_->total());
    switch (game_->judge()) {
        case StarGame::Verdict::NextLevel:
            playEffect("sounds/win.wav");
            initGame();
            break;
        case StarGame::Verdict::OfferRevive:
            if (CPopAlive* alive =
                    CPopAlive::create(game_->revivePrice(), [this](Node* n, int code) { playGameCallBack(n, code); }))
                addChild(alive, CasualPopup::kDepth);
            else gameOver();
            break;
        case StarGame::Verdict::GameOver: gameOver(); break;
    }
}

void PlayScene::gameOver() {
    playEffect("sounds/gameover.mp3");
    Stat_GameOverTimes(CurGameSet.titleEn);
    _best_value best{};
    best.category = CurGameSet.gameId;
    best.hurdle = 0;
    best.value = game_->best();
    std::strncpy(best.tabName, "rank", sizeof best.tabName - 1);
    best.order = '1';
    CGameBaseInfo::SendCmdForSetBestValue(&best, 1);
    CGameBaseInfo::SendCmdForGetScoreRank(CurGameSet.gameId, 0, game_->total(), '1', "rank");
    StarGame::GameOverInfo info = game_->gameOver();
    clearStars();
    if (CFreeOver* over =
            CFreeOver::create(info.total, info.reward, [this](Node* n, int code) { playGameCallBack(n, code); }))
        addChild(over, CasualPopup::kDepth);
}

void PlayScene::resetGame() {
    game_->resetGame();
    clearStars();
    shownGold_ = -1;
    initGame();
}

void PlayScene::playGameCallBack(Node*, int code) {
    switch (code) {
        case 0:
            if (game_->resume()) levelEnd();
            break;
        case 1: resetGame(); break;
        case 101:
            doRetryLevel();
            Stat_GameItemUseTimes("PopLiveAgain");
            break;
        case 102: gameOver(); break;
        case 103: FreeRetry(); break;
        default: break;
    }
}

void PlayScene::doRetryLevel() {
    StarGame::ItemStatus s = game_->reviveWithGold();
    if (s != StarGame::ItemStatus::Done) {
        kestrin::common::showToast(Ln_NoGold);
        UserHelper::showGoldGet();
        gameOver();
        return;
    }
    kestrin::common::onEvent("buy_gameitem", "retry");
    clearStars();
    judge();
}

void PlayScene::FreeRetry() {
    kestrin::common::onEvent("buy_gameitem", "free_alive");
    game_->freeRevive();
    clearStars();
    judge();
}

// ---- display ----

void PlayScene::setShownScore(int score) {
    shownScore_ = score;
    setAtlas(names::kCurrentNum, score);
}

void PlayScene::showTip(const std::string& text) {
    ui::Widget* image = find(names::kDestroyImage);
    auto* label = dynamic_cast<ui::Text*>(find(names::kDestroyText));
    if (!label) return;
    label->setString(text);
    for (ui::Widget* w : {image, static_cast<ui::Widget*>(label)}) {
        if (!w) continue;
        w->stopActionByTag(kTipTag);
        w->setVisible(true);
        Action* hide = Sequence::create(DelayTime::create(2.f), Hide::create(), nullptr);
        hide->setTag(kTipTag);
        w->runAction(hide);
    }
}

void PlayScene::showPraise(int n) {
    const char* picture = star_rules::praisePicture(n);
    if (!picture) return;
    Vec2 centre = visibleOrigin() + Vec2{visibleSize().width / 2, visibleSize().height / 2};
    if (Sprite* praise = Sprite::create(picture)) {
        praise->setName(play_scene_names::kPraise);
        praise->setPosition(centre);
        praise->setOpacity(0);
        addChild(praise, kPraiseDepth);
        praise->runAction(Sequence::create(
            Spawn::create(FadeIn::create(0.3f), MoveBy::create(1.f, Vec2{10.f, 40.f}), nullptr), DelayTime::create(1.f),
            Spawn::create(MoveBy::create(1.f, Vec2{0, 20.f}), ScaleTo::create(1.f, 0.8f), FadeOut::create(1.f),
                          nullptr),
            Hide::create(), RemoveSelf::create(), nullptr));
    }
    if (Sprite* flower = Sprite::create("animation/flower/1.png")) {
        flower->setPosition(centre);
        addChild(flower, kFlowerDepth);
        std::vector<FiniteTimeAction*> frames;
        for (int i = 1; i <= 8; ++i) {
            std::string frame = PUB_strformat("animation/flower/%d.png", i);
            frames.push_back(CallFunc::create([flower, frame] { flower->setTexture(frame); }));
            frames.push_back(DelayTime::create(0.2f));
        }
        frames.push_back(RemoveSelf::create());
        flower->runAction(Sequence::create(frames));
    }
    playEffect("sounds/tip.wav");
}

void PlayScene::showPassMark(bool animate) {
    if (!passMark_) return;
    Vec2 vo = visibleOrigin() + Vec2{boardX_ - visibleOrigin().x, (visibleSize().height - 1280.f) / 2};
    passMark_->stopAllActions();
    passMark_->setVisible(true);
    if (!animate) {
        passMark_->setPosition(vo + Vec2{600.f, 1000.f});
        return;
    }
    passMark_->setPosition(vo + Vec2{360.f, 800.f});
    passMark_->runAction(
        Sequence::create(DelayTime::create(0.1f), MoveTo::create(0.8f, vo + Vec2{600.f, 1000.f}), nullptr));
    playEffect("sounds/stageclear.mp3");
}

void PlayScene::refreshItemButtons() {
    for (const ItemButton& b : kItemButtons) {
        ui::Widget* w = find(b.name);
        if (!w) continue;
        bool on = game_->itemButtonEnabled(b.item);
        w->setEnabled(on);
        w->setOpacity(on ? 255 : 120);
    }
}

void PlayScene::changeColourAnimated(int cell, int colour, float delay) {
    StarSprite* s = stars_[cell];
    if (!s) return;
    float base = s->getMyScale();
    s->runAction(Sequence::create(DelayTime::create(delay), ScaleTo::create(0.1f, 0.f),
                                  CallFunc::create([s, colour] { s->applyColour(colour); }), DelayTime::create(0.1f),
                                  ScaleTo::create(0.1f, base), nullptr));
}

void PlayScene::playEffect(const char* file) {
    if (Is_OpenSound) Audio::getInstance().playEffect(file);
}

void PlayScene::toggleSound() {
    Is_OpenSound = !Is_OpenSound;
    if (auto* sound = dynamic_cast<ui::Button*>(find(names::kSound))) {
        const char* pic = Is_OpenSound ? "common/ico_audio_on.png" : "common/ico_audio_off.png";
        sound->loadTextures(pic, pic, pic);
    }
    TetrisConfig::instance()->setSoundState(Is_OpenSound ? 1 : 0);
    if (Is_OpenSound) Audio::getInstance().playBackgroundMusic(kMusic, true);
    else Audio::getInstance().stopBackgroundMusic();
}

// ---- the item overlay and the colour panel ----

void PlayScene::showOverlay(bool on) {
    if (overlay_) {
        overlay_->removeFromParent();
        overlay_ = nullptr;
    }
    if (!on) return;
    overlay_ = Node::create();
    overlay_->setName(play_scene_names::kOverlay);
    Vec2 vo = visibleOrigin();
    Size vs = visibleSize();
    Rect board{boardX_, vo.y + boardBottom_, 720.f, kCell * StarBoard::kRows};
    auto band = [this](float x, float y, float w, float h) {
        if (w <= 0 || h <= 0) return;
        LayerColor* c = LayerColor::create(Color4B{0, 0, 0, 150}, w, h);
        c->setPosition(Vec2{x, y});
        overlay_->addChild(c);
    };
    band(vo.x, board.getMaxY(), vs.width, vo.y + vs.height - board.getMaxY());
    band(vo.x, vo.y, vs.width, board.getMinY() - vo.y);
    band(vo.x, board.getMinY(), board.getMinX() - vo.x, board.size.height);
    band(board.getMaxX(), board.getMinY(), vo.x + vs.width - board.getMaxX(), board.size.height);
    auto* swallow = EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [board](Touch* t, Event*) { return !board.containsPoint(t->getLocation()); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, overlay_);
    addChild(overlay_, kOverlayDepth);
}

void PlayScene::showColourPanel(bool on) {
    if (!colourPanel_) return;
    colourPanel_->setVisible(on);
    if (!on) return;
    if (auto* tip = dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByName(colourPanel_, names::kColourTip)))
        tip->setString(Ln_ChangeColor);
    int own = game_->pickedCell() >= 0 ? game_->board().at(game_->pickedCell()) : -1;
    for (int tag = 0; tag < StarBoard::kColours; ++tag) {
        ui::Widget* b = ui::Helper::seekWidgetByTag(colourPanel_, tag);
        if (!b) continue;
        bool usable = tag != own;
        b->setEnabled(usable);
        b->setOpacity(usable ? 255 : 100);
    }
}

// ---- items ----

void PlayScene::gameItemCallback(const std::string& button) {
    luckyPulse(false);
    auto& store = SettingsStore::getInstance();
    store.setIntegerForKey("BuyItemCount", store.getIntegerForKey("BuyItemCount", 0) + 1);
    store.flush();
    if (button == names::kAddGold) {
        UserHelper::showGoldGet();
        return;
    }
    for (const ItemButton& b : kItemButtons) {
        if (button != b.name) continue;
        if (itemUI_)
            itemUI_->showGameItem(StarGame::itemRow(b.item), PUB_strformat(Ln_ItemPrice, game_->itemPrice(b.item)),
                                  b.confirm);
        return;
    }
}

void PlayScene::reportItem(StarGame::ItemStatus status, StarGame::Item item) {
    using S = StarGame::ItemStatus;
    switch (status) {
        case S::Done:
            kestrin::common::onEvent("buy_gameitem", StarGame::itemRow(item).id);
            refreshItemButtons();
            break;
        case S::StartUse: kestrin::common::showToast(Ln_StartUse); break;
        case S::CantUseLucky: kestrin::common::showToast(Ln_CantUseLucky); break;
        case S::CantUseOnStart: kestrin::common::showToast(Ln_CantUseOnStart); break;
        case S::CantUseRepeat: kestrin::common::showToast(Ln_CantUseRepeat); break;
        case S::BeyondTimes: kestrin::common::showToast(Ln_BeyondTimes); break;
        case S::NoGold:
            kestrin::common::showToast(Ln_NoGold);
            UserHelper::showGoldGet();
            break;
        case S::NotNow:
        case S::Missed: break;
    }
}

void PlayScene::doLucky() {
    StarGame::ItemStatus s = game_->useLucky();
    reportItem(s, StarGame::kLucky);
    if (s != StarGame::ItemStatus::Done) return;
    int colour = game_->luckyColour();
    for (int cell : game_->lastChanges()) changeColourAnimated(cell, colour);
    const StarSprite::ColourInfo& info = StarSprite::colourInfo(colour);
    kestrin::common::showToast(
        PUB_strformat(Ln_UseLucky, host::getCurrentLanguageEx() == 1 ? info.nameZh : info.nameEn));
    scheduleOnce(
        [this](float) {
            if (!game_->finishLucky()) levelEnd();
        },
        0.5f, "lucky");
}

void PlayScene::doMagicColor() {
    StarGame::ItemStatus s = game_->beginPick(StarGame::kMagicColor);
    if (s != StarGame::ItemStatus::Done) {
        reportItem(s, StarGame::kMagicColor);
        return;
    }
    showOverlay(true);
}

void PlayScene::colorChangeCallback(int tag) {
    if (tag >= TotalStarColor || !game_->isPicking()) return;
    int cell = game_->pickedCell();
    StarGame::ItemStatus s = game_->applyColour(tag);
    if (s == StarGame::ItemStatus::NotNow) return;
    reportItem(s, StarGame::kMagicColor);
    showColourPanel(false);
    showOverlay(false);
    if (s != StarGame::ItemStatus::Done) {
        if (cell >= 0 && stars_[cell]) stars_[cell]->runAction(ScaleTo::create(0.1f, stars_[cell]->getMyScale()));
        return;
    }
    changeColourAnimated(cell, tag);
    if (game_->state() == StarGame::kNoMove) levelEnd();
}

void PlayScene::doBreak() {
    StarGame::ItemStatus s = game_->beginPick(StarGame::kBreak);
    if (s != StarGame::ItemStatus::Done) {
        reportItem(s, StarGame::kBreak);
        return;
    }
    showOverlay(true);
}

void PlayScene::doRefresh() {
    StarBoard before = game_->board();
    StarGame::ItemStatus s = game_->useRefresh();
    reportItem(s, StarGame::kRefresh);
    if (s != StarGame::ItemStatus::Done) return;
    const StarBoard& after = game_->board();
    for (int cell = 0; cell < StarBoard::kCells; ++cell)
        if (after.hasStar(cell) && after.at(cell) != before.at(cell)) changeColourAnimated(cell, after.at(cell));
}

void PlayScene::doUndo() {
    StarGame::ItemStatus s = game_->useUndo();
    reportItem(s, StarGame::kUndo);
    if (s != StarGame::ItemStatus::Done) return;
    clearStars();
    dropBoard(false);
    setShownScore(game_->total());
}

// ---- pause, guide, home ----

void PlayScene::openPause() {
    if (game_->state() != StarGame::kPlaying) return;
    game_->pause();
    if (CFreePause* pause = CFreePause::create(this, [this](Node* n, int code) { playGameCallBack(n, code); }))
        addChild(pause, CasualPopup::kDepth);
}

void PlayScene::openGuide() {
    if (guide_) return;
    guide_ = CGuideUI::create(
        "guide_clean",
        [this](CGuideUI* g) {
            KestrinAd::showBanner(1);
            g->removeFromParentLater();
            guide_ = nullptr;
        },
        "", "jpg");
    if (guide_) addChild(guide_, kGuideDepth);
}

void PlayScene::goHome() {
    StarGame::State s = game_->state();
    if (s == StarGame::kPlaying || s == StarGame::kPaused || s == StarGame::kOver) casual::goHall();
}

void PlayScene::onKeyReleased(int keyCode) {
    if (!qe::isBackKey(keyCode)) return;
    // The top-most open popup answers first: the item dialog cancels, the pause panel resumes,
    // the revive offer declines, the guide closes, the game-over panel leads to the hall.
    if (casual::answerBackOnTop(this)) return;
    StarGame::State s = game_->state();
    if (s == StarGame::kPaused || s == StarGame::kOver) goHome();
    else if (s == StarGame::kPlaying) openPause();
}
