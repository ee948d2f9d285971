#include "games/blocks/FreeScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "economy/CommentReward.h"
#include "economy/MyUserHelper.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Director.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/TextureCache.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "games/blocks/CFreePropPopup.h"
#include "games/blocks/FloatingPoints.h"
#include "games/blocks/FreeSceneTags.h"
#include "games/blocks/FreeTexts.h"
#include "games/blocks/PropConfig.h"
#include "games/common/CFreeOver.h"
#include "games/common/CFreePause.h"
#include "games/common/CPopAlive.h"
#include "games/common/CasualNav.h"
#include "games/common/CasualPopup.h"
#include "games/falling/TetrisConfig.h"
#include "games/hall/logic/GameSet.h"
#include "host/Kestrin.h"
#include "host/Language.h"
#include "host/Stat.h"
#include "net/GameBaseInfo.h"
#include "persistence/CFileRD.h"

using namespace qe;
namespace tags = free_scene_tags;

namespace {

constexpr int kPitch = FreeBoard::kPitch;
constexpr int kDepthPopup = 100;
constexpr int kDepthMask = 500;
constexpr int kDepthHand = 600;
constexpr const char* kMusic = "sound/m_game_bg.mp3";
constexpr const char* kMoveSound = "sound/s_move.wav";
constexpr const char* kCleanSound = "sound/s_clean_11.mp3";
constexpr const char* kOverSound = "sound/s_gameover.wav";

std::string cellPicture(int colour) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%d.png", "cell/", colour);
    return name;
}

// A picture swapped through `frames` every `delay` seconds on `sprite`, optionally removed after.
void flipFrames(Sprite* sprite, const std::vector<std::string>& frames, float delay, bool removeAfter) {
    std::vector<FiniteTimeAction*> steps;
    for (const std::string& f : frames) {
        steps.push_back(CallFunc::create([sprite, f] { sprite->setTexture(f); }));
        steps.push_back(DelayTime::create(delay));
    }
    if (removeAfter) steps.push_back(RemoveSelf::create());
    sprite->runAction(Sequence::create(steps));
}

// A dark veil over the screen with clear windows (design rectangles): the screen is cut into
// a grid along every window edge and each grid cell outside all windows is darkened.
Node* makeVeil(const Size& visible, const std::vector<Rect>& windows, uint8_t opacity) {
    std::vector<float> xs{0, visible.width}, ys{0, visible.height};
    for (const Rect& r : windows) {
        xs.insert(xs.end(), {r.origin.x, r.origin.x + r.size.width});
        ys.insert(ys.end(), {r.origin.y, r.origin.y + r.size.height});
    }
    for (auto* v : {&xs, &ys}) {
        // Whole units, so neighbouring rectangles meet without a seam.
        for (float& e : *v) e = std::round(e);
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    DrawNode* veil = DrawNode::create();
    const Color4F dark{0, 0, 0, float(opacity) / 255.f};
    for (size_t i = 0; i + 1 < xs.size(); ++i)
        for (size_t j = 0; j + 1 < ys.size(); ++j) {
            const Vec2 mid{(xs[i] + xs[i + 1]) / 2, (ys[j] + ys[j + 1]) / 2};
            const bool clear = std::any_of(windows.begin(), windows.end(), [&](const Rect& r) {
                return mid.x > r.origin.x && mid.x < r.origin.x + r.size.width && mid.y > r.origin.y &&
                       mid.y < r.origin.y + r.size.height;
            });
            if (!clear) veil->drawSolidRect(Vec2{xs[i], ys[j]}, Vec2{xs[i + 1], ys[j + 1]}, dark);
        }
    return veil;
}

// The mode row's shape list as the rules take it.
std::vector<ShapeWeight> shapeList(const GameSet& set) {
    std::vector<ShapeWeight> list;
    for (const GameSetShape& p : set.shapes) list.push_back({p.shapeId, p.weight});
    return list;
}

}  // namespace

Scene* FreeScene::createScene() {
    Scene* scene = Scene::create();
    scene->setTag(tags::kLayerTag);
    if (FreeScene* layer = FreeScene::create()) scene->addChild(layer, 0, tags::kLayerTag);
    return scene;
}

FreeScene* FreeScene::create() {
    auto* layer = new FreeScene();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

FreeScene::~FreeScene() = default;

bool FreeScene::init() {
    if (!Layer::init()) return false;
    setTag(tags::kLayerTag);
    const GameSet& set = CurGameSet;
    titleEn_ = set.titleEn ? set.titleEn : "";
    gameId_ = set.gameId;
    if (set.guideKey) guideKey_ = set.guideKey;
    game_ = std::make_unique<FreeGame>(shapeList(set), [](int n) { return int(lrand48() % n); });

    auto* touch = EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    touch->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    touch->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t, false); };
    touch->onTouchCancelled = [this](Touch* t, Event*) { onTouchEnded(t, true); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
    casual::listenBackKey(this, [this] { screenBack(); });
    keptBest_ = KeptBest::forGame(gameId_);

    guideActive_ = SettingsStore::getInstance().getBoolForKey(guideKey_.c_str(), true);
    soundOn_ = TetrisConfig::instance()->getSoundState() != 0;
    addUses_ = PropConfig::instance()->getAddCell();
    delUses_ = PropConfig::instance()->getDelCell();
    dataFile_ = std::make_unique<CFileRD>("data.json");
    gold_ = ns_common::MyUserHelper::getInstance()->getTotalUserGold();
    if (guideActive_) {
        const std::string text = encodeFreeSave(freeGuideRecord());
        dataFile_->Write(text.data(), int(text.size()), false);
    }
    initUI();
    preloadEffects();
    initData(false);
    schedule([this](float) { refreshGold(); }, 0.1f, "free_gold");
    scheduleUpdate();
    return true;
}

