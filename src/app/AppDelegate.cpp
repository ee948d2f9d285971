#include "app/AppDelegate.h"

#include "app/AppEntry.h"
#include "app/AppLang.h"
#include "app/SoundManager.h"
#include "app/StartUI.h"
#include "chess_ui/PlayUIWs.h"
#include "common/PubUtil.h"
#include "darkchess/PlayUI.h"
#include "earn/EarnPage.h"
#include "earn/logic/ServerCall.h"
#include "economy/CommentReward.h"
#include "engine/core/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Scheduler.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/TextureCache.h"
#include "engine/platform/View.h"
#include "engine/scene/Scene.h"
#include "games/colorsquares/CFallSquareLayer.h"
#include "games/colorsquares/CFallSquareScene.h"
#include "games/falling/CTetrisGame.h"
#include "games/falling/CTetrisGameScene.h"
#include "games/hall/logic/GameItem.h"
#include "games/stars/PlayScene.h"
#include "host/HostServices.h"
#include "host/Kestrin.h"
#include "host/Language.h"
#include "host/Stat.h"
#include "host/ui/ScenePresenter.h"
#include "net/GameBaseInfo.h"
#include "net/OpenAppInfo.h"
#include "net/SWL.h"
#include "persistence/LockManager.h"
#include "persistence/SaveFileManager.h"
#include "persistence/SaveNotice.h"
#include "rewards/RemoteParams.h"
#include "rewards/logic/CoinGameSession.h"
#include "search/SearchState.h"

using namespace qe;

namespace {
constexpr int kGameNumber = 19;

PlayUIWs* runningPlayLayer() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene || scene->getTag() != 1) return nullptr;
    return dynamic_cast<PlayUIWs*>(scene->getChildByTag(0));
}

// Quitting never waits on the network: every request under way, on any thread, gives up at once
// and its thread is joined; answers that did arrive are applied before the settings are written.
void stopOnline() {
    SWL_SetAbort(true);
    earn::ServerCall::stopAll();
    CGameBaseInfo::Stop();
    net::StopOpenAppInfo();
    SWL_SetAbort(false);
}
}  // namespace

std::unique_ptr<ApplicationDelegate> createAppDelegate(const AppOptions& options) {
    if (!options.hostConfigPath.empty()) host::setDesktopHostConfigPath(options.hostConfigPath);
    if (!options.lang.empty()) host::setDesktopLanguageOverride(options.lang);
    return std::make_unique<AppDelegate>(options);
}

bool AppDelegate::applicationDidFinishLaunching() {
    host::connectHostToEngine();
    host::NativeHandlers natives;
    natives.shareApp = [] { StartUI::shareMyGame(Ln_Share_Content); };
    natives.afterComment = [] { kestrin::common::afterComment(); };
    host::setNativeHandlers(natives);
    if (!kestrin::common::initApp()) return false;
    CGameBaseInfo::SetDevIdProvider([] { return kestrin::common::getDevId(); });
    CGameBaseInfo::SetPackageNameProvider([] { return kestrin::common::getAppPkgName(); });
    CGameBaseInfo::Start(host::rankingServerHost(), static_cast<uint16_t>(host::rankingServerPort()), kGameNumber);
    if (!options.settings.empty()) {
        SettingsStore& store = SettingsStore::getInstance();
        for (const auto& [key, text] : options.settings) store.setStringForKey(key.c_str(), text);
        store.flush();
    }
    ns_common::startRemoteParams();
    EarnPage::startSettling();
    // A coin-game spin the last run ended in the middle of is paid now.
    CoinGameSession::settlePending();

    Director* director = Director::getInstance();
    if (View* view = director->getView()) {
        Size frame = view->getFrameSize();
        float ratio = frame.width > 0 ? frame.height / frame.width : 1280.f / 720.f;
        view->setDesignResolutionSize(720.f, 1280.f,
                                      ratio < 1.5f ? ResolutionPolicy::SHOW_ALL : ResolutionPolicy::EXACT_FIT);
    }
    director->setAnimationInterval(1.0f / 60);

    bool chinese = host::isChineseLanguage();
    initAppLangDict(chinese);
    initGameItemLangDict();
    InitLanguageSrc();
    SystemLanguage = chinese ? "zh" : "en";

    auto& files = FileUtils::getInstance();
    for (const char* path : {"qelvar2", "PublicRes/zh", "PublicRes/en", "PublicRes/pub"}) files.addSearchPath(path);
    files.addSearchPath(PUB_strformat("%s/res-tetris/pub", "qelvar2"));
    files.addSearchPath(PUB_strformat("%s/res-tetris/zh", "qelvar2"));

    TextureCache* textures = director->getTextureCache();
    for (int i = 1; i <= 8; ++i) textures->addImageAsync(PUB_strformat("newer/%d.jpg", i), [](Texture2D*) {});
    for (int i = 1; i <= 3; ++i) textures->addImageAsync(PUB_strformat("guide/%d.jpg", i), [](Texture2D*) {});

    // Saves fail on background writers too; the toast is shown on the interface thread.
    persistence::resetSaveFailures();
    persistence::setSaveFailedNotice([](const std::string&) {
        Director::getInstance()->getScheduler()->performFunctionInMainThread(
            [] { kestrin::common::showToast(Ln_SaveFailed); });
    });
    SaveFileManager::getInstance()->getPlayedInfoFromDataFile();
    LockManager::getInstance()->initLock([] { return kestrin::common::isLimitComment(); });
    g_nLevel.store(SettingsStore::getInstance().getIntegerForKey("playMode", 0));

    Scene* start = StartUI::createScene();
    if (!start) return false;
    director->runWithScene(start);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
    auto& store = SettingsStore::getInstance();
    store.setIntegerForKey("playMode", g_nLevel.load());
    store.flush();
    SoundManager::getInstance()->flushBoolToXml();
    SoundManager::getInstance()->pauseBackgroudSound();
    // Falling blocks pause (with the pause panel) while the application is away.
    if (auto* tetris = dynamic_cast<CTetrisGameScene*>(Director::getInstance()->getRunningScene()))
        if (CTetrisGame* game = tetris->game()) game->setPauseStat();
    // So do the falling colour squares, which also save.
    if (auto* squares = dynamic_cast<CFallSquareScene*>(Director::getInstance()->getRunningScene()))
        if (CFallSquareLayer* layer = squares->layer()) layer->onAppBackground();
    // And star popping.
    if (PlayScene* stars = PlayScene::getInstance()) stars->onAppBackground();
    if (PlayUIWs* play = runningPlayLayer()) {
        play->savePlayInfo();
        if (play->getFirstStatis()) {
            if (play->getChanllenge()) Stat_GameStopTime_canju(play->getModelName());
            else Stat_GameStopTime(play->getModelName());
        }
    }
    if (PlayUI* dark = PlayUI::running()) dark->onAppBackground();
}

void AppDelegate::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
    SoundManager::getInstance()->resumeBackgroundSound();
    if (PlayUIWs* play = runningPlayLayer()) {
        play->initHintUndoPropNum();
        play->checkHintUndoLimit();
        if (play->getFirstStatis()) Stat_GameStartTime();
    }
    if (PlayUI* dark = PlayUI::running()) dark->onAppForeground();
}

void AppDelegate::applicationWillTerminate() {
    stopOnline();
    auto& store = SettingsStore::getInstance();
    store.setIntegerForKey("playMode", g_nLevel.load());
    store.flush();
    SoundManager::getInstance()->flushBoolToXml();
    // Stores still writing while the application winds down have nobody left to tell.
    persistence::setSaveFailedNotice(nullptr);
}
