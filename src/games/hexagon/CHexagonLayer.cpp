#include "games/hexagon/CHexagonLayer.h"

#include <algorithm>
#include <cstdio>

#include "app/AppLang.h"
#include "common/PubUtil.h"
#include "economy/MyUserHelper.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/platform/Animation.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Director.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/TextureCache.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TextAtlas.h"
#include "games/blocks/CFreePropPopup.h"
#include "games/blocks/FloatingPoints.h"
#include "games/common/CFreeOver.h"
#include "games/common/CFreePause.h"
#include "games/common/CGuideUI.h"
#include "games/common/CPopAlive.h"
#include "games/common/CasualNav.h"
#include "games/common/GameItemUse.h"
#include "games/hall/logic/GameSet.h"
#include "games/hexagon/CHexagon.h"
#include "games/hexagon/CHexagonMap.h"
#include "games/hexagon/CasualScreen.h"
#include "games/hexagon/HexagonSound.h"
#include "games/hexagon/HexagonTags.h"
#include "host/Kestrin.h"
#include "host/Stat.h"
#include "net/GameBaseInfo.h"
#include "net/NetOper.h"
#include "persistence/CFileRD.h"

using namespace qe;
namespace tags = hexagon_tags;

namespace {

// Set when the revive was offered in this game; cleared by a new game. Process-wide, so a
// player who leaves after declining does not get a second offer on the resumed board.
bool g_reviveOffered = false;

constexpr const char* kBreakAnimation = "BreakAnimationName";
constexpr const char* kAddAnimation = "AddAnimation";
constexpr float kFrameSeconds = 0.15f;
constexpr float kBoardLift = 45.f;
constexpr int kPopupDepth = 100;
constexpr int kAnimationDepth = 200;
constexpr int kGuideDepth = 9999;
constexpr const char* kGameOverKey = "hexGameOver";

int readBest() { return SettingsStore::getInstance().getIntegerForKey(CHexagonLayer::kBestKey, 0); }

// A dead end whose game-over panel (and reward) has not come yet survives a relaunch: the last
// record says the game cannot go on, and without this mark the next visit would start afresh
// with the score and its reward gone.
enum EndPending { kNoEndPending = 0, kEndBeforeOffer = 1, kEndAfterOffer = 2 };

int endPending() {
    const int v = SettingsStore::getInstance().getIntegerForKey(CHexagonLayer::kEndPendingKey, kNoEndPending);
    return v == kEndBeforeOffer || v == kEndAfterOffer ? v : kNoEndPending;
}

void setEndPending(int v) {
    SettingsStore::getInstance().setIntegerForKey(CHexagonLayer::kEndPendingKey, v);
    SettingsStore::getInstance().flush();
}

}  // namespace

bool CHexagonLayer::reviveOffered() { return g_reviveOffered; }