void FreeScene::initUI() {
    Director* director = Director::getInstance();
    const Size vs = director->getVisibleSize();
    setPosition(director->getVisibleOrigin());
    Sprite* bg = Sprite::create("common/ico_scene_bg.jpg");
    if (bg) {
        bg->setAnchorPoint({0, 0});
        bg->setScale(std::max(vs.width / bg->getContentSize().width, vs.height / bg->getContentSize().height));
        addChild(bg, 0);
    }
    buildBoard();
    ui_ = ui::LayoutReader::createFromFile("blocks/FreeScene.json");
    if (ui_) {
        ui_->setPosition(Vec2{vs.width / 2 - 360.f, vs.height - 1280.f});
        addChild(ui_, 20);
        for (int tag : {tags::kSoundButton, tags::kPauseButton, tags::kRefreshButton, tags::kDelCellButton,
                        tags::kAddCellButton, tags::kGoldButton}) {
            ui::Widget* w = ui::Helper::seekWidgetByTag(ui_, tag);
            if (!w) continue;
            w->addTouchEventListener([this, tag](Ref*, ui::Widget::TouchEventType type) {
                if (type == ui::Widget::TouchEventType::ENDED) buttonPressed(tag);
            });
        }
        scoreLabel_ = dynamic_cast<ui::TextAtlas*>(ui::Helper::seekWidgetByTag(ui_, tags::kScoreLabel));
        bestLabel_ = dynamic_cast<ui::TextAtlas*>(ui::Helper::seekWidgetByTag(ui_, tags::kBestLabel));
        // The prop buttons breathe, each from its own random moment.
        for (int tag : {tags::kRefreshButton, tags::kDelCellButton, tags::kAddCellButton}) {
            ui::Widget* w = ui::Helper::seekWidgetByTag(ui_, tag);
            if (!w) continue;
            const float base = w->getScale();
            const float delay = float(1 + lrand48() % 5) / 6.f;
            w->runAction(Sequence::create(DelayTime::create(delay), CallFunc::create([w, base] {
                                              w->runAction(RepeatForever::create(Sequence::create(
                                                  ScaleTo::create(3.f, base * 1.15f), DelayTime::create(0.5f),
                                                  ScaleTo::create(3.f, base), nullptr)));
                                          }),
                                          nullptr));
        }
        if (auto* sound = dynamic_cast<ui::Button*>(ui::Helper::seekWidgetByTag(ui_, tags::kSoundButton)))
            sound->loadTextureNormal(soundOn_ ? "common/ico_audio_on.png" : "common/ico_audio_off.png");
    }
    refreshPropButtons();
    refreshGold();
}

void FreeScene::preloadEffects() {
    // Pictures loaded in the background and sounds decoded now, so the first clear does not wait
    // on the disk mid-animation.
    std::vector<std::string> names{"main/ico_clean_row.png", "main/ico_clean_col.png", "common/number2.png",
                                   "gameover/ico_end.png",   "str/ico_good_str.png",   "str/ico_praise_str.png",
                                   "str/ico_cool_strl.png",  "str/ico_smart_str.png"};
    for (char ch = 'a'; ch <= 'j'; ++ch) names.push_back(std::string("cell/") + ch + ".png");
    for (int i = 1; i <= 15; ++i) names.push_back("cell/flower" + std::to_string(i) + ".png");
    for (int i = 1; i <= 4; ++i) {
        names.push_back("cell/add" + std::to_string(i) + ".png");
        names.push_back("cell/del" + std::to_string(i) + ".png");
    }
    TextureCache* cache = Director::getInstance()->getTextureCache();
    for (const std::string& n : names) cache->addImageAsync(n, [](Texture2D*) {});
    for (const char* n : {kMoveSound, kCleanSound, kOverSound}) Audio::getInstance().preloadEffect(n);
}

void FreeScene::buildBoard() {
    const Size vs = Director::getInstance()->getVisibleSize();
    boardSprite_ = Sprite::create("main/ico_game_bg.png");
    if (!boardSprite_) boardSprite_ = Sprite::create();
    boardSprite_->setName(tags::kBoardName);
    boardSprite_->setAnchorPoint({0, 0});
    boardSize_ = boardSprite_->getContentSize();
    if (boardSize_.width <= 0) boardSize_ = Size{634, 634};
    boardPos_ = Vec2{std::floor((vs.width - boardSize_.width) / 2), 350};
    boardSprite_->setPosition(boardPos_);
    addChild(boardSprite_, 9);
    if (Sprite* cellBg = Sprite::create("main/ico_cell_bg.png")) {
        cellBg->setAnchorPoint({0, 0});
        cellBg->setPosition(boardPos_);
        addChild(cellBg, 8);
    }
    for (int r = 0; r < FreeBoard::kRows; ++r)
        for (int c = 0; c < FreeBoard::kColumns; ++c) {
            Sprite* s = Sprite::create(cellPicture(0));
            if (!s) s = Sprite::create();
            // Centred, so a cell grows and shrinks about its middle.
            s->setAnchorPoint({0.5f, 0.5f});
            s->setPosition(Vec2{float(FreeBoard::kInset + kPitch * c) + kPitch / 2.f,
                                float(FreeBoard::kInset + kPitch * r) + kPitch / 2.f});
            boardSprite_->addChild(s, 1);
            cellSprites_[size_t(r * FreeBoard::kColumns + c)] = s;
        }
}

