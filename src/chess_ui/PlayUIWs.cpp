#include "chess_ui/PlayUIWs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/ButtonClick.h"
#include "app/ScreenCreate.h"
#include "challenge/ChessPanels.h"
#include "chess_ui/BoardGeometry.h"
#include "chess_ui/ChessSaveAdapter.h"
#include "chess_ui/PlayReadouts.h"
#include "chess_ui/PlayUITags.h"
#include "chess_ui/SoundLayer.h"
#include "chess_ui/logic/GameLibrary.h"
#include "chess_ui/logic/GameOutcome.h"
#include "common/PubUtil.h"
#include "common/ScreenServices.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionManager.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/platform/Animation.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "host/Kestrin.h"
#include "host/Language.h"
#include "host/Stat.h"
#include "persistence/SaveFileManager.h"
#include "rules/PositionStructMD.h"
#include "rules/PositionTables.h"
#include "search/LevelTable.h"
#include "search/SearchEngineWsMD.h"
#include "search/SearchState.h"

using namespace qe;
namespace tags = playui_tags;
using rules::flipSquare;
using rules::moveDst;
using rules::moveSrc;

int& PlayUIWs::s_finishedGames = playSession().finishedGames;
int& PlayUIWs::s_finishedKind = playSession().finishedKind;

namespace {

constexpr float kMoveSeconds = 0.5f;
constexpr int kMoveActionTag = 9100;
constexpr int kRefuseActionTag = 9101;
// How far a finger on a picked-up piece moves before the piece follows it (design units).
constexpr float kDragStartDistance = 12.f;

}  // namespace

namespace chessboard {

using namespace rules;

Vec2 indexToPos(int sq) { return Vec2{gridX(colOf(sq) - kFileLeft), gridYFromBottom(rowOf(sq) - kRankTop)}; }

int squareAt(const Vec2& boardPos, const Size& boardSize, const Vec2& point) {
    float left = boardPos.x - boardSize.width / 2;
    float top = boardPos.y + boardSize.height / 2;
    float dx = point.x - left;
    float dy = std::fabs(point.y - top);
    if (dx < 0 || dy < kTopMargin) return 0;
    int col = kFileLeft + static_cast<int>(dx / kSquare);
    int row = kRankTop + static_cast<int>((dy - kTopMargin) / kSquare);
    if (col < kFileLeft || col > kFileRight || row < kRankTop || row > kRankBottom) return 0;
    return squareOf(row, col);
}

}  // namespace chessboard

std::string getStringTime(int seconds) { return PlayClock::format(seconds); }

// ---------------------------------------------------------------------------------------------
// Creation

PlayUIWs::PlayUIWs() = default;

PlayUIWs::~PlayUIWs() {
    // The worker may still be inside ResponseMove: stop it and wait before freeing what it uses.
    game.setBtnDown(true);
    waitForWorkers();
    pieces.releaseAll();
}

PlayUIWs* PlayUIWs::create() {
    return createWith(new PlayUIWs(), [](PlayUIWs& l) { return l.init(); });
}

PlayUIWs* PlayUIWs::createPlayersMode() {
    return createWith(new PlayUIWs(), [](PlayUIWs& l) { return l.initPlayersMode(); });
}

PlayUIWs* PlayUIWs::createWithFile(const std::string& path) {
    return createWith(new PlayUIWs(), [&path](PlayUIWs& l) { return l.init(path); });
}

namespace {
Scene* wrapInScene(PlayUIWs* layer) {
    if (!layer) return nullptr;
    Scene* scene = Scene::create();
    scene->setTag(tags::kPlayScene);
    scene->addChild(layer, 0, tags::kPlayLayer);
    return scene;
}
}  // namespace

Scene* PlayUIWs::createScene() { return wrapInScene(create()); }
Scene* PlayUIWs::createPlayersScene() { return wrapInScene(createPlayersMode()); }
Scene* PlayUIWs::createSceneByChanllege(const std::string& path) { return wrapInScene(createWithFile(path)); }

bool PlayUIWs::init() {
    if (!Layer::init()) return false;
    initMember(false, " ");
    game.setPlayersMode(false);
    return initCommon();
}

bool PlayUIWs::initPlayersMode() {
    if (!Layer::init()) return false;
    initMember(false, "");
    game.setPlayersMode(true);
    return initCommon();
}

bool PlayUIWs::init(const std::string& path) {
    if (!Layer::init()) return false;
    initMember(true, path);
    game.setPlayersMode(false);
    return initCommon();
}

void PlayUIWs::initMember(bool challenge, const std::string& path) {
    game.setChallenge(challenge, path);
    g_bGoodComment = false;
    clockSprite = nullptr;
    leaving = false;
    movingNode = nullptr;
    pieceRaised = false;
    successSpot = false;
    soundPanelShown = false;
    touched = true;
    gameOverSpot = "gameoverspot.jpg";
    boardPos = Vec2{chessboard::kBoardCentreX, chessboard::kBoardCentreY};
    boardSize = Size{chessboard::kBoardWidth, chessboard::kBoardHeight};
    SaveFileManager::getInstance()->setOperator(0);

    auto& store = SettingsStore::getInstance();
    firstStatis = store.getBoolForKey("bFirstStatis", false);
    if (!firstStatis) {
        store.setBoolForKey("bFirstStatis", true);
        store.flush();
    }
}