CHexagonLayer* CHexagonLayer::create() {
    auto* layer = new CHexagonLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

CHexagonLayer::CHexagonLayer() : game_([](int lo, int hi) { return PUB_GetRandWithRange(lo, hi); }) {}

CHexagonLayer::~CHexagonLayer() = default;

bool CHexagonLayer::init() {
    if (!Layer::init()) return false;
    setTag(kTag);
    setName(hexagon_names::kLayer);
    Stat_GameStartTimes(CurGameSet.titleEn);
    LoadAnimation();
    InitUi();
    saveStore_ = std::make_unique<CFileRD>(kSaveFile);
    CreateMap();
    hexgame::HexData data;
    const int pending = endPending();
    if (ReadData(&data) && (data.canContinue == 1 || pending != kNoEndPending)) {
        // A pending dead end resumes its board; entering the layer ends it (onEnter).
        if (pending != kNoEndPending) g_reviveOffered = pending == kEndAfterOffer;
        ContinueGame(data);
    } else {
        g_reviveOffered = false;
        if (pending != kNoEndPending) setEndPending(kNoEndPending);
        ResetHex();
        ResetData(0);
    }
    hexagonsound::PlayBackgroundMusic(hexagonsound::soundOn(), hexagonsound::kMusic);
    scheduleUpdate();
    return true;
}

void CHexagonLayer::onEnter() {
    Layer::onEnter();
    Stat_GameStartTime();
    KestrinAd::showBanner(1);
    if (SettingsStore::getInstance().getBoolForKey(kGuideKey, true)) showGuide();
    // A resumed board on which nothing fits (only a damaged or old record can hold one) ends
    // the game at once rather than leaving the player stuck.
    if (!game_.anyOfferedFits() && !overRunning_) GameOverCb(0);
}

void CHexagonLayer::onExit() {
    Stat_GameStopTime(CurGameSet.titleEn);
    hexagonsound::StopBackgroundMusic(hexagonsound::soundOn(), hexagonsound::kMusic);
    Layer::onExit();
}

void CHexagonLayer::update(float) { refreshGold(); }

ui::Widget* CHexagonLayer::widget(int tag) const { return ui_ ? ui::Helper::seekWidgetByTag(ui_, tag) : nullptr; }

void CHexagonLayer::wire(int tag, void (CHexagonLayer::*action)()) {
    ui::Widget* w = widget(tag);
    if (!w) return;
    w->addTouchEventListener([this, action](Ref*, ui::Widget::TouchEventType type) {
        if (type == ui::Widget::TouchEventType::BEGAN) hexagonsound::PlayEffect("sound/s_move.wav");
        if (type == ui::Widget::TouchEventType::ENDED && !clipNode_) (this->*action)();
    });
}

void CHexagonLayer::InitUi() {
    casualscreen::addBackground(this);
    ui_ = casualscreen::addLayout(this, kLayout, 2);
    wire(tags::kSound, &CHexagonLayer::onSound);
    wire(tags::kHelp, &CHexagonLayer::onHelp);
    wire(tags::kPause, &CHexagonLayer::onPause);
    wire(tags::kPropRefresh, &CHexagonLayer::onPropRefresh);
    wire(tags::kPropDelCell, &CHexagonLayer::onPropDelCell);
    wire(tags::kPropAddCell, &CHexagonLayer::onPropAddCell);
    if (ui::Widget* add = widget(tags::kCoinAdd))
        add->addTouchEventListener([](Ref*, ui::Widget::TouchEventType type) {
            if (type == ui::Widget::TouchEventType::ENDED) UserHelper::showGoldGet();
        });
    if (auto* sound = dynamic_cast<ui::Button*>(widget(tags::kSound))) {
        const char* pic = hexagonsound::soundOn() ? "common/ico_audio_on.png" : "common/ico_audio_off.png";
        sound->loadTextures(pic, pic, pic);
    }
    refreshGold();
}

void CHexagonLayer::refreshGold() {
    const std::string text = PUB_strformat("%d", ns_common::MyUserHelper::getInstance()->getTotalUserGold());
    if (text == shownGold_) return;
    shownGold_ = text;
    if (auto* label = dynamic_cast<ui::TextAtlas*>(ui::Helper::seekWidgetByName(ui_, tags::kCoinText)))
        label->setString(text);
}

void CHexagonLayer::CreateMap() {
    const Size vs = Director::getInstance()->getVisibleSize();
    const Vec2 vo = Director::getInstance()->getVisibleOrigin();
    map_ = CHexagonMap::create(&game_);
    if (!map_) return;
    map_->setPosition(vo + Vec2{vs.width / 2, vs.height / 2 + kBoardLift});
    addChild(map_, 1);
}

Vec2 CHexagonLayer::boardCellWorld(int index) const {
    const hexgame::CellRef c = hexgame::boardCell(index);
    return map_ ? map_->convertToWorldSpace(map_->cellPosition(c.row, c.col)) : Vec2{};
}

int CHexagonLayer::CreateIndexBy() {
    return hexgame::drawShapeType([](int lo, int hi) { return PUB_GetRandWithRange(lo, hi); });
}

CHexagonGroup* CHexagonLayer::CreateHexGroup(int shapeType) {
    CHexagonGroup* shape = createHexShape(shapeType, [this](int code) { GameOverCb(code); });
    if (shape) shape->setHost(this);
    return shape;
}

void CHexagonLayer::removeOfferNodes() {
    for (CHexagonGroup*& s : offered_) {
        if (s) s->removeFromParentLater();
        s = nullptr;
    }
}

void CHexagonLayer::buildOfferNodes() {
    removeOfferNodes();
    const Size vs = Director::getInstance()->getVisibleSize();
    const Vec2 vo = Director::getInstance()->getVisibleOrigin();
    const float y = float(KestrinAd::getAdBannerOffset("tetris_hex") + 160);
    for (int i = 0; i < game_.offeredCount(); ++i) {
        const hexgame::OfferedShape& o = game_.offered(i);
        CHexagonGroup* shape = CreateHexGroup(o.type);
        if (!shape) continue;
        shape->slot = o.slot;
        shape->setHome(vo + Vec2{vs.width / 6 + o.slot * vs.width / 3, y});
        shape->setPosition(shape->home);
        shape->setScale(CHexagonGroup::kOfferScale);
        if (CHexagonGroup* ghost = shape->clone()) {
            ghost->setPosition(26, 26);
            ghost->setVisible(false);
            shape->addChild(ghost, -1, CHexagonGroup::kShadowName);
        }
        addChild(shape, 1);
        offered_[o.slot] = shape;
    }
}

void CHexagonLayer::CreateHexVct(bool sameType, int shapeType) {
    game_.deal(sameType, shapeType);
    buildOfferNodes();
}

bool CHexagonLayer::shapesTakeTouches() { return !clipNode_ && !guide_ && !overRunning_ && !popupOpen(); }

bool CHexagonLayer::placeShape(CHexagonGroup* shape, const Vec2& touch) {
    std::array<int, hexgame::kMaxShapeCells> cells{};
    const auto mine = shape->shapeCells();
    for (int i = 0; i < shape->GetCount(); ++i)
        cells[i] = mine[i] ? hexgame::boardIndex(mine[i]->mapRow, mine[i]->mapColumn) : -1;
    hexgame::Placement placed;
    const int slot = shape->slot;
    if (!game_.place(slot, cells, placed)) {
        // The drag and the model disagree: keep the model's board and redraw the offer.
        QE_LOGW("hexagon: a drop on cells the board refuses");
        buildOfferNodes();
        return true;
    }
    for (int i = 0; i < shape->GetCount(); ++i) {
        map_->placeHexagon(cells[i], shape->colour);
        playFrames(kAddAnimation, map_->cellPosition(mine[i]->mapRow, mine[i]->mapColumn), map_);
    }
    hexagonsound::PlayEffect("sound/s_move.wav");
    offered_[slot] = nullptr;
    const int points = map_->DestroyNew(placed.clear);
    AddScore(points, convertToNodeSpace(touch));
    if (placed.dealt) buildOfferNodes();
    WriteData(placed.canContinue);
    return placed.canContinue;
}

void CHexagonLayer::playFrames(const char* name, const Vec2& at, Node* parent) {
    Animation* animation = AnimationCache::getInstance()->getAnimation(name);
    Sprite* sprite = Sprite::create();
    if (!animation || !sprite || !parent) return;
    sprite->setPosition(at);
    parent->addChild(sprite, kAnimationDepth);
    sprite->runAction(Sequence::create(Animate::create(animation), RemoveSelf::create()));
}

void CHexagonLayer::AddScore(int points, const Vec2& position) {
    showFloatingPoints(this, points, position, 6);
    // The model has counted the points already (placing and the props score there).
    SetCurScore();
    SetHighestScore();
    SettingsStore::getInstance().setIntegerForKey(kBestKey, game_.bestScore());
    SettingsStore::getInstance().flush();
}

namespace {

void setPanelScore(ui::Widget* root, int tag, int value) {
    ui::Widget* panel = root ? ui::Helper::seekWidgetByTag(root, tag) : nullptr;
    if (auto* t = dynamic_cast<ui::TextAtlas*>(panel ? ui::Helper::seekWidgetByName(panel, tags::kScoreText) : nullptr))
        t->setString(PUB_strformat("%d", value));
}

}  // namespace

void CHexagonLayer::SetCurScore() { setPanelScore(ui_, tags::kScorePanel, game_.score()); }

void CHexagonLayer::SetHighestScore() { setPanelScore(ui_, tags::kBestPanel, game_.bestScore()); }

void CHexagonLayer::ResetData(int score) {
    game_.setScore(score, readBest());
    ResetUi();
}

void CHexagonLayer::ResetUi() {
    SetCurScore();
    SetHighestScore();
}

void CHexagonLayer::ResetHex() {
    if (map_) map_->clearPlaced();
    game_.reset(0, readBest());
    buildOfferNodes();
}

void CHexagonLayer::Replay() {
    // A new game from the pause popup while the game-over picture plays: no revive offer later.
    unschedule(kGameOverKey);
    WriteData(false);
    if (map_) map_->clearPlaced();
    game_.reset(0, readBest());
    buildOfferNodes();
    ResetUi();
    g_reviveOffered = false;
    overRunning_ = false;
    overShown_ = false;
    setEndPending(kNoEndPending);
    removeChildByName(hexagon_names::kGameOverPicture);
    DelClipNode();
    Stat_GameStartTimes(CurGameSet.titleEn);
}

void CHexagonLayer::WriteData(bool canContinue) {
    if (!saveStore_) return;
    const auto bytes = hexgame::encodeHexData(game_.record(canContinue));
    saveStore_->Write_v2(bytes.data(), int(bytes.size()), false);
}

bool CHexagonLayer::ReadData(hexgame::HexData* data) {
    if (!saveStore_ || !data) return false;
    char* buffer = nullptr;
    int length = 0;
    const bool read = saveStore_->Read(buffer, length);
    bool ok = false;
    if (read) {
        std::string why;
        ok = hexgame::decodeHexData(buffer, length, *data, &why);
        if (!ok) QE_LOGW("hex.data refused (%s): a new game starts", why.c_str());
    } else if (length != 0) {
        QE_LOGW("hex.data unreadable: a new game starts");
    }
    CFileRD::ReleaseBuff(buffer);
    return ok;
}

void CHexagonLayer::ContinueGame(const hexgame::HexData& data) {
    if (map_) map_->clearPlaced();
    game_.restore(data, readBest());
    for (int i = 0; i < hexgame::kBoardCells; ++i)
        if (game_.board().occupied(i) && map_) map_->placeHexagon(i, game_.board().colourAt(i));
    buildOfferNodes();
    ResetUi();
}

void CHexagonLayer::GameOverCb(int) {
    if (overRunning_) return;
    overRunning_ = true;
    setEndPending(g_reviveOffered ? kEndAfterOffer : kEndBeforeOffer);
    Stat_GameOverTimes(CurGameSet.titleEn);
    casualscreen::submitScore(CurGameSet.gameId, game_.bestScore(), game_.score());
    const Size vs = Director::getInstance()->getVisibleSize();
    const Vec2 vo = Director::getInstance()->getVisibleOrigin();
    if (Sprite* end = Sprite::create("gameover/ico_end.png")) {
        end->setName(hexagon_names::kGameOverPicture);
        end->setPosition(vo + Vec2{vs.width / 2, vs.height / 2});
        addChild(end, 99);
        end->runAction(
            Sequence::create(ScaleTo::create(0.8f, 1.2f), ScaleTo::create(1.2f, 0.4f), RemoveSelf::create()));
    }
    scheduleGameOver(kGameOverDelay);
}

void CHexagonLayer::scheduleGameOver(float delay) {
    scheduleOnce(
        [this](float) {
            // A popup the player opened during the wait (the pause) holds the end until answered.
            if (popupOpen()) scheduleGameOver(0.1f);
            else if (g_reviveOffered) GameOver();
            else Alive();
        },
        delay, kGameOverKey);
}

void CHexagonLayer::Alive() {
    g_reviveOffered = true;
    setEndPending(kEndAfterOffer);
    CPopAlive* popup = CFreeAlive::create(kRevivePrice, [this](Node* n, int code) { OverGameCallback(n, code); });
    addPopup(popup);
}

void CHexagonLayer::GameOver() {
    if (overShown_) return;
    overShown_ = true;
    setEndPending(kNoEndPending);
    // Back may end the wait before the dead end's picture has played out.
    removeChildByName(hexagon_names::kGameOverPicture);
    const int gold = game_.score() / 100;
    ns_common::MyUserHelper::getInstance()->changeUserGold(gold);
    CFreeOver* popup = CFreeOver::create(
        game_.score(), gold, [this](Node* n, int code) { OverGameCallback(n, code); },
        CFreeOver::isNewBest(game_.score(), game_.bestScore()));
    if (!popup) return;
    Node* scene = getScene() ? static_cast<Node*>(getScene()) : this;
    scene->addChild(popup, kPopupDepth);
}

void CHexagonLayer::reviveWithSingles() {
    overRunning_ = false;
    overShown_ = false;
    setEndPending(kNoEndPending);
    removeOfferNodes();
    CreateHexVct(true, 0);
    // The last record said the game could not go on; the revived board can, so a player who
    // leaves now finds it again.
    WriteData(game_.anyOfferedFits());
}

void CHexagonLayer::OverGameCallback(Node*, int code) {
    auto* user = ns_common::MyUserHelper::getInstance();
    switch (code) {
        case 1: Replay(); break;
        case 5:
            if (user->getTotalUserGold() > 99 && user->changeUserGold(-kRevivePrice) == 1) {
                reviveWithSingles();
            } else {
                kestrin::common::showToast(Ln_NoGold);
                GameOver();
            }
            break;
        case 6: GameOver(); break;
        case 7: reviveWithSingles(); break;
        default: break;
    }
}

void CHexagonLayer::saveBoard() {
    const bool fits = game_.anyOfferedFits();
    // A board the prop left stuck ends the game once its animation is over; a kill before that
    // must still find the end pending.
    if (!fits && !overShown_) setEndPending(g_reviveOffered ? kEndAfterOffer : kEndBeforeOffer);
    WriteData(fits);
}

void CHexagonLayer::afterBoardChange() {
    const bool fits = game_.anyOfferedFits();
    WriteData(fits);
    if (!fits) GameOverCb(0);
}

void CHexagonLayer::playGameCallBack(Node*, int code) {
    auto* user = ns_common::MyUserHelper::getInstance();
    const bool rich = user->getTotalUserGold() > 99;
    auto noGold = [] {
        kestrin::common::showToast(Ln_NoGold);
        UserHelper::showGoldGet();
    };
    switch (code) {
        case 1: Replay(); break;
        case 2:
            if (rich && user->changeUserGold(-kPropPrice) == 1) {
                removeOfferNodes();
                CreateHexVct(false, 0);
                Stat_GameItemUseTimes("HexReset");
                afterBoardChange();
            } else {
                noGold();
            }
            break;
        // The add and remove props are paid when the cell changes (clipTouched): the overlay
        // can be closed at no cost.
        case 3:
            if (rich) {
                propAction_ = kPropAddCell;
                SetClip();
            } else {
                noGold();
            }
            break;
        case 4:
            if (!rich) noGold();
            else if (!game_.board().isEmpty()) {
                propAction_ = kPropDelCell;
                SetClip();
            }
            break;
        default: break;
    }
}

void CHexagonLayer::SetClip() {
    if (clipNode_) return;
    const Size vs = Director::getInstance()->getVisibleSize();
    const Vec2 vo = Director::getInstance()->getVisibleOrigin();
    DrawNode* stencil = DrawNode::create();
    stencil->drawSolidRect(vo + Vec2{5, 335}, vo + Vec2{vs.width - 5, 1025}, Color4F(1, 1, 1, 1));
    clipNode_ = ClippingNode::create(stencil);
    if (!clipNode_) return;
    clipNode_->setInverted(true);
    clipNode_->setName(hexagon_names::kClip);
    LayerColor* dark = LayerColor::create(Color4B{0, 0, 0, 210});
    clipNode_->addChild(dark);
    addChild(clipNode_, kPopupDepth);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    listener->onTouchEnded = [this](Touch* t, Event*) { clipTouched(t->getLocation()); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, clipNode_);
    // Below the board, where the overlay is dark: closes it without using the prop.
    if (ui::Button* cancel = ui::Button::create(kPropCancelPicture)) {
        cancel->setName(hexagon_names::kClipCancel);
        cancel->setPosition(vo + Vec2{vs.width / 2, 290});
        cancel->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType type) {
            if (type == ui::Widget::TouchEventType::BEGAN) hexagonsound::PlayEffect("sound/s_move.wav");
            if (type == ui::Widget::TouchEventType::ENDED) cancelProp();
        });
        clipNode_->addChild(cancel, 1);
    }
}