void FreeScene::refreshCell(int row, int column) {
    Sprite* s = cellSprites_[size_t(row * FreeBoard::kColumns + column)];
    s->setTexture(cellPicture(game_->board.colour(row, column)));
    s->setScale(1.f);
}

void FreeScene::refreshAllCells() {
    for (int r = 0; r < FreeBoard::kRows; ++r)
        for (int c = 0; c < FreeBoard::kColumns; ++c) {
            cellSprites_[size_t(r * FreeBoard::kColumns + c)]->stopAllActions();
            refreshCell(r, c);
        }
}

void FreeScene::onEnter() {
    Layer::onEnter();
    if (guideActive_) startGuideStep();
    kestrin::common::checkComment(kestrin::common::commentReward, 600);
    Stat_GameStartTime();
}

void FreeScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    playMusic();
    KestrinAd::showBanner(1);
}

void FreeScene::onExit() {
    keptBest_.offer(game_->bestScore, true);
    Stat_GameStopTime(titleEn_);
    KestrinAd::hideBanner();
    Audio::getInstance().stopBackgroundMusic();
    Audio::getInstance().stopAllEffects();
    Layer::onExit();
}

void FreeScene::playEffect(const char* file) const {
    if (soundOn_) Audio::getInstance().playEffect(file);
}

void FreeScene::playMusic() {
    Audio& audio = Audio::getInstance();
    if (soundOn_) {
        if (!audio.isBackgroundMusicPlaying()) audio.playBackgroundMusic(kMusic, true);
    } else {
        audio.stopBackgroundMusic();
    }
}

// ---- start, resume, save ----

void FreeScene::initData(bool newGame) {
    busy_ = over_ = false;
    game_->newRecord = false;
    SAVE_DATA_VALUE rec;
    char* buf = nullptr;
    int len = 0;
    const bool read = dataFile_->Read(buf, len);
    std::string why;
    FreeSaveStatus status = FreeSaveStatus::Missing;
    if (read && len > 0) status = decodeFreeSave(std::string_view(buf, size_t(len)), rec, why);
    if (buf) CFileRD::ReleaseBuff(buf);
    if (status == FreeSaveStatus::Damaged)
        QE_LOGW("data.json: saved game unusable (%s), a new game starts, best score %d kept", why.c_str(),
                rec.bestScore);
    if (newGame || !rec.saved) Stat_GameStartTimes(titleEn_);
    removeOffered();
    game_->start(rec, newGame);
    // The best lives in its own key: a damaged save can no longer take it.
    game_->bestScore = std::max(keptBest_.read(rec.bestScore, status == FreeSaveStatus::Ok), game_->score);
    scoreCount_.reset(game_->score);
    bestCount_.reset(game_->bestScore);
    showReadouts();
    refreshAllCells();
    offerAll(true);
    save();
    if (!game_->anyFits()) {
        busy_ = true;
        scheduleEnd([this] { gameover(); }, 3.f);
    }
}

void FreeScene::save() {
    keptBest_.offer(game_->bestScore);
    const std::string text = encodeFreeSave(game_->record());
    dataFile_->Write_v2(text.data(), int(text.size()), false);
}

void FreeScene::saveOver() {
    keptBest_.offer(game_->bestScore, true);
    const std::string text = encodeFreeSave(game_->overRecord());
    dataFile_->Write(text.data(), int(text.size()), false);
}

void FreeScene::resetGame() {
    addUses_ = delUses_ = 0;
    PropConfig::instance()->setAddCell(0);
    PropConfig::instance()->setDelCell(0);
    refreshPropButtons();
    revived_ = false;
    held_ = -1;
    unschedule("free_end");
    removeChildByName(tags::kEndMarkName);
    initData(true);
    playMusic();
}

// ---- the offer ----

Vec2 FreeScene::computeHome(const Shapes& s, int k) const {
    const float vw = Director::getInstance()->getVisibleSize().width;
    const float w = float(s.width(kPitch)), h = float(s.height(kPitch));
    float x = vw / 2 - 340 + 340.f * float(k - 1) - float(k - 1) * w / 2 + float(k - 2) * (w / 5) * kOfferScale +
              std::trunc(float((2 - k) * (4 - s.maxColumn)) * kPitch / 2.f);
    const float o = float(KestrinAd::getAdBannerOffset("tetris_free"));
    float y = o + 170 - h * 0.5f * kOfferScale;
    if (h <= 126) y += kPitch * kOfferScale;
    return {x, y};
}

Vec2 FreeScene::slotHome(int slot) const {
    if (slot < 1 || slot > 3) return {};
    return slots_[size_t(slot - 1)].home;
}

