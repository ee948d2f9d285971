#include "rewards/CMoreExcitingScene.h"

#include <cstring>
#include <mutex>
#include <thread>

#include "app/ButtonClick.h"
#include "app/ScreenCreate.h"
#include "app/StartUI.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "host/Kestrin.h"
#include "net/AppInfoClient.h"
#include "rewards/MoreGamePicture.h"
#include "rewards/MoreGameTags.h"
#include "rewards/logic/VelCommonParamGet.h"
#include "rewards/logic/VelParamText.h"

using namespace qe;

namespace ns_common {

struct CMoreExcitingLayer::Pending {
    std::mutex mutex;
    bool done = false;
    int result = -1;
    std::vector<app_info> apps;
};

namespace {

constexpr float kRowWidth = 630.f, kRowHeight = 170.f;

std::string fieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

RecommendApp fromServer(const app_info& a) {
    RecommendApp app{fieldText(a.name, sizeof a.name),         fieldText(a.size, sizeof a.size),
                     fieldText(a.describe, sizeof a.describe), fieldText(a.picUrl, sizeof a.picUrl),
                     fieldText(a.appUrl, sizeof a.appUrl),     ""};
    // A relative picture address is served beside the remote parameters' texts.
    app.picUrl = vel_param::resolvePictureUrl(
        app.picUrl, SettingsStore::getInstance().getStringForKey(VelCommonParamGet::kSettingGameCenterUrl,
                                                                 VelCommonParamGet::kDefaultGameCenterUrl));
    app.localPic = CommendAppDb::localPictureName(app.picUrl);
    return app;
}

// At most `units` wide, counting a wide (non-ASCII) character as two, with "..." when cut.
std::string fitted(const std::string& text, size_t units) {
    size_t used = 0, n = utf8::length(text);
    std::string prev;
    for (size_t points = 1; points <= n; ++points) {
        std::string head = utf8::truncate(text, points);
        used += head.size() - prev.size() == 1 ? 1 : 2;
        if (used > units) return utf8::truncate(text, points > 2 ? points - 2 : 0) + "...";
        prev = std::move(head);
    }
    return text;
}

ui::Text* label(const std::string& text, float size, const Color4B& color, const Vec2& at) {
    auto* t = ui::Text::create(text, "fonts/wqy-microhei.ttc", size);
    t->setAnchorPoint(Vec2{0.f, 0.5f});
    t->setPosition(at);
    t->setTextColor(color);
    return t;
}

}  // namespace

CMoreExcitingLayer* CMoreExcitingLayer::create() { return createPanel<CMoreExcitingLayer>(); }

bool CMoreExcitingLayer::setup() {
    if (!initPopup(kLayout, 0)) return false;
    setTag(more_exciting_tags::kLayer);
    using namespace more_exciting_tags;
    setWidgetText(kTitle, StartUI::isChineseSystem() ? "精彩推荐" : "Recommended");
    wireButton(kBack, [this] { leave(); });
    db_ = std::make_unique<CommendAppDb>(FileUtils::getInstance().writablePathFor(CommendAppDb::kFileName));
    return true;
}

void CMoreExcitingLayer::onEnter() {
    CasualPopup::onEnter();
    kestrin::common::onPageStart(kPageName);
    db_->ensureTable();
    show(db_->load());
    // The request blocks for up to the transport's time-outs: never on the frame. One still under
    // way (the page entered again) keeps its answer.
    if (!call_.busy()) pending_ = std::make_shared<Pending>();
    call_.start([pending = pending_, host = host::appInfoServerHost(), port = host::appInfoServerPort(),
                 package = kestrin::common::getAppPkgName(), channel = kestrin::common::getAppChannel()] {
        std::vector<app_info> apps;
        int rc = net::RequestAppList(host, static_cast<uint16_t>(port), package, channel, apps);
        std::lock_guard<std::mutex> lock(pending->mutex);
        pending->result = rc;
        pending->apps = std::move(apps);
        pending->done = true;
        return rc;
    });
    schedule([this](float) { poll(); }, 0.1f, "moreExcitingPoll");
    // Pictures arrive while the page is open.
    refreshOnChange(this, "moreExcitingRefresh", [this] { rebuild(); });
}

void CMoreExcitingLayer::onExit() {
    kestrin::common::onPageEnd(kPageName);
    unschedule("moreExcitingPoll");
    unschedule("moreExcitingRefresh");
    CasualPopup::onExit();
}

void CMoreExcitingLayer::poll() {
    if (!pending_) return;
    std::vector<app_info> served;
    int result = -1;
    {
        std::lock_guard<std::mutex> lock(pending_->mutex);
        if (!pending_->done) return;
        served = std::move(pending_->apps);
        result = pending_->result;
    }
    pending_.reset();
    answered_ = true;
    if (result != 0) {
        QE_LOGW("recommended apps: the server did not answer (%d), showing the saved list", result);
        rebuild();
        return;
    }
    std::vector<RecommendApp> apps;
    for (const app_info& a : served) {
        RecommendApp app = fromServer(a);
        if (app.name.empty()) continue;
        db_->save(app);
        // A relative picture address is served beside the remote parameters' texts.
        if (!app.localPic.empty() && VelCommonParamGet::storedPicture(app.localPic).empty())
            VelCommonParamGet::getInstance()->fetchPicture(
                vel_param::resolvePictureUrl(
                    app.picUrl, SettingsStore::getInstance().getStringForKey(VelCommonParamGet::kSettingGameCenterUrl,
                                                                             VelCommonParamGet::kDefaultGameCenterUrl)),
                app.localPic);
        apps.push_back(std::move(app));
    }
    if (apps.empty()) rebuild();
    else show(std::move(apps));
}

void CMoreExcitingLayer::show(std::vector<RecommendApp> apps) {
    apps_ = std::move(apps);
    rebuild();
}

void CMoreExcitingLayer::rebuild() {
    using namespace more_exciting_tags;
    auto* list = dynamic_cast<ui::ListView*>(widget(kList));
    if (!list) return;
    list->removeAllItems();
    picturesShown_ = 0;
    bool zh = StartUI::isChineseSystem();
    for (size_t i = 0; i < apps_.size(); ++i) {
        const RecommendApp& app = apps_[i];
        auto* row = ui::Layout::create();
        row->setContentSize(Size{kRowWidth, kRowHeight});
        row->setTag(kFirstRow + int(i));
        row->setTouchEnabled(true);
        if (auto* plate = Sprite::create("moregame/row_bg.png")) {
            plate->setPosition(Vec2{kRowWidth / 2, kRowHeight / 2});
            row->addChild(plate, -1);
        }
        ui::ImageView* pic = storedPictureView(app.localPic, Size{140.f, 140.f});
        picturesShown_ += app.localPic.empty() || VelCommonParamGet::storedPicture(app.localPic).empty() ? 0 : 1;
        pic->setPosition(Vec2{88.f, kRowHeight / 2});
        pic->setTag(kRowPicture);
        row->addChild(pic, 0);
        ui::Text* name = label(fitted(app.name, 18), 32, Color4B{246, 231, 198, 255}, Vec2{175.f, 128.f});
        name->setTag(kRowName);
        row->addChild(name, 1);
        row->addChild(label(fitted(app.size, 16), 22, Color4B{232, 194, 106, 255}, Vec2{175.f, 88.f}), 1);
        row->addChild(label(fitted(app.describe, 30), 22, Color4B{220, 205, 180, 255}, Vec2{175.f, 48.f}), 1);
        auto* get = ui::Button::create("moregame/btn_download.png", "moregame/btn_download.png");
        get->setPressedActionEnabled(true);
        get->setPosition(Vec2{kRowWidth - 90.f, kRowHeight / 2});
        get->setTag(kFirstDownload + int(i));
        row->addChild(get, 2);
        for (ui::Widget* w : {static_cast<ui::Widget*>(row), static_cast<ui::Widget*>(get)})
            onClick(w, [this, i] {
                if (!isFinished()) openApp(i);
            });
        list->pushBackCustomItem(row);
    }
    setWidgetText(kEmpty, apps_.empty() ? (answered_ ? (zh ? "暂无推荐" : "Nothing to recommend yet")
                                                     : (zh ? "正在加载..." : "Loading..."))
                                        : "");
}

void CMoreExcitingLayer::openApp(size_t index) {
    if (index >= apps_.size()) return;
    kestrin::common::onEvent("ClickMoreExciting", apps_[index].name);
    kestrin::common::openUrl(apps_[index].appUrl);
}

void CMoreExcitingLayer::leave() {
    if (isFinished()) return;
    close();
    Director::getInstance()->popScene();
}

CMoreExcitingScene* CMoreExcitingScene::create() {
    return createWith(new CMoreExcitingScene(), [](CMoreExcitingScene& s) { return s.init(); });
}

bool CMoreExcitingScene::init() {
    if (!Scene::init()) return false;
    setTag(more_exciting_tags::kScene);
    StartUI::createSpriteIPAD(this, "startui/bk.jpg");
    layer_ = CMoreExcitingLayer::create();
    if (!layer_) return false;
    addChild(layer_, 1, more_exciting_tags::kLayer);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](EventKeyboard::KeyCode code, Event*) {
        if (isBackKey(code) && layer_ && !layer_->isFinished()) layer_->leave();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void CMoreExcitingScene::open() {
    if (auto* scene = create()) Director::getInstance()->pushScene(scene);
}

}  // namespace ns_common
