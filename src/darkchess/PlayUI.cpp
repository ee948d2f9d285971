#include "darkchess/PlayUI.h"

#include <cmath>
#include <ctime>
#include <utility>

#include "app/AppLang.h"
#include "app/StartUI.h"
#include "challenge/GuideLayer.h"
#include "chess_ui/PlayUIWs.h"
#include "chess_ui/SoundLayer.h"
#include "common/PubUtil.h"
#include "common/ScreenServices.h"
#include "darkchess/AnqiGameOverLayer.h"
#include "darkchess/DarkNewDealLayer.h"
#include "darkchess/PlayUIDarkTags.h"
#include "darkchess/logic/DarkRecord.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/event/Event.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/platform/Animation.h"
#include "engine/platform/Director.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "host/Kestrin.h"
#include "host/Stat.h"
#include "persistence/SaveFileManager.h"

using namespace qe;
using namespace darkchess;
namespace tags = playui_dark_tags;

namespace {
constexpr float kCellW = 108.f, kCellH = 113.f;
constexpr float kFaceDownScale = 0.9f, kFaceUpScale = 1.07f;
constexpr float kMarkerScale = 1.12f;
constexpr float kComputerDelay = 1.f;
constexpr int kFlipActionTag = 71;
constexpr int kSlideActionTag = 72;
constexpr float kSlideSeconds = 0.15f;
constexpr const char* kFaceDown = "playui/darkchess/beim.png";
constexpr const char* kGameOverName = "gameover";
constexpr const char* kHelpName = "help";
// The end-of-game lines and the rules pages name these numbers.
static_assert(DarkGame::kRepetitionDraw == 5 && DarkGame::kQuietDrawActions == 80);

std::string piecePicture(int code) { return PUB_strformat("playui/piece/%d.png", code); }
const char* markerPicture(int color) { return color == kRed ? "playui/piece/redk.png" : "playui/piece/blackk.png"; }

std::string darkShareText() {
    if (!StartUI::isChineseSystem()) return "";
    return std::string("翻开暗棋，以小博大！来棋乐象棋和我下一盘暗棋吧：") + Ln_Share_Url;
}
}  // namespace

const char* PlayUI::sidePicture(int color) {
    return color == kRed ? "playui/darkchess/reds.png" : "playui/darkchess/blackj.png";
}

std::string PlayUI::twoDigits(int v) { return v > 9 ? PUB_strformat("%d", v) : PUB_strformat("0%d", v); }

void PlayUI::showClockAndSides(Node* root, const DarkGame& game) {
    const int s = int(game.getTime());
    if (auto* seconds = dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByTag(root, tags::kSecondsText)))
        seconds->setString(twoDigits(s % 60));
    if (auto* minutes = dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByTag(root, tags::kMinutesText)))
        minutes->setString(twoDigits(s / 60));
    if (!game.colorsDecided()) return;
    for (auto [tag, color] :
         {std::pair{tags::kPlayerPicture, game.getPlayerColor()}, std::pair{tags::kComputerPicture, game.getAIColor()}})
        if (auto* picture = dynamic_cast<ui::ImageView*>(ui::Helper::seekWidgetByTag(root, tag))) {
            picture->loadTexture(sidePicture(color));
            picture->setScale(1.f);
        }
}

Vec2 PlayUI::getChessPosition(int row, int col) { return Vec2{col * kCellW + kCellW / 2, row * kCellH + kCellH / 2}; }

void PlayUI::showPiece(Sprite* piece, int code, bool faceUp) {
    piece->setTexture(faceUp ? piecePicture(code) : std::string(kFaceDown));
    piece->setScale(faceUp ? kFaceUpScale : kFaceDownScale);
}