void FreeScene::offerSlot(int k, bool slideIn) {
    Slot& slot = slots_[size_t(k - 1)];
    if (slot.panel) {
        slot.panel->removeFromParent();
        slot.panel = nullptr;
    }
    const Shapes* s = game_->offered(k);
    if (!s) return;
    Node* panel = Node::create();
    panel->setName(tags::kSlotName[k - 1]);
    panel->setContentSize(Size{float(s->width(kPitch)), float(s->height(kPitch))});
    for (const ShapeCell& c : s->cells()) {
        Sprite* tile = Sprite::create(cellPicture(s->colour));
        if (!tile) continue;
        tile->setAnchorPoint({0, 0});
        tile->setPosition(Vec2{float(kPitch * c.column), float(kPitch * c.row)});
        panel->addChild(tile);
    }
    panel->setScale(kOfferScale);
    slot.home = computeHome(*s, k);
    addChild(panel, 30);
    slot.panel = panel;
    if (slideIn) {
        busy_ = true;
        panel->setPosition(Vec2{Director::getInstance()->getVisibleSize().width, slot.home.y});
        panel->runAction(
            Sequence::create(MoveTo::create(0.25f, slot.home), CallFunc::create([this] { busy_ = false; }), nullptr));
    } else {
        panel->setPosition(slot.home);
    }
}

void FreeScene::offerAll(bool slideIn) {
    for (int k = 1; k <= 3; ++k) offerSlot(k, slideIn);
}

void FreeScene::removeOffered() {
    for (Slot& s : slots_)
        if (s.panel) {
            s.panel->removeFromParent();
            s.panel = nullptr;
        }
}

// ---- picking, dragging, dropping ----

bool FreeScene::onTouchBegan(Touch* touch) {
    const Vec2 p = convertToNodeSpace(touch->getLocation());
    if (propMode_ != 0) {
        propTouch(p);
        return true;
    }
    if (busy_ || over_ || guideWaiting_ || held_ > 0) return true;
    const float vw = Director::getInstance()->getVisibleSize().width;
    for (int k = 1; k <= 3; ++k) {
        const float left = vw / 2 - 360 + 240.f * float(k - 1);
        Slot& slot = slots_[size_t(k - 1)];
        const Shapes* s = game_->offered(k);
        if (!s || !slot.panel || p.x < left || p.x >= left + 240) continue;
        const float py = slot.panel->getPositionY();
        if (p.y < py || p.y > py + 315) continue;
        if (guideActive_) {
            if (k != guideStep_ + 1) return true;
            if (guideHand_) guideHand_->runAction(FadeOut::create(0.4f));
        }
        held_ = k;
        busy_ = true;
        heldOffset_ = p.x - slot.home.x;
        const float h = float(s->height(kPitch));
        heldLift_ = h > 126 ? std::trunc(h * kOfferScale * 0.5f) : std::trunc(126 * kOfferScale);
        slot.panel->stopAllActions();
        slot.panel->setPosition(Vec2{slot.home.x, slot.home.y + heldLift_});
        slot.panel->setScale(kDragScale);
        slot.panel->setLocalZOrder(kDepthMask + 10);  // above the guide's veil
        onTouchMoved(touch);
        return true;
    }
    return true;
}

void FreeScene::onTouchMoved(Touch* touch) {
    if (held_ < 1 || propMode_ != 0) return;
    Node* panel = slots_[size_t(held_ - 1)].panel;
    const Vec2 p = convertToNodeSpace(touch->getLocation());
    const Size ps = panel->getContentSize();
    float x = p.x - heldOffset_, y = std::trunc(p.y + heldLift_);
    x = std::clamp(x, boardPos_.x, std::max(boardPos_.x, boardPos_.x + boardSize_.width - ps.width));
    y = std::clamp(y, 0.f, std::max(0.f, boardPos_.y + boardSize_.height - ps.height));
    panel->setPosition(Vec2{x, y});
}

void FreeScene::onTouchEnded(Touch* touch, bool cancelled) {
    if (held_ < 1 || propMode_ != 0 || guideWaiting_) return;
    if (cancelled) {
        returnHeld();
        return;
    }
    onTouchMoved(touch);
    dropHeld();
}

void FreeScene::returnHeld() {
    if (held_ < 1) return;
    Slot& slot = slots_[size_t(held_ - 1)];
    held_ = -1;
    if (slot.panel) {
        slot.panel->setLocalZOrder(30);
        slot.panel->runAction(MoveTo::create(0.1f, slot.home));
        slot.panel->runAction(ScaleTo::create(0.1f, kOfferScale));
    }
    if (guideActive_ && guideHand_) guideHand_->runAction(FadeIn::create(0.4f));
    busy_ = false;
}

void FreeScene::dropHeld() {
    const int k = held_;
    Slot& slot = slots_[size_t(k - 1)];
    const Shapes* s = game_->offered(k);
    BoardCell origin;
    if (!s || !FreeBoard::landing(*s, int(slot.panel->getPositionX()), int(slot.panel->getPositionY()),
                                  int(boardPos_.x), int(boardPos_.y), origin)) {
        returnHeld();
        return;
    }
    if (guideActive_) {
        const BoardCell target = freeGuideTarget(guideStep_);
        if (origin.row != target.row || origin.column != target.column) {
            returnHeld();
            return;
        }
    }
    const Shapes placed = *s;
    const auto before = game_->board.cells;
    const PlaceResult res = game_->drop(k, origin);
    if (!res.placed) {
        returnHeld();
        return;
    }
    held_ = -1;
    slot.panel->removeFromParent();
    slot.panel = nullptr;
    // The placed cells as they were before the clearing, so the clear can sweep them away.
    auto shown = before;
    for (const ShapeCell& c : placed.cells())
        shown[size_t((origin.row + c.row) * FreeBoard::kColumns + origin.column + c.column)] = int8_t(placed.colour);
    animatePlacement(placed, origin, res);
    animateClear(res.lines, shown);
    if (res.lines.count() >= 2) showPraise(res.lines.count());
    playEffect(kMoveSound);
    if (res.points > 0) {
        showFloatingPoints(boardSprite_, res.points,
                           Vec2{float(kPitch * (origin.column + placed.cell(0).column + 1)),
                                float(kPitch * (origin.row + placed.cell(0).row + 1))},
                           50);
    }
    busy_ = false;
    if (res.refilled) offerAll(true);
    afterMove(res);
}