void CHexagonLayer::cancelProp() {
    // Only while the overlay waits for a cell: a started effect finishes (it is paid).
    if (clipNode_ && propAction_ != 0) DelClipNode();
}

void CHexagonLayer::screenBack() {
    if (clipNode_) {
        cancelProp();
        return;
    }
    if (overRunning_ && !overShown_) {
        // The dead end's wait: back declines the revive, as the decline button does.
        unschedule(kGameOverKey);
        g_reviveOffered = true;
        GameOver();
        return;
    }
    casual::goHall();
}

void CHexagonLayer::clipTouched(const Vec2& point) {
    if (!clipNode_ || !map_) return;
    const int index = map_->cellIndexAt(map_->convertToNodeSpace(point));
    if (index < 0) return;
    const hexgame::CellRef cell = hexgame::boardCell(index);
    const bool adding = propAction_ == kPropAddCell && !game_.board().occupied(index);
    const bool removing = propAction_ == kPropDelCell && game_.board().occupied(index);
    if (!adding && !removing) return;
    // The price is taken as the cell changes; without the gold the overlay closes (payGold shows
    // the toast and the gold page).
    if (!payGold(kPropPrice)) {
        cancelProp();
        return;
    }
    if (adding) {
        hexgame::ClearResult cleared;
        if (!game_.addCell(index, cleared)) {
            ns_common::MyUserHelper::getInstance()->changeUserGold(kPropPrice);
            return;
        }
        // Saved at once: the cell is paid for, and a kill during the animation must not lose it.
        saveBoard();
        clipNode_->setVisible(false);
        CHexagon* h = map_->placeHexagon(index, 1);
        propAction_ = 0;
        auto finish = [this, cleared, cell] {
            const int points = map_->DestroyNew(cleared);
            AddScore(points, convertToNodeSpace(map_->convertToWorldSpace(map_->cellPosition(cell.row, cell.col))));
            DelClipNode();
            afterBoardChange();
        };
        if (h) {
            h->setScale(0.2f);
            h->runAction(Sequence::create(ScaleTo::create(0.4f, 1.f), CallFunc::create(finish)));
        } else {
            finish();
        }
    } else {
        game_.removeCell(index);
        saveBoard();
        CHexagon* h = map_->takeHexagon(index);
        propAction_ = 0;
        clipNode_->setVisible(false);
        playFrames(kBreakAnimation, convertToNodeSpace(point), this);
        Animation* a = AnimationCache::getInstance()->getAnimation(kBreakAnimation);
        runAction(Sequence::create(DelayTime::create(a ? a->getDuration() : 0.f), CallFunc::create([this, h] {
                                       DestroyOneHex(h);
                                       WriteData(game_.anyOfferedFits());
                                   })));
    }
}