bool PlayUIWs::initCommon() {
    initTouchListener();
    initButton();
    if (!playBkWidget) return false;
    initPlayChess();
    initSoundFrame();
    changePlayIcon();
    if (game.isPlayersMode()) {
        getRedChessRole()->setRoleKind(1);
        getBlkChessRole()->setRoleKind(1);
        game.setPlayers(true);
    }
    Director::getInstance()->getTextureCache()->removeUnusedTextures();
    if (firstStatis) Stat_GameStartTime();
    initHintUndoPropNum();
    checkHintUndoLimit();
    setClockAnimation();
    curRole()->movePiece();
    schedule([this](float dt) { checkCmputerMoveSprite(dt); }, "checkCmputerMoveSprite");
    screenServices().playGameMusic();
    return true;
}

void PlayUIWs::initTouchListener() {
    auto* touch = EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    touch->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    touch->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    touch->onTouchCancelled = [this](Touch*, Event*) { onTouchCancelled(); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);

    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](EventKeyboard::KeyCode code, Event*) { onKeyReleased(static_cast<int>(code)); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

void PlayUIWs::initButton() {
    playBkWidget = ui::LayoutReader::createFromFile("playui/playui_1.json");
    if (!playBkWidget) {
        QE_LOGE("PlayUIWs: layout playui/playui_1.json missing");
        return;
    }
    boardSprite = playBkWidget;
    addChild(playBkWidget);
    fullScrennSprt = screenServices().addBackground(this, "playui/playbk.jpg");

    ui::Widget* panel = ui::Helper::seekWidgetByTag(playBkWidget, tags::kPlayPanel);
    if (!panel) panel = playBkWidget;
    bkChessLayOut = ui::Helper::seekWidgetByTag(panel, tags::kPieceLayer);
    if (!bkChessLayOut) {
        QE_LOGE("PlayUIWs: piece layer %d missing", tags::kPieceLayer);
        bkChessLayOut = Node::create();
        panel->addChild(bkChessLayOut, 5, tags::kPieceLayer);
    }
    pieces.attach(bkChessLayOut);
    for (int tag : {tags::kShareButton, tags::kMenuButton, tags::kSoundButton, tags::kHintButton, tags::kUndoButton,
                    tags::kLevelButton, tags::kBackButton, tags::kNewGameButton}) {
        onClick(
            ui::Helper::seekWidgetByTag(panel, tag), [this, tag] { onButton(tag); }, [this] { setUnSelectTexture(); });
    }
}

void PlayUIWs::initPlayChess() {
    preFrameSprite = nullptr;
    frameSprite = nullptr;
    bool chanllenge = game.getChanllenge();
    SaveFileManager::getInstance()->setFileRD(chanllenge, game.getStrFile());
    if (chanllenge) {
        PlayReadouts(playBkWidget).showLevelPanel(false);
        game.createPosition(false);
        game.createEngine(g_canjuLevel.load());
        ChessSaveAdapter::readChessDataFile(this);
        if (firstStatis && SaveFileManager::getInstance()->getNewGame()) Stat_GameStartTimes_chanllege(getModelName());
        SaveFileManager::getInstance()->saveInfoToDataFile(0);
    } else {
        int level = chosenLevel(g_nLevel.load());
        g_nLevel.store(level);
        setLoadTextureForModel(level);
        game.createPosition(playsOnSpPosition(level));
        game.createEngine(level);
        ChessSaveAdapter::readChessDataFile(this);
        if (firstStatis && SaveFileManager::getInstance()->getNewGame()) Stat_GameStartTimes(getModelName());
        if (SaveFileManager::getInstance()->getPlayMode() == 1) PlayReadouts(playBkWidget).showLevelPanel(false);
    }
    game.wireEngine();
}

void PlayUIWs::initSoundFrame() {
    ui::Widget* panel = ui::Helper::seekWidgetByTag(playBkWidget, tags::kSoundPanel);
    if (!panel) return;
    soundLayer = SoundLayer::create(panel);
    panel->setVisible(false);
    soundPanelShown = false;
}

// ---------------------------------------------------------------------------------------------
// Queries

std::string PlayUIWs::getModelName() const {
    if (game.isPlayers() || game.isPlayersMode()) return "Level_renren";
    if (game.getChanllenge()) return getModelNameForFile();
    int level = g_nLevel.load();
    if (level >= 1 && level <= 7) return PUB_strformat("Level%d", level);
    return "";
}

bool PlayUIWs::hasPanelOpen() const {
    for (int tag : {tags::kMenuLayer, tags::kSetUpLayer, tags::kSharePage, tags::kResultPanel, tags::kPropShare,
                    tags::kDrawOffer})
        if (getChildByTag(tag)) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Drawing

void PlayUIWs::DrawChesses() {
    if (!bkChessLayOut) return;
    for (int col = rules::kFileLeft; col <= rules::kFileRight; ++col) {
        for (int row = rules::kRankTop; row <= rules::kRankBottom; ++row) {
            int sq = rules::squareOf(row, col);
            int pc = getPosStruct()->ucpcSquares[sq];
            if (pc != 0) createPiece(squarePoint(sq), pc, sq);
        }
    }
}

void PlayUIWs::createPiece(const Vec2& point, int pc, int sq) { pieces.create(point, pc, sq, roateChess); }

int PlayUIWs::removePiece(int sq) { return pieces.remove(sq); }

void PlayUIWs::changeBlackAndRedChess(float angle) {
    pieces.turn(angle);
    roateChess = angle != 0.f;
}

void PlayUIWs::changePlayIcon() {
    // The position's side belongs to a running search; every caller comes here between searches.
    game.settleSideToMove();
    showTurnReadout();
}

void PlayUIWs::showTurnReadout() {
    // Hint and undo wait for the player's turn: greyed while the computer is to move.
    ChessRole* role = curRole();
    PlayReadouts(playBkWidget).showTurn(getSideToMove(), role && role->isComputer());
}

void PlayUIWs::clearSelFrames() {
    if (preFrameSprite) {
        preFrameSprite->removeFromParent();
        preFrameSprite = nullptr;
    }
    if (frameSprite) {
        frameSprite->removeFromParent();
        frameSprite = nullptr;
    }
}

void PlayUIWs::showSelFrame(int side, const Vec2& point, int which) {
    Sprite*& slot = which == 0 ? preFrameSprite : frameSprite;
    if (slot) slot->removeFromParent();
    slot = pieces.frame(side, point, roateChess);
}

void PlayUIWs::setSelectTexture(int sq) {
    if (pieceRaised) return;
    Sprite* sprite = pieceSprite(sq);
    if (!sprite) return;
    getSearchEngineWs()->setSelNode(sprite);
    clearSelFrames();
    int side = getPosStruct()->side;
    showSelFrame(side, sprite->getPosition(), 0);
    if (game.bothHuman() && side == 1) {
        sprite->setScale(PieceSprites::kRaisedScale);
        preFrameSprite->setScale(PieceSprites::kBlackFrameScale);
    } else {
        preFrameSprite->setScale(PieceSprites::kRaisedScale);
        PieceSprites::raise(sprite, roateChess);
    }
    pieceRaised = true;
}

void PlayUIWs::setUnSelectTexture() {
    if (!pieceRaised) return;
    pieceRaised = false;
    SearchEngineWsMD* engine = getSearchEngineWs();
    auto* sprite = dynamic_cast<Sprite*>(engine ? engine->getSelNode() : nullptr);
    if (!sprite) return;
    // The side to move as shown: the position's own side belongs to a running search.
    bool scaledOnly = game.bothHuman() && getSideToMove() == 1;
    if (scaledOnly) sprite->setScale(1.0f);
    else PieceSprites::lower(sprite, roateChess);
    if (preFrameSprite) {
        preFrameSprite->setPosition(sprite->getPosition() + PieceSprites::frameOffset(roateChess));
        preFrameSprite->setScale(1.0f);
    }
}

// ---------------------------------------------------------------------------------------------
// Input

bool PlayUIWs::acceptsBoardTouch() const {
    if (!touched || leaving) return false;
    ChessRole* role = curRole();
    if (!role || role->isComputer()) return false;
    if (role->getMoving() || role->getHinted() || game.getUndo()) return false;
    return movingNode == nullptr;
}

int PlayUIWs::boardSquareAt(const Vec2& location) const {
    int sq = chessboard::squareAt(boardPos, boardSize, convertToNodeSpace(location));
    return sq != 0 && roateChess ? flipSquare(sq) : sq;
}

bool PlayUIWs::onTouchBegan(Touch* touch, Event*) {
    drag = PieceDrag{};
    if (!acceptsBoardTouch()) return true;
    int sq = boardSquareAt(touch->getLocation());
    if (sq == 0) return true;
    game.setBtnDown(false);
    if (pieceRaised && getSearchEngineWs()->getSelectedSquare() == sq) {
        // The picked-up piece pressed again: a tap puts it down (on release), a drag takes it on.
        if (Sprite* sprite = pieceSprite(sq)) {
            drag = PieceDrag{sq, false, sprite->getPosition(), true};
            return true;
        }
    }
    getSearchEngineWs()->ClickSquare(sq);
    if (soundPanelShown) {
        if (ui::Widget* panel = ui::Helper::seekWidgetByTag(playBkWidget, tags::kSoundPanel)) panel->setVisible(false);
        soundPanelShown = false;
    }
    // The press picked the piece up: it may be dragged to where it goes.
    if (pieceRaised && getSearchEngineWs()->getSelectedSquare() == sq)
        if (Sprite* sprite = pieceSprite(sq)) drag = PieceDrag{sq, false, sprite->getPosition()};
    return true;
}

void PlayUIWs::onTouchMoved(Touch* touch, Event*) {
    if (drag.from == 0 || !pieceRaised) return;
    Sprite* sprite = pieceSprite(drag.from);
    if (!sprite) return;
    // A finger that barely moves is still a tap.
    if (!drag.dragging && (touch->getLocation() - touch->getStartLocation()).length() < kDragStartDistance) return;
    if (!drag.dragging) sprite->setLocalZOrder(100);  // above the pieces it passes, as a slide is
    drag.dragging = true;
    sprite->setPosition(bkChessLayOut->convertToNodeSpace(touch->getLocation()));
}

void PlayUIWs::onTouchEnded(Touch* touch, Event*) {
    PieceDrag ended = drag;
    drag = PieceDrag{};
    if (!ended.dragging) {
        if (ended.putDownOnTap && pieceRaised && acceptsBoardTouch()) getSearchEngineWs()->ClickSquare(ended.from);
        return;
    }
    // The piece goes back to its raised spot; from there it slides, or shakes when refused, as
    // after a second tap.
    if (Sprite* sprite = pieceSprite(ended.from)) {
        sprite->setPosition(ended.raisedAt);
        sprite->setLocalZOrder(1);
    }
    if (!pieceRaised || !acceptsBoardTouch()) return;
    int sq = boardSquareAt(touch->getLocation());
    if (sq == 0 || sq == ended.from) return;
    getSearchEngineWs()->ClickSquare(sq);
}

void PlayUIWs::onTouchCancelled() {
    if (drag.dragging) {
        if (Sprite* sprite = pieceSprite(drag.from)) {
            sprite->setPosition(drag.raisedAt);
            sprite->setLocalZOrder(1);
        }
    }
    drag = PieceDrag{};
}

void PlayUIWs::onButton(int tag) {
    if (leaving) return;
    switch (tag) {
        case tags::kShareButton:
            if (!getChildByTag(tags::kSharePage))
                if (auto* panel = HelpAndShare::create("sharepage/sharepage_1.json", this))
                    addChild(panel, 100, tags::kSharePage);
            break;
        case tags::kMenuButton:
            game.setBtnDown(true);
            if (!getChildByTag(tags::kMenuLayer)) {
                if (auto* panel = MenuLayer::create("menu/menu_1.json", this)) addChild(panel, 100, tags::kMenuLayer);
                else game.setBtnDown(false);  // no menu to close: let the game go on
            }
            break;
        case tags::kSoundButton: {
            soundPanelShown = !soundPanelShown;
            if (ui::Widget* panel = ui::Helper::seekWidgetByTag(playBkWidget, tags::kSoundPanel))
                panel->setVisible(soundPanelShown);
            break;
        }
        case tags::kHintButton: onHint(); break;
        case tags::kUndoButton: onUndo(); break;
        case tags::kLevelButton:
            if (!getChildByTag(tags::kSetUpLayer)) {
                if (SetUpLayer* setup = SetUpLayer::create("setup/setup_1.json", this)) {
                    setup->openOnLevels();
                    addChild(setup, 100, tags::kSetUpLayer);
                }
            }
            break;
        case tags::kBackButton: popStartUIScene(); break;
        case tags::kNewGameButton: replayGame(); break;
        default: break;
    }
}

void PlayUIWs::onKeyReleased(int keyCode) {
    if (keyCode != 6 && keyCode != 7) return;
    if (game.getChanllenge()) {
        popStartUIScene();
        return;
    }
    if (hasPanelOpen() || leaving) return;
    game.setBtnDown(true);
    completePendingMoves(true);
    leaveToStartMenu();
}

void PlayUIWs::completePendingMoves(bool keepHinted) {
    // Wait for the worker to notice the stop request rather than guessing with a fixed sleep.
    PUB_Sleep(32);
    waitForWorkers();
    ChessRole* role = curRole();
    if (movingNode) {
        // A move still sliding (human or computer): finish it at once.
        finishSlidingMove();
    } else if (game.getCmputerMove() && role && role->getFinishSearch()) {
        if (int mv = getSearchEngineWs()->getLastMove()) {
            movePieceSprite(mv, 0);
            finishSlidingMove();
        }
    } else if (keepHinted && role && role->getHinted()) {
        role->setHinted(false);
    }
    game.setCmputerMove(false);
}

void PlayUIWs::popStartUIScene() {
    if (leaving) return;
    game.setBtnDown(true);
    completePendingMoves(false);
    leaveToStartMenu();
}

void PlayUIWs::leaveToStartMenu() {
    game.setCmputerMove(false);
    pause();
    leaving = true;
    g_bPopScene = true;
    if (g_nPlayModel == 2) {
        Director::getInstance()->popScene();
    } else {
        screenServices().goToStartMenu();
    }
}

// ---------------------------------------------------------------------------------------------
// Moves

void PlayUIWs::movePieceSprite(int mv, int byHuman) {
    int src = moveSrc(mv), dst = moveDst(mv);
    Sprite* sprite = pieceSprite(src);
    if (!sprite) return;
    movingNode = sprite;
    game.setStartGame(true);
    if (byHuman) {
        if (frameSprite) {
            frameSprite->removeFromParent();
            frameSprite = nullptr;
        }
    } else {
        clearSelFrames();
    }
    int captured = 0;
    if (pieceSprite(dst)) {
        playEffect("sound/effect/eat.mp3");
        captured = removePiece(dst);
    }
    int side = getPosStruct()->side;
    if (!byHuman) showSelFrame(side, sprite->getPosition(), 0);
    showSelFrame(side, squarePoint(dst), 1);
    auto* slide = Sequence::create(MoveTo::create(kMoveSeconds, squarePoint(dst)),
                                   CallFuncN::create([this](Node* n) { chessMoveDone(n, true); }));
    slide->setTag(kMoveActionTag);
    sprite->runAction(slide);
    sprite->setLocalZOrder(100);
    sprite->setTag(dst);
    pendingMove = _move_pccapture{mv, captured, side};
    // Saved at the move, as made: a quit during the slide keeps it. A move that ends the game is
    // recorded as that when the slide ends. No search runs here (a computer's search has returned
    // its move), so the position may be tried.
    pendingEndsGame = game.moveEndsGame(mv);
    if (!pendingEndsGame) savePlayInfo();
}

void PlayUIWs::chessMoveDone(Node* node, bool startNext) {
    game.setBtnDown(false);
    SaveFileManager::getInstance()->setOperator(1);
    getSearchEngineWs()->setSelNode(nullptr);
    if (node) node->setLocalZOrder(1);
    xiangqi::ChessGame::Verdict verdict = game.playMove(pendingMove);
    changePlayIcon();
    updateHintUndoPorpNumber();
    bool goOn = showVerdict(verdict);
    movingNode = nullptr;
    if (!goOn) return;
    // Saved before the computer starts: the save reads the engine, which its worker then owns.
    savePlayInfo();
    if (!getSearchEngineWs()->getGameOver() && startNext) curRole()->movePiece();
}

bool PlayUIWs::showVerdict(const xiangqi::ChessGame::Verdict& verdict) {
    using Kind = xiangqi::ChessGame::Verdict::Kind;
    if (verdict.kind == Kind::Mate || verdict.kind == Kind::PerpetualCheck) {
        movingNode = nullptr;
        GameOver(verdict.result);
        return false;
    }
    if (verdict.offerDraw) createCheckHintOrDrawChess(false);
    if (!getSearchEngineWs()->getGameOver()) {
        if (verdict.check) {
            playEffect("sound/effect/danger.mp3");
            createCheckHintOrDrawChess(true);
        } else {
            playEffect("sound/effect/go.wav");
        }
        if (curRole()->isHuman()) touched = true;
    }
    return true;
}

void PlayUIWs::createCheckHintOrDrawChess(bool check) {
    if (check) {
        Sprite* warn = Sprite::create("playui/check.png");
        warn->setPosition(368.f, 564.f);
        addChild(warn, 100, tags::kCheckBurst);
        warn->runAction(Sequence::create(ScaleTo::create(0.3f, 0.55f), DelayTime::create(0.5f), FadeOut::create(0.5f),
                                         RemoveSelf::create()));
    } else {
        if (DrawChess* panel = DrawChess::create("playui/drawchess.json", this)) addChild(panel, 100, tags::kDrawOffer);
    }
}

void PlayUIWs::refuseMove(int sq, bool selfCheck) {
    ++refusals;
    // A short wiggle on the spot (a turn, so the piece never leaves its point): wider, and with
    // the danger sound, for a move into check.
    if (Sprite* sprite = pieceSprite(sq); sprite && !sprite->getActionByTag(kRefuseActionTag)) {
        float deg = selfCheck ? 12.f : 6.f;
        auto* shake = Sequence::create(RotateBy::create(0.04f, deg), RotateBy::create(0.08f, -2 * deg),
                                       RotateBy::create(0.04f, deg));
        shake->setTag(kRefuseActionTag);
        sprite->runAction(shake);
    }
    if (selfCheck) {
        playEffect("sound/effect/danger.mp3");
        // Says why: the shake alone does not tell a move into check from one out of reach.
        kestrin::common::showToast(host::isChineseLanguage() ? "不能走：这步会让你的将帅被将军"
                                                             : "Not allowed: that move leaves your general in check");
    }
}

void PlayUIWs::playEffect(const char* path) { screenServices().playSound(path); }

void PlayUIWs::checkCmputerMoveSprite(float dt) {
    ChessRole* role = curRole();
    if (role && (role->isComputer() || role->getHinted())) {
        runClockAction();
        role->setClock(true);
    }
    // The labels change once a second; rewriting them every frame would re-render their text.
    if (game.getStartGame() && game.getClock().advance(dt)) PlayReadouts(playBkWidget).showClock(game.getClock());
    if (game.getCmputerMove()) {
        game.setCmputerMove(false);
        movePieceSprite(getSearchEngineWs()->getLastMove(), 0);
    }
}

void PlayUIWs::setClockAnimation() {
    clockSprite = Sprite::create("playui/clock/1.png");
    if (!clockSprite) return;
    clockSprite->setName("clock");  // automation waits on it to see the computer thinking
    clockSprite->setPosition(670.f, 1000.f);
    clockSprite->setScale(0.4f);
    clockSprite->setVisible(false);
    addChild(clockSprite, 50);
    Animation* anim = Animation::create();
    for (int i = 1; i <= 26; ++i) anim->addSpriteFrameWithFile(PUB_strformat("playui/clock/%d.png", i));
    anim->setDelayPerUnit(0.2f);
    clockAction = RepeatForever::create(Animate::create(anim));
    clockSprite->runAction(clockAction);
    Director::getInstance()->getActionManager()->pauseTarget(clockSprite);
}

void PlayUIWs::runClockAction() {
    if (!clockSprite) return;
    clockSprite->setVisible(true);
    Director::getInstance()->getActionManager()->resumeTarget(clockSprite);
}

void PlayUIWs::stopClockAction() {
    if (!clockSprite) return;
    Director::getInstance()->getActionManager()->pauseTarget(clockSprite);
    clockSprite->setVisible(false);
}

// ---------------------------------------------------------------------------------------------
// Hints and undo

void PlayUIWs::resetRolePropLimit() { game.getProps().resetToday(SettingsStore::getInstance()); }

void PlayUIWs::initHintUndoPropNum() { game.getProps().loadToday(SettingsStore::getInstance()); }

void PlayUIWs::exitHintUndoPropNum() {
    game.getProps().save(SettingsStore::getInstance());
    // One commit for the counters and the operated flags: each commit syncs the disk.
    SaveFileManager::getInstance()->setOperatorForKey();
}

void PlayUIWs::updateHintUndoPorpNumber() { PlayReadouts(playBkWidget).showProps(game.getProps()); }

void PlayUIWs::checkHintUndoLimit() { updateHintUndoPorpNumber(); }

void PlayUIWs::openPropShare(int kind) {
    if (getChildByTag(tags::kPropShare)) return;
    if (auto* panel = HintUndoShare::create("playui/prop/ui/propshare_1.json", this, kind))
        addChild(panel, 100, tags::kPropShare);
}

void PlayUIWs::onHint() {
    if (game.getUndo()) return;
    ChessRole* role = curRole();
    ChessRole* opp = oppRole();
    if (!role || role->isComputer()) return;
    if (opp && !opp->getMoveDone()) return;
    if (role->getMoving() && !role->getMoveDone()) return;
    if (movingNode) return;
    role->hintToMove();
    Stat_GameItemUse("Hint");
}

void PlayUIWs::onUndo() {
    UndoGate::Decision press = game.pressUndo(PUB_GetCurrentTimeMS(), movingNode != nullptr);
    if (press.action != UndoGate::Action::TakeBack) return;
    undoPieceSprite(press.plies, false);
    Stat_GameItemUse("undo");
}

void PlayUIWs::undoPieceSprite(int plies, bool fromKillPanel) {
    if (fromKillPanel) {
        // The mate is taken back: the game goes on and its save comes back with the undo.
        withdrawResult();
        resume();
    } else if (!getUndoStack().empty() && !game.getProps().chargeUndo()) {
        openPropShare(1);
        return;
    }
    ChessRole* role = curRole();
    stopTurnForUndo(role);
    if (getUndoStack().empty()) return;
    takeBack(UndoGate::pliesToTake(plies, static_cast<int>(getUndoStack().size())));
    role->subCurStep();
}

void PlayUIWs::stopTurnForUndo(ChessRole* role) {
    setUnSelectTexture();
    getSearchEngineWs()->setGameOver(false);
    if (!role->getFinishSearch()) {
        game.setBtnDown(true);
        role->moveDone();
    }
    // The position is about to change on this thread: the search must have returned first.
    waitForWorkers();
    game.setCmputerMove(false);
}

void PlayUIWs::takeBack(int plies) {
    game.setUndo(true);
    updateHintUndoPorpNumber();
    clearSelFrames();
    for (int i = 0; i < plies && !getUndoStack().empty(); ++i) slideBack(game.takeBackPly(), i, plies);
}

void PlayUIWs::slideBack(const _move_pccapture& rec, int i, int plies) {
    int src = moveSrc(rec.mv), dst = moveDst(rec.mv);
    if (Sprite* sprite = pieceSprite(dst)) {
        sprite->setTag(src);
        int side = rec.side;
        Vec2 from = sprite->getPosition();
        Vec2 to = squarePoint(src);
        int index = i + 1;
        int mv = rec.mv;
        sprite->runAction(Sequence::create(
            DelayTime::create(i * kMoveSeconds), CallFunc::create([this, side, from, to] {
                showSelFrame(side, from, 0);
                showSelFrame(side, to, 1);
            }),
            MoveTo::create(kMoveSeconds, to),
            CallFuncN::create([this, mv, plies, index](Node* n) { checkFinishUndo(n, mv, plies, index); })));
    }
    if (rec.pcCaptured) createPiece(squarePoint(dst), rec.pcCaptured, dst);
}

void PlayUIWs::checkFinishUndo(Node*, int mv, int plies, int index) {
    playEffect("sound/effect/go.wav");
    game.finishSlide(mv);
    if (index == plies) finishUndo(plies);
}

void PlayUIWs::finishUndo(int plies) {
    // The side to move is settled before the computer may start thinking: its worker reads it.
    game.endUndo(plies);
    showTurnReadout();
    ChessRole* role = curRole();
    if (role->isHuman()) {
        touched = true;
        stopClockAction();
        if (ChessRole* opp = oppRole()) opp->moveDone();
    } else {
        game.setBtnDown(false);
        game.setUndo(false);
        role->movePiece();
    }
    // The slides framed the plies taken back; the frames now mark the move last on the board, or
    // nothing when none is left.
    clearSelFrames();
    if (plies != 1 && !getUndoStack().empty()) game.setBtnDown(false);
    showUndoLaatSelFrame();
    savePlayInfo();
}

void PlayUIWs::showUndoSelFrame(int mv, int side) {
    showSelFrame(side, squarePoint(moveSrc(mv)), 0);
    if (Sprite* s = pieceSprite(moveDst(mv))) showSelFrame(side, s->getPosition(), 1);
}

void PlayUIWs::showUndoLaatSelFrame() {
    if (!getUndoStack().empty()) {
        const _move_pccapture& top = getUndoStack().back();
        showUndoSelFrame(top.mv, top.side);
    }
    game.setUndo(false);
}

// ---------------------------------------------------------------------------------------------
// Levels

bool PlayUIWs::isLevelChange(int level) {
    if (level == g_nLevel.load()) return false;
    bool now = game.isLevelChange(level, movingNode != nullptr);
    setLoadTextureForModel(level);
    return now;
}

void PlayUIWs::setLoadTextureForModel(int level) { PlayReadouts(playBkWidget).showLevel(level); }

void PlayUIWs::isRoleChange(int redKind, int blackKind) {
    ChessRole* red = getRedChessRole();
    ChessRole* black = getBlkChessRole();
    bool changed = redKind != red->getRoleKind() || blackKind != black->getRoleKind();
    if (changed && !movingNode) {
        // Whatever was searched was searched for the old sides: a found move would be played for
        // a side that is now the human's, a stopped one would leave its clock running.
        stopSearchAndWait();
        game.setCmputerMove(false);
        settleRoles();
    }
    red->setRoleKind(redKind);
    black->setRoleKind(blackKind);
    bool humanBlackVsComputer = redKind == 0 && blackKind == 1;
    changeBlackAndRedChess(humanBlackVsComputer ? 180.f : 0.f);
    ChessRole* role = curRole();
    if (role->isComputer() && role->getFinishSearch()) role->setMoving(true);
    resumeTurn();
    if (role->isHuman()) touched = true;
    // The side to move may have changed hands: its buttons follow.
    showTurnReadout();
}

void PlayUIWs::resumeTurn() {
    if (leaving || !getSearchEngineWs() || getSearchEngineWs()->getGameOver()) return;
    if (game.getUndo() || movingNode) return;  // the slide's end starts the next turn
    ChessRole* role = curRole();
    if (!role) return;
    if (role->isThinking()) {
        if (!game.getBtnDown()) return;  // a live search: its move arrives through the frame poll
        // A search told to stop gives up within a node: let it return before deciding.
        waitForWorkers();
    }
    game.setBtnDown(false);
    if (game.foundMoveWaiting()) return;
    if (role->isComputer()) {
        role->movePiece();
    } else if (role->getHinted()) {
        role->restartSearch();
    } else {
        touched = true;
    }
}

// ---------------------------------------------------------------------------------------------
// Game end

void PlayUIWs::GameOver(int result) {
    pause();
    ScreenShotSave();
    getSearchEngineWs()->setGameOver(true);
    // On record at once: a quit at the panel that follows must neither drop a win nor let a loss
    // be dodged.
    recordResult(result);
    if (result == 2 || getEndReason() == 1) {
        // A draw accepted or a perpetual check decided by the rule: nothing to take back.
        RoleGameOver(result);
        return;
    }
    game.getClock().setLongGame(false);
    if (KillOkOrUndo* panel = KillOkOrUndo::create("gameover/kill/kill_1.json", this)) {
        panel->setBtn(result);
        addChild(panel, 100);
    } else {
        RoleGameOver(result);  // without the question the result stands
    }
    playEffect("sound/effect/kill.mp3");
}

void PlayUIWs::RoleGameOver(int result) {
    SaveFileManager::getInstance()->deleteFileFD();
    game.setGameResult(result);
    screenServices().stopMusic();
    recordResult(result);
    playEffect(GameOutcome::resultSound(result));
    int kind = getChanllenge() ? 1 : 0;
    bool rated =
        GameOutcome::countFinished(kind, s_finishedKind, s_finishedGames) &&
        custom_ld::GameReputationLayer::createReputationLayer(this, "reputation/GameReputationLayer.json", false);
    if (rated) g_bCommentGameOver = true;
    else gameOverAfterComment();
    KestrinAd::showInterstitial(1);
}

void PlayUIWs::recordResult(int result) {
    if (recordedResult >= 0) return;
    recordedRow = statisticsRow();
    recordedResult = result;
    saveHeroRankInfo(result);
    removeFinishedGame(result);
    countGameOver(result);
    xiangqi::keepFinishedGame(game, result, g_nLevel.load(), getPlayTime());
}

void PlayUIWs::withdrawResult() {
    if (recordedResult < 0) return;
    SaveFileManager::getInstance()->withdrawHeroRankInfo(recordedRow, recordedResult);
    xiangqi::forgetFinishedGame(game);
    recordedResult = -1;
    recordedRow = -1;
}

void PlayUIWs::removeFinishedGame(int result) {
    auto* saves = SaveFileManager::getInstance();
    bool chanllenge = getChanllenge();
    if (chanllenge && (result == 1 || result == 2)) saves->saveInfoToDataFile(result);
    saves->removeChessDataFile(chanllenge ? saves->getPuzzleInfoFile(getStrFile()) : saves->getDataFileSrc());
}

void PlayUIWs::countGameOver(int result) {
    if (!firstStatis) return;
    std::string name = getModelName();
    std::string wl = getWinOrLose(result);
    if (getChanllenge()) {
        Stat_GameOverTimes_chanllege(name);
        if (!wl.empty()) Stat_GameOverTimes_chanllege_win_lose(wl);
    } else {
        Stat_GameOverTimes(name);
        if (!wl.empty()) Stat_GameOverTimes_win_lose(wl);
    }
}

std::string PlayUIWs::getModelNameForFile() const {
    const std::string& strFile = game.getStrFile();
    size_t slash = strFile.rfind('/');
    size_t dot = strFile.rfind('.');
    size_t from = slash == std::string::npos ? 0 : slash + 1;
    if (dot == std::string::npos || dot < from) dot = strFile.size();
    return strFile.substr(from, dot - from);
}

void PlayUIWs::gameOverAfterComment() {
    if (getChildByTag(tags::kResultPanel)) return;
    int gameResult = getGameResult();
    GameOverLayer* panel = GameOverLayer::create(GameOutcome::resultLayout(gameResult), this, gameResult, 0);
    if (!panel) return;
    int steps = GameOutcome::shownSteps(curRole()->getCurStep(), gameResult);
    panel->setStepAndTimeTextLabel(getStringTime(static_cast<int>(getPlayTime())), steps);
    addChild(panel, 20, tags::kResultPanel);
    if (getEndReason() == 1) panel->showEndReason("长将判负 / Perpetual check loses");
    panel->changeUISpot();
}

std::string PlayUIWs::getWinOrLose(int result) const {
    return GameOutcome::winOrLose(getModelName(), getRedChessRole()->isHuman() != getBlkChessRole()->isHuman(), result);
}

int PlayUIWs::statisticsRow() const {
    return GameOutcome::statisticsRow(getChanllenge(), game.bothHuman(), g_nHeroRank, g_nLevel.load());
}

void PlayUIWs::saveHeroRankInfo(int result) {
    SaveFileManager::getInstance()->saveHeroRankInfo(statisticsRow(), result);
}

void PlayUIWs::ScreenShotSave() {
    if (fullScrennSprt) fullScrennSprt->setVisible(false);
    // The board and its bars without the banner row: visible width, visible height - 23, from
    // 86 units up.
    Size vs = Director::getInstance()->getVisibleSize();
    successSpot =
        Director::getInstance()->captureRegion(gameOverSpot, Rect{Vec2{0.f, 86.f}, Size{vs.width, vs.height - 23.f}});
    if (fullScrennSprt) fullScrennSprt->setVisible(true);
}

void PlayUIWs::replayGame() {
    if (leaving) return;
    // A thinking computer no longer refuses the new game (the player could be left with no way
    // on): its search is stopped first.
    if (getRedChessRole()->getClock() || getBlkChessRole()->getClock() || isComputerThinking()) {
        stopSearchAndWait();
        game.setCmputerMove(false);
        settleRoles();
    }
    SaveFileManager::getInstance()->setNewGame(true);
    Scene* next = getChanllenge() ? createSceneByChanllege(getStrFile())
                  : isPlayers()   ? createPlayersScene()
                                  : createScene();
    if (!next) return;
    game.setBtnDown(true);
    leaving = true;
    Director::getInstance()->replaceScene(next);
    KestrinAd::showInterstitial(1);
}

// ---------------------------------------------------------------------------------------------
// Saving and lifecycle

void PlayUIWs::getPlayInfo(_st_play_info& info) const {
    game.getPlayInfo(info);
    info.touched = touched;
    info.roateChess = roateChess;
    info.pieceRaised = pieceRaised;
}

void PlayUIWs::setPlayInfo(const _st_play_info& info) {
    game.setPlayInfo(info);
    // The saved time shows at once, also while the clock waits for the first move.
    PlayReadouts(playBkWidget).showClock(game.getClock());
    touched = info.touched;
    roateChess = info.roateChess;
    // No sprite is raised after loading, so a stored raise would only block the next selection.
    pieceRaised = false;
    if (roateChess) changeBlackAndRedChess(180.f);
}

void PlayUIWs::finishSlidingMove() {
    if (!movingNode) return;
    Node* sprite = movingNode;
    sprite->stopActionByTag(kMoveActionTag);
    sprite->setPosition(squarePoint(moveDst(pendingMove.mv)));
    chessMoveDone(sprite, false);
}

void PlayUIWs::savePlayInfo() {
    if (movingNode && pendingEndsGame) {
        // Saving during a move that ends the game (the application leaving): the game ends now,
        // its result on record, rather than after a slide the quit may never let finish.
        finishSlidingMove();
        return;
    }
    ChessSaveAdapter::saveChessDataFile(this);
    exitHintUndoPropNum();
}

void PlayUIWs::onEnter() {
    Layer::onEnter();
    offsetPos = Vec2{0.f, static_cast<float>(KestrinAd::getAdBannerOffset("qel_var"))};
    boardPos = Vec2{chessboard::kBoardCentreX, chessboard::kBoardCentreY} + offsetPos;
    KestrinAd::showBanner(1);
}

void PlayUIWs::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    SaveFileManager::getInstance()->setFileRD(getChanllenge(), getStrFile());
}

void PlayUIWs::onExitTransitionDidStart() {
    Layer::onExitTransitionDidStart();
    if (getLongGame()) g_bGoodComment = true;
    if (firstStatis) {
        if (getChanllenge()) Stat_GameStopTime_canju(getModelName());
        else Stat_GameStopTime(getModelName());
    }
    if (!getRedChessRole()->getClock() && !getBlkChessRole()->getClock()) savePlayInfo();
    SaveFileManager::getInstance()->deleteFileFD();
    KestrinAd::hideBanner();
}