void FreeScene::animatePlacement(const Shapes& s, BoardCell origin, const PlaceResult&) {
    std::vector<std::string> sparkle;
    for (char ch = 'a'; ch <= 'j'; ++ch) {
        char name[16];
        std::snprintf(name, sizeof name, "%s%c.png", "cell/", ch);
        sparkle.push_back(name);
    }
    for (const ShapeCell& c : s.cells()) {
        const int r = origin.row + c.row, col = origin.column + c.column;
        Sprite* cell = cellSprites_[size_t(r * FreeBoard::kColumns + col)];
        cell->stopAllActions();
        cell->setTexture(cellPicture(s.colour));
        cell->setScale(0.95f);
        cell->runAction(ScaleTo::create(0.2f, 1.f));
        if (Sprite* spark = Sprite::create(sparkle.front())) {
            spark->setPosition(cell->getPosition());
            boardSprite_->addChild(spark, 2);
            flipFrames(spark, sparkle, 1.f / 44, true);
        }
    }
}

void FreeScene::animateClear(const ClearedLines& lines, const std::array<int8_t, FreeBoard::kCells>& shown) {
    if (lines.count() == 0) return;
    playEffect(kCleanSound);
    // Every cleared cell shrinks in its sweep's order; a cell in a row and a column goes once,
    // with the first sweep that reaches it.
    std::array<float, FreeBoard::kCells> when;
    when.fill(-1.f);
    for (int r = 0; r < FreeBoard::kRows; ++r) {
        if (!(lines.rows >> r & 1)) continue;
        if (Sprite* sweep = Sprite::create("main/ico_clean_row.png")) {
            sweep->setAnchorPoint({0, 0});
            sweep->setPosition(Vec2{2.f, float(kPitch * r - 5)});
            boardSprite_->addChild(sweep, 100);
            sweep->runAction(
                Sequence::create(MoveBy::create(0.4f, Vec2{boardSize_.width, 0}), RemoveSelf::create(), nullptr));
        }
        for (int c = 0; c < FreeBoard::kColumns; ++c) {
            float& t = when[size_t(r * FreeBoard::kColumns + c)];
            t = t < 0 ? 0.04f * float(c) : std::min(t, 0.04f * float(c));
        }
    }
    for (int c = 0; c < FreeBoard::kColumns; ++c) {
        if (!(lines.columns >> c & 1)) continue;
        if (Sprite* sweep = Sprite::create("main/ico_clean_col.png")) {
            sweep->setAnchorPoint({0, 0});
            sweep->setPosition(Vec2{float(kPitch * c - 5), 2.f});
            boardSprite_->addChild(sweep, 100);
            sweep->runAction(
                Sequence::create(MoveBy::create(0.4f, Vec2{0, boardSize_.height}), RemoveSelf::create(), nullptr));
        }
        for (int r = 0; r < FreeBoard::kRows; ++r) {
            float& t = when[size_t(r * FreeBoard::kColumns + c)];
            t = t < 0 ? 0.04f * float(r) : std::min(t, 0.04f * float(r));
        }
    }
    for (int i = 0; i < FreeBoard::kCells; ++i) {
        if (when[size_t(i)] < 0) continue;
        Sprite* cell = cellSprites_[size_t(i)];
        cell->stopAllActions();
        cell->setTexture(cellPicture(shown[size_t(i)]));
        cell->setScale(1.f);
        const std::string empty = cellPicture(0);
        cell->runAction(Sequence::create(DelayTime::create(when[size_t(i)]), ScaleTo::create(0.04f, 0.f),
                                         CallFunc::create([cell, empty] {
                                             cell->setTexture(empty);
                                             cell->setScale(1.f);
                                         }),
                                         nullptr));
    }
}

void FreeScene::showPraise(int lines) {
    const int lang = host::getCurrentLanguageEx();
    if (lang != 0 && lang != 1) return;
    const char* picture = lines == 2   ? "str/ico_good_str.png"
                          : lines == 3 ? "str/ico_praise_str.png"
                          : lines == 4 ? "str/ico_cool_strl.png"
                                       : "str/ico_smart_str.png";
    const Vec2 at{317, 317};
    if (Sprite* praise = Sprite::create(picture)) {
        praise->setPosition(at);
        praise->setOpacity(0);
        boardSprite_->addChild(praise, 3);
        praise->runAction(Sequence::create(
            Spawn::create(FadeIn::create(0.5f), ScaleTo::create(0.5f, 1.4f), MoveBy::create(0.5f, Vec2{40, 80})),
            DelayTime::create(0.2f),
            Spawn::create(MoveBy::create(0.3f, Vec2{20, 40}), ScaleTo::create(0.3f, 0.5f),
                          Sequence::create(DelayTime::create(0.2f), FadeOut::create(0.1f), nullptr)),
            RemoveSelf::create(), nullptr));
    }
    std::vector<std::string> flower;
    for (int i = 1; i <= 15; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%sflower%d.png", "cell/", i);
        flower.push_back(name);
    }
    if (Sprite* f = Sprite::create(flower.front())) {
        f->setPosition(at);
        boardSprite_->addChild(f, 3);
        flipFrames(f, flower, 0.0572f, true);
    }
}