void CHexagonLayer::DestroyOneHex(CHexagon* hexagon) {
    if (hexagon) hexagon->removeFromParent();
    DelClipNode();
}

void CHexagonLayer::DelClipNode() {
    if (clipNode_) clipNode_->removeFromParentLater();
    clipNode_ = nullptr;
    propAction_ = 0;
}

void CHexagonLayer::showGuide() {
    if (guide_) return;
    KestrinAd::hideBanner();
    CGuideUI* guide = CGuideUI::create(
        kGuideFolder, [this](CGuideUI*) { guideCallBack(); }, "", "png");
    if (!guide || guide->getPageCount() == 0) {
        // Without pages there is nothing to close: the guide counts as seen.
        KestrinAd::showBanner(1);
        return;
    }
    guide->setName(hexagon_names::kGuide);
    addChild(guide, kGuideDepth);
    guide_ = guide;
}

void CHexagonLayer::guideCallBack() {
    KestrinAd::showBanner(1);
    if (guide_) guide_->removeFromParentLater();
    guide_ = nullptr;
    SettingsStore::getInstance().setBoolForKey(kGuideKey, false);
    SettingsStore::getInstance().flush();
}

void CHexagonLayer::LoadAnimation() {
    // The first clear should not stop to read its pictures and sounds from the disk.
    for (const char* picture : {"main/ico_clean_row.png", "hex/ico_clean_down.png", "hex/ico_clean_up.png",
                                "common/number2.png", "gameover/ico_end.png"})
        Director::getInstance()->getTextureCache()->addImage(picture);
    for (const char* sound : {"sound/s_clean_11.mp3", "sound/s_move.wav"}) Audio::getInstance().preloadEffect(sound);
    auto* cache = AnimationCache::getInstance();
    const std::pair<const char*, const char*> sets[] = {{kBreakAnimation, "animation/break/"},
                                                        {kAddAnimation, "animation/addAction/"}};
    for (const auto& [name, folder] : sets) {
        if (cache->getAnimation(name)) continue;
        Animation* a = Animation::create();
        for (int i = 1; i <= 5; ++i) a->addSpriteFrameWithFile(PUB_strformat("%s%d.png", folder, i));
        a->setDelayPerUnit(kFrameSeconds);
        cache->addAnimation(a, name);
    }
}