Sprite* PlayUI::createPieceSprite(Node* board, int cell, int code, bool faceUp) {
    Sprite* piece = Sprite::create(kFaceDown);
    piece->setPosition(getChessPosition(rowOf(cell), colOf(cell)));
    // The board is shown a quarter turn round; the pieces turn back to stand upright.
    piece->setRotation(-90.f);
    showPiece(piece, code, faceUp);
    board->addChild(piece, 1, cell);
    return piece;
}

Scene* PlayUI::createScene() {
    PlayUI* layer = create();
    if (!layer) return nullptr;
    Scene* scene = Scene::create();
    scene->setTag(kSceneTag);
    scene->addChild(layer, 0, 0);
    return scene;
}

PlayUI* PlayUI::create() {
    auto* layer = new PlayUI();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

PlayUI* PlayUI::running() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene || scene->getTag() != kSceneTag) return nullptr;
    return dynamic_cast<PlayUI*>(scene->getChildByTag(0));
}

uint32_t PlayUI::dealSeed() const {
    const int fixed = SettingsStore::getInstance().getIntegerForKey(kSeedKey, 0);
    if (fixed != 0) return uint32_t(fixed);
    return uint32_t(std::time(nullptr));
}

bool PlayUI::init() {
    if (!Layer::init()) return false;
    rng.reseed(dealSeed());
    auto* touch = EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
    initButtons();
    if (!root || !bkLayerout) return false;

    SaveFileManager* saves = SaveFileManager::getInstance();
    saves->setPlayMode(SaveFileManager::kModeAnqi);
    // The question "continue?" is asked only when the player acts after this opening.
    saves->setOperator(false);
    saves->setFileRD(false);
    readAnqiDataFile();
    screenServices().playGameMusic();

    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](EventKeyboard::KeyCode code, Event*) { onKeyReleased(int(code)); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void PlayUI::initButtons() {
    root = ui::LayoutReader::createFromFile("playui/playui_dark.json");
    if (!root) {
        QE_LOGE("PlayUI: layout playui/playui_dark.json missing");
        return;
    }
    addChild(root);
    screenServices().addBackground(this, "playui/playbk.jpg");
    ui::Widget* panel = ui::Helper::seekWidgetByTag(root, tags::kPanel);
    if (!panel) panel = root;
    bkLayerout = ui::Helper::seekWidgetByTag(panel, tags::kBoard);
    if (!bkLayerout) {
        QE_LOGE("PlayUI: board %d missing", tags::kBoard);
        return;
    }
    for (int tag :
         {tags::kLeaveButton, tags::kSoundButton, tags::kNewDealButton, tags::kHelpButton, tags::kShareButton}) {
        ui::Widget* btn = ui::Helper::seekWidgetByTag(panel, tag);
        if (!btn) continue;
        btn->addTouchEventListener([this, tag](Ref*, ui::Widget::TouchEventType type) {
            if (type == ui::Widget::TouchEventType::BEGAN) screenServices().playButtonSound();
            if (type == ui::Widget::TouchEventType::ENDED) touchPauseBtn(tag);
        });
    }
    secondsText = dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByTag(panel, tags::kSecondsText));
    minutesText = dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByTag(panel, tags::kMinutesText));
    aiImageView = dynamic_cast<ui::ImageView*>(ui::Helper::seekWidgetByTag(panel, tags::kComputerPicture));
    playerImageView = dynamic_cast<ui::ImageView*>(ui::Helper::seekWidgetByTag(panel, tags::kPlayerPicture));

    for (Sprite** marker : {&redSelSprt, &blkSelSprt}) {
        *marker = Sprite::create(markerPicture(marker == &redSelSprt ? kRed : kBlack));
        (*marker)->setVisible(false);
        (*marker)->setScale(kMarkerScale);
        (*marker)->setRotation(-90.f);
        bkLayerout->addChild(*marker, 10);
    }
    // The turn marker sits behind the picture of the side to move, as a ring around it.
    selSprt = Sprite::create(markerPicture(kRed));
    selSprt->setVisible(false);
    selSprt->setScale(1.5f);
    if (aiImageView && aiImageView->getParent()) aiImageView->getParent()->addChild(selSprt, -1);
    resetSidePictures();

    soundPanel = ui::Helper::seekWidgetByTag(panel, tags::kSoundPanel);
    if (soundPanel) {
        soundLayer = SoundLayer::create(soundPanel);
        soundPanel->setVisible(false);
    }
}