void FreeScene::showReadouts() {
    if (scoreLabel_) scoreLabel_->setString(std::to_string(scoreCount_.shown()));
    if (bestLabel_) bestLabel_->setString(std::to_string(bestCount_.shown()));
}

void FreeScene::afterMove(const PlaceResult& res) {
    if (res.goesOn) {
        if (guideActive_) {
            guideWaiting_ = true;
            removeGuideOverlay();
            ++guideStep_;
            if (guideStep_ >= kGuideSteps) {
                endGuide();
            } else {
                scheduleOnce(
                    [this](float) {
                        guideWaiting_ = false;
                        startGuideStep();
                    },
                    0.9f, "free_guide_next");
            }
        }
        save();
        return;
    }
    // The dead end's move is kept too: a relaunch during the wait or the revive offer finds the
    // board, score and best it made (and ends that game) rather than the move before.
    save();
    busy_ = true;
    showEndMark();
    scheduleEnd(
        [this] {
            if (!revived_) {
                if (CPopAlive* alive =
                        CFreeAlive::create(kPropPrice, [this](Node* n, int code) { playGameCallBack(n, code); }))
                    addChild(alive, kDepthPopup);
                else gameover();
            } else {
                gameover();
            }
        },
        3.f);
}

void FreeScene::scheduleEnd(std::function<void()> then, float delay) {
    scheduleOnce(
        [this, then = std::move(then)](float) {
            // A popup the player opened during the wait (the pause) holds the end until answered.
            if (casualPopupOpen(this)) scheduleEnd(then, 0.1f);
            else then();
        },
        delay, "free_end");
}

void FreeScene::showEndMark() {
    const Size vs = Director::getInstance()->getVisibleSize();
    Sprite* mark = Sprite::create("gameover/ico_end.png");
    if (!mark) return;
    mark->setName(tags::kEndMarkName);
    mark->setPosition(Vec2{vs.width / 2, vs.height / 2});
    addChild(mark, 99);
    mark->runAction(
        Sequence::create(ScaleTo::create(0.8f, 1.2f), ScaleTo::create(1.2f, 0.4f), RemoveSelf::create(), nullptr));
}

void FreeScene::gameover() {
    if (game_->anyFits()) {
        busy_ = false;
        return;
    }
    busy_ = true;
    // Back may end the wait before the end mark has played out.
    removeChildByName(tags::kEndMarkName);
    Stat_GameOverTimes(titleEn_);
    const int reward = game_->score / 100;
    auto* user = ns_common::MyUserHelper::getInstance();
    user->changeUserGold(reward);
    gold_ = user->getTotalUserGold();
    _best_value best{};
    best.category = gameId_;
    best.hurdle = 0;
    best.value = game_->bestScore;
    std::snprintf(best.tabName, sizeof best.tabName, "%s", "rank");
    best.order = '1';
    CGameBaseInfo::SendCmdForSetBestValue(&best, 1);
    CGameBaseInfo::SendCmdForGetScoreRank(gameId_, 0, game_->score, '1', "rank");
    over_ = true;
    saveOver();
    Audio::getInstance().stopBackgroundMusic();
    playEffect(kOverSound);
    addUses_ = delUses_ = 0;
    PropConfig::instance()->setAddCell(0);
    PropConfig::instance()->setDelCell(0);
    if (CFreeOver* popup = CFreeOver::create(
            game_->score, reward, [this](Node* n, int code) { playGameCallBack(n, code); },
            CFreeOver::isNewBest(game_->score, game_->bestScore)))
        addChild(popup, kDepthPopup);
}

// ---- buttons, props, revive ----

void FreeScene::buttonPressed(int tag) {
    if (propMode_ != 0 || guideActive_) return;
    auto answer = [this](Node* n, int code) { playGameCallBack(n, code); };
    switch (tag) {
        case tags::kSoundButton: toggleSound(); break;
        case tags::kPauseButton:
            if (CFreePause* p = CFreePause::create(this, answer)) addChild(p, kDepthPopup);
            break;
        case tags::kRefreshButton:
            if (over_) break;
            if (CFreePropRefresh* p = CFreePropRefresh::create(answer)) addChild(p, kDepthPopup);
            break;
        case tags::kDelCellButton:
            if (over_) break;
            if (CFreeDelCell* p = CFreeDelCell::create(answer)) addChild(p, kDepthPopup);
            break;
        case tags::kAddCellButton:
            if (over_) break;
            if (CFreeAddCell* p = CFreeAddCell::create(answer)) addChild(p, kDepthPopup);
            break;
        case tags::kGoldButton: UserHelper::showGoldGet(); break;
        default: break;
    }
}

void FreeScene::toggleSound() {
    soundOn_ = !soundOn_;
    TetrisConfig::instance()->setSoundState(soundOn_ ? 1 : 0);
    if (auto* sound = dynamic_cast<ui::Button*>(ui::Helper::seekWidgetByTag(ui_, tags::kSoundButton)))
        sound->loadTextureNormal(soundOn_ ? "common/ico_audio_on.png" : "common/ico_audio_off.png");
    playMusic();
}

