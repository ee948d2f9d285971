#include "app/StartUI.h"

#include "app/AppLang.h"
#include "app/ButtonClick.h"
#include "app/ScreenCreate.h"
#include "app/SoundManager.h"
#include "app/StartUITags.h"
#include "challenge/ChallengeLayer.h"
#include "challenge/ChessPanels.h"
#include "challenge/logic/ChallengeCatalog.h"
#include "chess_ui/PlayUIWs.h"
#include "darkchess/TempAnqiUILayer.h"
#include "earn/CBallCashGift.h"
#include "earn/CGainCoinLayer.h"
#include "earn/ComWeixinScene.h"
#include "economy/CommentReward.h"
#include "economy/ShareReward.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/platform/Director.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "games/hall/StartScene.h"
#include "host/Kestrin.h"
#include "persistence/SaveFileManager.h"
#include "rewards/CMoreExcitingScene.h"
#include "rewards/ComMoreGameBtnCreate.h"

using namespace qe;
namespace tags = startui_tags;

std::string SystemLanguage = "en";

namespace {
constexpr int kStartButtons[] = {tags::kComputerGame, tags::kTwoPlayers, tags::kChallenge,
                                 tags::kDarkChess,    tags::kStatistics, tags::kHelp,
                                 tags::kShare,        tags::kFeedback,   tags::kMoreGames};
}  // namespace

Scene* StartUI::createScene() {
    StartUI* layer = create();
    if (!layer) return nullptr;
    Scene* scene = Scene::create();
    scene->setTag(tags::kStartScene);
    scene->addChild(layer, 0, tags::kStartLayer);
    return scene;
}

StartUI* StartUI::create() {
    return createWith(new StartUI(), [](StartUI& l) { return l.init(); });
}

Sprite* StartUI::createSpriteIPAD(Node* node, const std::string& file) {
    Sprite* sprite = Sprite::create(file);
    Size vs = Director::getInstance()->getVisibleSize();
    Vec2 vo = Director::getInstance()->getVisibleOrigin();
    sprite->setAnchorPoint(Vec2{0.5f, 0.5f});
    sprite->setPosition(vo.x + vs.width / 2, vo.y + vs.height / 2);
    if (node) node->addChild(sprite, -1);
    return sprite;
}

bool StartUI::init() {
    if (!Layer::init()) return false;
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](EventKeyboard::KeyCode code, Event*) {
        if (isBackKey(code)) onBackKey();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    root = ui::LayoutReader::createFromFile("startui/startui_1.json");
    if (root) addChild(root, 0);
    createSpriteIPAD(this, "startui/bk.jpg");
    for (int tag : kStartButtons) {
        ui::Widget* btn = root ? ui::Helper::seekWidgetByTag(root, tag) : nullptr;
        if (!btn) continue;
        onClick(btn, [this, tag] { touchButton(tag, int(ui::Widget::TouchEventType::ENDED)); });
    }
    Size vs = Director::getInstance()->getVisibleSize();
    Vec2 vo = Director::getInstance()->getVisibleOrigin();
    auto* hall = ui::Button::create("startui/next1.png", "startui/next1.png");
    hall->setPressedActionEnabled(true);
    hall->setAnchorPoint(Vec2{1.f, 0.5f});
    hall->setPosition(vo.x + vs.width, vo.y + vs.height / 2);
    hall->setTag(tags::kHallButton);
    onClick(hall, [this] { touchButton(tags::kHallButton, int(ui::Widget::TouchEventType::ENDED)); });
    addChild(hall, 9, tags::kHallButton);
    // The top row: follow-us and gift codes where they are offered (Chinese, the host's flags),
    // the game centre, and the earn-gold page (which leads to the coin games) always.
    const Vec2 right = vo + Vec2{630.f, 1180.f};
    ComWeixinScene::keepWeixinBtn(this, vo + Vec2{90.f, 1180.f}, 9, "startui/money.png");
    ns_common::ComMoreGameBtnCreate::create(this, vo + Vec2{210.f, 1180.f}, 9, tags::kGameCentreButton,
                                            tags::kGameCentrePopup);
    const bool gift = ComCashGiftScene::createGiftBtn(this, right, 9, "startui/gift.png") != nullptr;
    EarnPage::addOpenButton(this, gift ? right - Vec2{120.f, 0.f} : right, 9, "startui/gaincoin.png", "btn_gaincoin",
                            [] { ns_common::CGainCoinScene::open(); });
    SoundManager::getInstance()->randomPlayBackGround();
    return true;
}