void PlayUI::onEnter() {
    Layer::onEnter();
    KestrinAd::showBanner(1);
    Stat_GameStartTime();
    Stat_GameStartTimes_darkChess("darkchess");
    scheduleUpdate();
}

void PlayUI::onExit() {
    KestrinAd::hideBanner();
    Stat_GameStopTime_darkchess("darkchess");
    Stat_GameStopTime("darkchess");
    Layer::onExit();
}

void PlayUI::onExitTransitionDidStart() {
    Layer::onExitTransitionDidStart();
    saveChessDataFile();
    SaveFileManager::getInstance()->deleteFileFD();
}

void PlayUI::onAppBackground() {
    Stat_GameStopTime_darkchess("darkchess");
    saveChessDataFile();
}

void PlayUI::onAppForeground() { Stat_GameStartTime(); }

// ---------------------------------------------------------------------------------------------
// Frames, touches, keys, buttons

bool PlayUI::isPausedByPanel() const {
    return getChildByName(kHelpName) || getChildByTag(darkchess_newdeal_tags::kPanelTag);
}

void PlayUI::update(float dt) {
    // The rules pages and the new-deal question stop the game: the computer waits and the clock
    // stands still until they close.
    if (isPausedByPanel()) return;
    if (waitAI && !game.getBGameOver() && flipping == 0) {
        aiTimer += dt;
        if (aiTimer >= kComputerDelay) {
            waitAI = false;
            aiTimer = 0.f;
            // AiThinkToMovePiece: the player's selection goes, the computer acts once.
            game.clearSelection();
            applyAction(game.computerAction(rng));
        }
    }
    if (game.getClockRunning()) {
        game.addTime(dt);
        setTimeLabel(game.getTime());
    }
}

void PlayUI::setTimeLabel(float seconds) {
    const int s = int(seconds);
    if (s == shownSeconds) return;
    shownSeconds = s;
    if (secondsText) secondsText->setString(twoDigits(s % 60));
    if (minutesText) minutesText->setString(twoDigits(s / 60));
}

int PlayUI::cellAtPoint(const Vec2& world) const {
    if (!bkLayerout) return -1;
    const Vec2 p = bkLayerout->convertToNodeSpace(world);
    if (p.x < 0 || p.y < 0) return -1;
    const int col = int(p.x / kCellW), row = int(p.y / kCellH);
    if (col >= kCols || row >= kRows) return -1;
    return cellAt(row, col);
}

Vec2 PlayUI::cellPoint(int cell) const {
    return bkLayerout->convertToWorldSpace(getChessPosition(rowOf(cell), colOf(cell)));
}

bool PlayUI::onTouchBegan(Touch* touch, Event*) {
    setSoundPanelShown(false);
    if (isPausedByPanel()) return true;
    if (leaving || !game.isPlayerTurn() || game.getBGameOver() || flipping > 0) return true;
    const int cell = cellAtPoint(touch->getLocation());
    if (cell >= 0) touchCell(cell);
    return true;
}

void PlayUI::touchCell(int cell) {
    if (leaving || !game.isPlayerTurn() || game.getBGameOver() || flipping > 0) return;
    const DarkAction a = game.playerTap(cell);
    if (a.kind == DarkAction::kNone) {
        if (game.getSelected() >= 0) showMarker(game.getPlayerColor(), game.getSelected());
        return;
    }
    applyAction(a);
}