void CHexagonLayer::addPopup(Node* popup) {
    if (popup) addChild(popup, kPopupDepth);
}

bool CHexagonLayer::popupOpen() const {
    for (Node* child : getChildren())
        if (guide_ && child == guide_) return true;
    return casualPopupOpen(this);
}

void CHexagonLayer::onSound() {
    const bool on = !hexagonsound::soundOn();
    hexagonsound::setSoundOn(on);
    if (auto* sound = dynamic_cast<ui::Button*>(widget(tags::kSound))) {
        const char* pic = on ? "common/ico_audio_on.png" : "common/ico_audio_off.png";
        sound->loadTextures(pic, pic, pic);
    }
    if (on) hexagonsound::PlayBackgroundMusic(true, hexagonsound::kMusic);
    else hexagonsound::StopBackgroundMusic(false, hexagonsound::kMusic);
}

void CHexagonLayer::onHelp() { showGuide(); }

void CHexagonLayer::onPause() {
    if (popupOpen()) return;
    addPopup(CFreePause::create(this, [this](Node* n, int code) { playGameCallBack(n, code); }));
}

void CHexagonLayer::onPropRefresh() {
    if (popupOpen() || overRunning_) return;
    addPopup(CFreePropRefresh::create([this](Node* n, int code) { playGameCallBack(n, code); }));
}

void CHexagonLayer::onPropDelCell() {
    if (popupOpen() || overRunning_) return;
    addPopup(CFreeDelCell::create([this](Node* n, int code) { playGameCallBack(n, code); }, false));
}

void CHexagonLayer::onPropAddCell() {
    if (popupOpen() || overRunning_) return;
    addPopup(CFreeAddCell::create([this](Node* n, int code) { playGameCallBack(n, code); }, false));
}