void StartUI::onEnter() {
    Layer::onEnter();
    // Back from a gift code that hid the follow page: the button goes now.
    const Vec2 vo = Director::getInstance()->getVisibleOrigin();
    ComWeixinScene::syncWeixinBtn(this, vo + Vec2{90.f, 1180.f}, 9, "startui/money.png");
    kestrin::common::checkComment(kestrin::common::commentReward, 600);
    if (g_bGoodComment) {
        g_bGoodComment = false;
        custom_ld::GameReputationLayer::createReputationLayer(this, "reputation/GameReputationLayer.json", false);
    }
    // The more-games button stays hidden while the host says so during the first day.
    scheduleOnce(
        [this](float) {
            ui::Widget* more = root ? ui::Helper::seekWidgetByTag(root, tags::kMoreGames) : nullptr;
            if (!more) return;
            bool firstDay =
                host::calendarDaysBetween(kestrin::common::getFirstStartGameTime(), Clock::get().wallSeconds()) < 1;
            more->setVisible(!(kestrin::common::isHiddenMoreApp() && firstDay));
        },
        0.f, "moreGames");
}

void StartUI::touchButton(int tag, int eventType) {
    // The press already played the button sound (onClick); only the release acts.
    if (getChildByTag(tags::kChallengePage)) return;
    if (eventType != int(ui::Widget::TouchEventType::ENDED)) return;
    switch (tag) {
        case tags::kComputerGame:
        case tags::kTwoPlayers:
            g_nPlayModel = tag == tags::kComputerGame ? 0 : 1;
            if (!isGuaidPlayerLayer("")) clickPlayModeBtn();
            break;
        case tags::kChallenge:
            g_nPlayModel = 2;
            if (ChallengeLayer* chooser = ChallengeLayer::create("challenge/messmodel_1.json", this))
                addChild(chooser, 100, tags::kChallengePage);
            break;
        case tags::kDarkChess: TempAnqiUILayer::openFromStartMenu(this); break;
        case tags::kStatistics:
            if (!getChildByTag(tags::kStatisticsPanel))
                if (HeroRank* panel = HeroRank::create("herorank/herorank.json", this))
                    addChild(panel, 100, tags::kStatisticsPanel);
            break;
        case tags::kHelp:
            if (!getChildByTag(tags::kHelpGuide))
                if (NewerGuide* guide = NewerGuide::create("newer", 0, nullptr))
                    addChild(guide, 9999, tags::kHelpGuide);
            break;
        case tags::kShare: shareMyGame(Ln_Share_Content); break;
        case tags::kFeedback: kestrin::common::showFeedback(); break;
        case tags::kMoreGames: ns_common::CMoreExcitingScene::open(); break;
        case tags::kHallButton:
            if (Scene* hall = StartScene::createScene()) Director::getInstance()->replaceScene(hall);
            break;
        default: break;
    }
}

bool StartUI::isGuaidPlayerLayer(const std::string& text) {
    auto& store = SettingsStore::getInstance();
    if (store.getBoolForKey("firststart", false)) return false;
    store.setBoolForKey("firststart", true);
    store.flush();
    if (GuideLayer* guide = GuideLayer::create(text, [this] { clickPlayModeBtn(); }))
        addChild(guide, 9999, tags::kFirstGameGuide);
    return true;
}

void StartUI::clickPlayModeBtn() {
    SaveFileManager* saves = SaveFileManager::getInstance();
    switch (saves->openGame(g_nPlayModel)) {
        case SaveFileManager::SavedGame::Ask:
            if (TempPlayUILayer* preview = TempPlayUILayer::create("playui/playui_1.json", g_nPlayModel))
                addChild(preview, 100);
            return;
        case SaveFileManager::SavedGame::Continue: saves->setNewGame(false); break;
        case SaveFileManager::SavedGame::None: saves->setNewGame(true); break;
    }
    Scene* scene = g_nPlayModel == 1 ? PlayUIWs::createPlayersScene() : PlayUIWs::createScene();
    if (scene) Director::getInstance()->pushScene(scene);
}