void PlayUI::onKeyReleased(int keyCode) {
    // The panels over the board (the new-deal question, the result panel) take the key first.
    if (!isBackKey(keyCode)) return;
    if (Node* help = getChildByName(kHelpName)) {
        help->setName("");
        help->removeFromParentLater();
        return;
    }
    if (soundPanelShown) {
        setSoundPanelShown(false);
        return;
    }
    leaveToStartMenu();
}

void PlayUI::touchPauseBtn(int tag) {
    if (leaving) return;
    switch (tag) {
        case tags::kLeaveButton: leaveToStartMenu(); break;
        case tags::kSoundButton: setSoundPanelShown(!soundPanelShown); break;
        case tags::kNewDealButton: askNewDeal(); break;
        case tags::kHelpButton:
            if (!getChildByName(kHelpName))
                if (NewerGuide* guide = NewerGuide::create("playui/darkchess/help", 0, nullptr))
                    addChild(guide, 9999, kHelpName);
            break;
        case tags::kShareButton: StartUI::shareMyGame(darkShareText()); break;
        default: break;
    }
}

void PlayUI::askNewDeal() {
    // Nothing to lose before the first turn-over or after the end: deal at once.
    if (!game.colorsDecided() || game.getBGameOver()) {
        replay();
        KestrinAd::showInterstitial(1);
        return;
    }
    if (getChildByTag(darkchess_newdeal_tags::kPanelTag)) return;
    if (DarkNewDealLayer* question = DarkNewDealLayer::create(this))
        addChild(question, 30, darkchess_newdeal_tags::kPanelTag);
}

void PlayUI::setSoundPanelShown(bool shown) {
    soundPanelShown = shown;
    if (soundPanel) soundPanel->setVisible(shown);
}

void PlayUI::leaveToStartMenu() {
    if (leaving) return;
    leaving = true;
    screenServices().goToStartMenu();
}

// ---------------------------------------------------------------------------------------------
// Actions

void PlayUI::flipChess(int cell) { applyAction(DarkAction::flip(cell)); }

void PlayUI::applyAction(const DarkAction& action) {
    const bool playerActs = game.isPlayerTurn();
    const DarkOutcome out = game.apply(action);
    if (!out.applied) return;
    if (playerActs) SaveFileManager::getInstance()->setOperator(true);
    showOutcome(action, out);
    if (out.over) {
        gameOver();
        return;
    }
    // operatorPiece: a computer side's turn begins one second from now.
    if (!game.isPlayerTurn()) {
        waitAI = true;
        aiTimer = 0.f;
    }
    // Saved after every action as well as on leaving, so a game survives the process being
    // killed in the background.
    saveChessDataFile();
}

void PlayUI::showOutcome(const DarkAction& action, const DarkOutcome& out) {
    if (out.decidedColors) decideRole();
    const int mover = darkchess::getColor(out.code);
    switch (action.kind) {
        case DarkAction::kFlip: {
            auto* piece = dynamic_cast<Sprite*>(bkLayerout->getChildByTag(action.from));
            if (!piece) break;
            auto* animation = Animation::create();
            for (int i = 1; i <= 5; ++i)
                animation->addSpriteFrameWithFile(PUB_strformat("playui/darkchess/flip/0%d.png", i));
            animation->setDelayPerUnit(0.02f);
            ++flipping;
            auto* seq =
                Sequence::create(Animate::create(animation), CallFuncN::create([this](Node* n) { afterFlipChess(n); }));
            seq->setTag(kFlipActionTag);
            piece->runAction(seq);
            break;
        }
        case DarkAction::kMove:
        case DarkAction::kCapture: {
            if (action.kind == DarkAction::kCapture) {
                bkLayerout->removeChildByTag(action.to);
                screenServices().playSound("sound/effect/eat.mp3");
            }
            // The game has already moved the piece; the sprite slides there so the eye can follow.
            if (Node* piece = bkLayerout->getChildByTag(action.from)) {
                piece->setTag(action.to);
                piece->stopActionByTag(kSlideActionTag);
                auto* slide = MoveTo::create(kSlideSeconds, getChessPosition(rowOf(action.to), colOf(action.to)));
                slide->setTag(kSlideActionTag);
                piece->runAction(slide);
            }
            break;
        }
        case DarkAction::kNoStep:
        default: break;
    }
    if (action.kind == DarkAction::kFlip || action.kind == DarkAction::kMove || action.kind == DarkAction::kCapture)
        showMarker(mover, action.to);
    if (out.turnChanged) changeRole();
}