void FreeScene::playGameCallBack(Node*, int code) {
    switch (code) {
        case free_codes::kNewGame: resetGame(); break;
        case free_codes::kNewShapes: buyNewShapes(); break;
        case free_codes::kStartAdd: startProp(1); break;
        case free_codes::kStartDel: startProp(2); break;
        case free_codes::kReviveGold: revive(true); break;
        case free_codes::kDeclineRevive: gameover(); break;
        case free_codes::kReviveShared: revive(false); break;
        default: break;
    }
}

void FreeScene::noGold() {
    kestrin::common::showToast(freeTexts().noGold);
    UserHelper::showGoldGet();
}

void FreeScene::buyNewShapes() {
    if (busy_ || over_ || held_ > 0) return;
    if (gold_ <= kPropPrice - 1) {
        noGold();
        return;
    }
    auto* user = ns_common::MyUserHelper::getInstance();
    if (user->changeUserGold(-kPropPrice) != 1) {
        noGold();
        return;
    }
    gold_ = user->getTotalUserGold();
    refreshGold();
    removeOffered();
    game_->refreshShapes();
    offerAll(true);
    save();
    Stat_GameItemUseTimes("GridReset");
    if (!game_->anyFits()) afterMove(PlaceResult{});
}

void FreeScene::startProp(int mode) {
    if (busy_ || over_ || held_ > 0) return;
    if (mode == 1 && addUses_ >= kPropUses) return;
    if (mode == 2 && (delUses_ >= kPropUses || !game_->board.anyFilled())) return;
    if (gold_ <= kPropPrice - 1) {
        noGold();
        return;
    }
    propMode_ = mode;
    showPropMask(mode == 1 ? tags::kAddCellButton : tags::kDelCellButton);
}

void FreeScene::cancelProp() {
    if (propMask_) propMask_->removeFromParent();
    propMask_ = nullptr;
    propMode_ = 0;
}

void FreeScene::screenBack() {
    if (propMode_ != 0) {
        // The effect, once started, takes a fraction of a second and is paid at its end: let it
        // finish. Before a cell is chosen nothing has been paid.
        if (propFrame_ < 0) cancelProp();
        return;
    }
    if (isScheduled("free_end") && !over_) {
        unschedule("free_end");
        gameover();
        return;
    }
    casual::goHall();
}

void FreeScene::showPropMask(int buttonTag) {
    const Size vs = Director::getInstance()->getVisibleSize();
    std::vector<Rect> windows{Rect{boardPos_.x, boardPos_.y, boardSize_.width, boardSize_.height}};
    if (ui::Widget* b = ui_ ? ui::Helper::seekWidgetByTag(ui_, buttonTag) : nullptr) {
        const Rect box = b->getBoundingBox();
        const Vec2 o = ui_->getPosition();
        windows.push_back(
            Rect{box.origin.x + o.x - 6, box.origin.y + o.y - 6, box.size.width + 12, box.size.height + 12});
    }
    propMask_ = makeVeil(vs, windows, 210);
    propMask_->setName(tags::kPropMaskName);
    addChild(propMask_, kDepthMask);
}

void FreeScene::propTouch(const Vec2& p) {
    if (propFrame_ >= 0) return;
    const float lx = p.x - boardPos_.x - FreeBoard::kInset, ly = p.y - boardPos_.y - FreeBoard::kInset;
    if (lx < 0 || ly < 0 || lx >= kPitch * FreeBoard::kColumns || ly >= kPitch * FreeBoard::kRows) return;
    const BoardCell cell{int(ly / kPitch), int(lx / kPitch)};
    const bool filled = !game_->board.empty(cell.row, cell.column);
    if ((propMode_ == 1 && filled) || (propMode_ == 2 && !filled)) return;
    busy_ = true;
    playEffect(kMoveSound);
    propCell_ = cell;
    propFrame_ = 0;
    propEffect_ = Sprite::create(propMode_ == 1 ? "cell/add1.png" : "cell/del1.png");
    if (propEffect_) {
        const Vec2 centre =
            boardPos_ + cellSprites_[size_t(cell.row * FreeBoard::kColumns + cell.column)]->getPosition();
        propEffect_->setPosition(propMode_ == 1 ? centre : centre + Vec2{25, 25});
        addChild(propEffect_, kDepthMask + 1);
    }
}

void FreeScene::finishProp() {
    if (propEffect_) propEffect_->removeFromParent();
    propEffect_ = nullptr;
    propFrame_ = -1;
    if (propMask_) propMask_->removeFromParent();
    propMask_ = nullptr;
    const int mode = propMode_;
    propMode_ = 0;
    const auto before = game_->board.cells;
    const PlaceResult res = mode == 1 ? game_->addCell(propCell_) : game_->delCell(propCell_);
    auto shown = before;
    shown[size_t(propCell_.row * FreeBoard::kColumns + propCell_.column)] = int8_t(mode == 1 ? 1 : 0);
    refreshCell(propCell_.row, propCell_.column);
    animateClear(res.lines, shown);
    if (mode == 1 && res.lines.count() > 0) refreshCell(propCell_.row, propCell_.column);
    if (mode == 1) {
        ++addUses_;
        PropConfig::instance()->setAddCell(addUses_);
        Stat_GameItemUseTimes("GridAdd");
    } else {
        ++delUses_;
        PropConfig::instance()->setDelCell(delUses_);
        Stat_GameItemUseTimes("GridDelete");
    }
    refreshPropButtons();
    auto* user = ns_common::MyUserHelper::getInstance();
    user->changeUserGold(-kPropPrice);
    gold_ = user->getTotalUserGold();
    refreshGold();
    busy_ = false;
    save();
    if (!res.goesOn) afterMove(res);
}