void StartUI::onBackKey() {
    Node* challenge = getChildByTag(tags::kChallengePage);
    if (challenge) {
        for (const char* name : {"killalllaw", "roadChess", "famousechess"}) {
            if (Node* sub = challenge->getChildByName(name)) {
                sub->removeFromParent();
                return;
            }
        }
        challenge->removeFromParent();
        return;
    }
    if (auto* popup = dynamic_cast<CasualPopup*>(getChildByTag(tags::kGameCentrePopup));
        popup && !popup->isFinished()) {
        popup->close();
        return;
    }
    for (int tag : {tags::kFirstGameGuide, tags::kStatisticsPanel, tags::kHelpGuide}) {
        if (Node* panel = getChildByTag(tag)) {
            panel->removeFromParentLater();
            return;
        }
    }
    kestrin::common::showExitGame();
}

bool StartUI::isChineseSystem() { return SystemLanguage == "zh"; }

void StartUI::shareMyGame(const std::string& text) {
    std::string key = isChineseSystem() ? "sharekey_zh" : "sharekey_en";
    std::string remote = kestrin::common::getOnlineConfigParams(key);
    kestrin::common::shareApp(remote.empty() ? text : remote, shareResultHandler(), 768, 750);
}

void StartUI::sharetheGamePlat(int platform) {
    kestrin::common::shareAppByPlat(platform, Ln_Share_Content, shareResultHandler());
}

host::ShareCallback StartUI::shareResultHandler() {
    return [](int state, int) {
        if (state == 1) kestrin::common::checkShare(shareReward, 86400);
    };
}

void StartUI::shareReward() {
    kestrin::common::shareReward_gold();
    auto& store = SettingsStore::getInstance();
    if (!store.getBoolForKey("nolimit", false)) {
        store.setBoolForKey("nolimit", true);
        store.flush();
        Scene* running = Director::getInstance()->getRunningScene();
        if (running && running->getTag() == 1) {
            if (auto* play = dynamic_cast<PlayUIWs*>(running->getChildByTag(0))) {
                play->setNoLimit(true);
                play->checkHintUndoLimit();
            }
        }
    }
}

std::string StartUI::resultShareText(int result) {
    if (!isChineseSystem()) return "";
    switch (result) {
        case 1: return "我在棋乐象棋里赢了一局，快来和我一起下棋吧！" + std::string(Ln_Share_Url);
        case 2: return "我在棋乐象棋里下了一盘和棋，你能赢吗？" + std::string(Ln_Share_Url);
        default: return "我在棋乐象棋里输了一局，来帮我报仇吧！" + std::string(Ln_Share_Url);
    }
}

namespace {
// The selected puzzle, made to agree with the file being played.
_st_int_model_big_small selectedPuzzle(const std::string& path) {
    SaveFileManager* saves = SaveFileManager::getInstance();
    _st_int_model_big_small sel = saves->getStIntModelBigSmall();
    if (path.empty() || challenge::puzzlePath(sel.model, sel.small) == path) return sel;
    for (int m = 0; m < challenge::kCatalogueCount; ++m) {
        const int flat = challenge::flatIndexOfPath(m, path);
        if (flat < 0) continue;
        sel.model = m;
        sel.small = flat;
        saves->setStIntModelBigSmall(sel);
        break;
    }
    return sel;
}
}  // namespace

bool StartUI::isLastPuzzle() {
    const _st_int_model_big_small sel = SaveFileManager::getInstance()->getStIntModelBigSmall();
    return !challenge::isCatalogue(sel.model) || challenge::isLastPuzzle(sel.model, sel.small);
}

std::string StartUI::nextPuzzleAfter(const std::string& path) {
    if (!challenge::isCatalogue(selectedPuzzle(path).model)) return "";
    Scene* scene = Director::getInstance()->getRunningScene();
    Node* layer = scene && scene->getChildByTag(0) ? scene->getChildByTag(0) : scene;
    return SaveFileManager::getInstance()->getNextFileFromCurData(layer);
}