void PlayUI::afterFlipChess(Node* piece) {
    if (flipping > 0) --flipping;
    if (auto* sprite = dynamic_cast<Sprite*>(piece)) showFace(sprite, sprite->getTag());
}

void PlayUI::changeRole() {
    screenServices().playSound("sound/effect/go.wav");
    showTurnMarker();
}

void PlayUI::decideRole() {
    if (!game.colorsDecided()) return;
    showClockAndSides(root, game);
    shownSeconds = int(game.getTime());
}

void PlayUI::showMarker(int color, int cell) {
    Sprite* on = color == kRed ? redSelSprt : blkSelSprt;
    Sprite* off = color == kRed ? blkSelSprt : redSelSprt;
    if (off) off->setVisible(false);
    if (!on || cell < 0) return;
    on->setPosition(getChessPosition(rowOf(cell), colOf(cell)));
    on->setVisible(true);
}

void PlayUI::hideMarkers() {
    if (redSelSprt) redSelSprt->setVisible(false);
    if (blkSelSprt) blkSelSprt->setVisible(false);
}

void PlayUI::showTurnMarker() {
    if (!selSprt || !game.colorsDecided() || game.getBGameOver()) return;
    ui::ImageView* picture = game.isPlayerTurn() ? playerImageView : aiImageView;
    if (!picture) return;
    selSprt->setTexture(markerPicture(game.colorToMove()));
    selSprt->setPosition(picture->getPosition() + Vec2{0.f, 6.f});
    selSprt->setVisible(true);
}

void PlayUI::resetSidePictures() {
    for (ui::ImageView* picture : {aiImageView, playerImageView}) {
        if (!picture) continue;
        picture->loadTexture(kFaceDown);
        picture->setScale(0.7f);
    }
    if (selSprt) selSprt->setVisible(false);
}