void FreeScene::refreshPropButtons() {
    if (!ui_) return;
    const std::pair<int, int> buttons[] = {{tags::kAddCellButton, addUses_}, {tags::kDelCellButton, delUses_}};
    for (auto [tag, uses] : buttons)
        if (ui::Widget* w = ui::Helper::seekWidgetByTag(ui_, tag)) {
            const bool usable = uses < kPropUses;
            w->setBright(usable);
            w->setEnabled(usable);
            w->setTouchEnabled(usable);
        }
}

void FreeScene::revive(bool paid) {
    if (paid) {
        auto* user = ns_common::MyUserHelper::getInstance();
        if (gold_ <= kPropPrice - 1 || user->changeUserGold(-kPropPrice) != 1) {
            kestrin::common::showToast(freeTexts().noGold);
            gameover();
            return;
        }
        gold_ = user->getTotalUserGold();
        refreshGold();
    }
    revived_ = true;
    removeOffered();
    game_->revive();
    offerAll(true);
    save();
    Stat_GameItemUseTimes(paid ? "LiveAgain" : "ShareLiveAgain");
    if (!game_->anyFits()) afterMove(PlaceResult{});
}

void FreeScene::refreshGold() {
    if (!ui_) return;
    gold_ = ns_common::MyUserHelper::getInstance()->getTotalUserGold();
    if (auto* label = dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByTag(ui_, tags::kGoldLabel)))
        label->setString(std::to_string(gold_));
}

// ---- the guide ----

void FreeScene::startGuideStep() {
    if (!guideActive_ || guideStep_ >= kGuideSteps || guideOverlay_) return;
    const Size vs = Director::getInstance()->getVisibleSize();
    const int k = guideStep_ + 1;
    const Shapes* s = game_->offered(k);
    if (!s) return;
    const Vec2 home = slots_[size_t(k - 1)].home;
    const BoardCell target = freeGuideTarget(guideStep_);
    const float w = float(s->width(kPitch)), h = float(s->height(kPitch));
    const Vec2 cellAt = boardPos_ + Vec2{float(FreeBoard::kInset + kPitch * target.column),
                                         float(FreeBoard::kInset + kPitch * target.row)};
    const std::vector<Rect> windows{
        Rect{home.x - 10, home.y - 10, w * kOfferScale + 20, h * kOfferScale + 20},
        Rect{cellAt.x - 4, cellAt.y - 4, w + 8, h + 8},
    };
    guideOverlay_ = makeVeil(vs, windows, 210);
    addChild(guideOverlay_, kDepthMask);
    guideHand_ = Sprite::create("guide/ico_hand.png");
    if (guideHand_) {
        guideHand_->setName(tags::kGuideHandName);
        guideHand_->setAnchorPoint({0.3f, 0.9f});
        const Vec2 from = home + Vec2{w * kOfferScale / 2, h * kOfferScale / 2};
        const Vec2 to = cellAt + Vec2{w / 2, h / 2};
        guideHand_->setPosition(from);
        addChild(guideHand_, kDepthHand);
        guideHand_->runAction(RepeatForever::create(
            Sequence::create(DelayTime::create(0.2f), MoveTo::create(0.8f, to), DelayTime::create(0.8f),
                             FadeOut::create(0.4f), Place::create(from), FadeIn::create(0.4f), nullptr)));
    }
}

void FreeScene::removeGuideOverlay() {
    if (guideOverlay_) guideOverlay_->removeFromParent();
    if (guideHand_) guideHand_->removeFromParent();
    guideOverlay_ = nullptr;
    guideHand_ = nullptr;
}

void FreeScene::endGuide() {
    removeGuideOverlay();
    guideActive_ = false;
    guideWaiting_ = false;
    SettingsStore::getInstance().setBoolForKey(guideKey_.c_str(), false);
    SettingsStore::getInstance().flush();
}

// ---- per frame ----

void FreeScene::update(float dt) {
    // The score displays count towards the score, each new target within the count's time.
    scoreCount_.setTarget(game_->score);
    bestCount_.setTarget(game_->bestScore);
    if (!scoreCount_.done() || !bestCount_.done()) {
        scoreCount_.advance(dt);
        bestCount_.advance(dt);
        showReadouts();
    }
    // The running prop effect: four pictures, then the cell changes.
    if (propFrame_ >= 0) {
        ++propFrame_;
        const bool adding = propMode_ == 1;
        const int per = adding ? 4 : 5, total = adding ? 16 : 25;
        const int picture = std::min(4, propFrame_ / per + 1);
        if (propEffect_ && propFrame_ % per == 0 && propFrame_ / per < 4) {
            char name[32];
            std::snprintf(name, sizeof name, "%s%s%d.png", "cell/", adding ? "add" : "del", picture);
            propEffect_->setTexture(name);
            if (!adding && picture == 4)
                propEffect_->setPosition(
                    boardPos_ +
                    cellSprites_[size_t(propCell_.row * FreeBoard::kColumns + propCell_.column)]->getPosition());
        }
        if (propFrame_ >= total) finishProp();
    }
}