Sprite* PlayUI::getPlayerSelSprt() const {
    const int cell = game.getSelected();
    return cell >= 0 && bkLayerout ? dynamic_cast<Sprite*>(bkLayerout->getChildByTag(cell)) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Drawing the pieces

void PlayUI::showFace(Sprite* piece, int cell) {
    showPiece(piece, game.getBoard().code(cell), game.getBoard().isFaceUp(cell));
}

void PlayUI::drawBoard() {
    for (int cell = 0; cell < kCells; ++cell) {
        if (Node* old = bkLayerout->getChildByTag(cell)) old->removeFromParent();
        const DarkBoard& board = game.getBoard();
        if (!board.isEmpty(cell)) createPieceSprite(bkLayerout, cell, board.code(cell), board.isFaceUp(cell));
    }
}

// ---------------------------------------------------------------------------------------------
// Deals, saving, the end

void PlayUI::replay() {
    // The panel may be the caller (its play-again button): it goes after this frame.
    if (Node* panel = getChildByName(kGameOverName)) {
        panel->setName("");
        panel->removeFromParentLater();
    }
    for (int cell = 0; cell < kCells; ++cell)
        if (Node* piece = bkLayerout->getChildByTag(cell)) {
            piece->stopAllActions();
            piece->removeFromParent();
        }
    flipping = 0;
    waitAI = false;
    aiTimer = 0.f;
    game.deal(rng);
    drawBoard();
    shownSeconds = -1;
    setTimeLabel(0.f);
    hideMarkers();
    resetSidePictures();
}

void PlayUI::readAnqiDataFile() {
    SaveFileManager* saves = SaveFileManager::getInstance();
    if (saves->getNewGame()) {
        replay();
        return;
    }
    persistence::AnqiSaveRecord rec;
    std::string why;
    if (!saves->readAnqiRecord(rec)) {
        replay();
        return;
    }
    if (!fromRecord(rec, game, &why)) {
        QE_LOGW("no saved game in %s: %s", saves->getCurAnqiFile().c_str(), why.c_str());
        replay();
        return;
    }
    // drawChessWithData, the play info, both sides, then decideRole for the side pictures.
    drawBoard();
    shownSeconds = -1;
    setTimeLabel(game.getTime());
    hideMarkers();
    decideRole();
    showTurnMarker();
    if (!game.isPlayerTurn()) {
        waitAI = true;
        aiTimer = 0.f;
    }
}

void PlayUI::saveChessDataFile() {
    if (game.getBGameOver()) return;
    SaveFileManager* saves = SaveFileManager::getInstance();
    if (!game.colorsDecided()) {
        // Nothing to resume before the first turn-over.
        saves->deleteFileFD();
        SaveFileManager::removeChessDataFile(saves->getCurAnqiFile());
        return;
    }
    if (!saves->getFileRD()) saves->setFileRD(false);
    if (!saves->saveAnqiRecord(toRecord(game))) QE_LOGW("PlayUI: the dark-chess game could not be saved");
    saves->setOperatorForKey();
}

std::string PlayUI::endReasonText(const DarkGame& game) {
    switch (game.getEndReason()) {
        case DarkEnd::kNoAction: return game.playerWon() ? Ln_Dark_ComputerCannotAct : Ln_Dark_PlayerCannotAct;
        case DarkEnd::kNoStep: return Ln_Dark_ComputerCannotAct;
        case DarkEnd::kRepetition: return Ln_Dark_DrawRepetition;
        case DarkEnd::kQuietRun: return Ln_Dark_DrawQuietRun;
        default: return "";
    }
}

void PlayUI::gameOver() {
    waitAI = false;
    const bool won = game.playerWon();
    const bool draw = game.isDraw();
    // Result codes of the statistics and the panel: 0 lost, 1 won, 2 drawn.
    const int result = draw ? 2 : won ? 1 : 0;
    SaveFileManager* saves = SaveFileManager::getInstance();
    saves->saveHeroRankInfo(10, result);
    KestrinAd::showInterstitial(1);
    saves->deleteFileFD();
    SaveFileManager::removeChessDataFile(saves->getCurAnqiFile());
    if (selSprt) selSprt->setVisible(false);
    static const char* const kSounds[] = {"sound/effect/gameover.mp3", "sound/effect/gamewin.mp3",
                                          "sound/effect/gamedraw.mp3"};
    static const char* const kLayouts[] = {"gameover/gameover_dark_lose.json", "gameover/gameover_dark_win.json",
                                           "gameover/gameover_dark_draw.json"};
    static const char* const kStats[] = {"darkchess_lose", "darkchess_win", "darkchess_draw"};
    screenServices().playSound(kSounds[result]);
    if (!getChildByName(kGameOverName)) {
        if (AnqiGameOverLayer* panel = AnqiGameOverLayer::create(kLayouts[result], this, result)) {
            panel->setStepAndTimeTextLabel(getStringTime(int(game.getTime())), game.endSteps());
            const std::string why = endReasonText(game);
            // In the free room between the step count and the buttons.
            if (!why.empty()) panel->showEndReason(why, 250.f);
            addChild(panel, 20, playui_dark_tags::kGameOverPanel);
            panel->setName(kGameOverName);
        }
    }
    Stat_GameOverTimes("darkchess");
    Stat_GameOverTimes_darkChess_win_lose(kStats[result]);
}
