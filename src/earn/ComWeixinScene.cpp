#include "earn/ComWeixinScene.h"

#include "app/AppLang.h"
#include "app/ButtonClick.h"
#include "earn/EarnPage.h"
#include "earn/EarnPageTags.h"
#include "earn/logic/FollowAccount.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "host/Kestrin.h"
#include "rewards/ComWeixin.h"
#include "rewards/logic/VelCommonParamGet.h"

using namespace qe;

namespace {

// Closes the page and leaves the scene, once.
void leave(ns_common::ComWeixin* page) {
    if (page->isFinished()) return;
    Scene* scene = page->getScene();
    page->close();
    if (scene && Director::getInstance()->getRunningScene() == scene) Director::getInstance()->popScene();
}

}  // namespace

ui::Button* ComWeixinScene::createWeixinBtn(Node* parent, const Vec2& position, int z, int,
                                            const std::string& picture) {
    if (!parent || !earn::isFollowButtonShown()) return nullptr;
    return EarnPage::addOpenButton(parent, position, z, picture, "btn_weixin", [] { open(); });
}

void ComWeixinScene::syncWeixinBtn(Node* parent, const Vec2& position, int z, const std::string& picture) {
    if (!parent) return;
    Node* shown = parent->getChildByName("btn_weixin");
    const bool offered = earn::isFollowButtonShown();
    if (offered && !shown) createWeixinBtn(parent, position, z, 0, picture);
    if (!offered && shown) shown->removeFromParent();
}

void ComWeixinScene::keepWeixinBtn(Node* parent, const Vec2& position, int z, const std::string& picture) {
    if (!parent) return;
    syncWeixinBtn(parent, position, z, picture);
    parent->schedule([parent, position, z, picture](float) { syncWeixinBtn(parent, position, z, picture); }, 1.f,
                     "followButton");
}

bool ComWeixinScene::open() {
    auto* page = ns_common::ComWeixin::create();
    Scene* scene = page ? EarnPage::makeScene(earn_scene_tags::kWeixinScene) : nullptr;
    if (!scene) return false;
    Director* director = Director::getInstance();
    Size vs = director->getVisibleSize();
    scene->addChild(page, 1, earn_scene_tags::kPage);
    // Below the page's panel, inside the page so its touch guard lets them through.
    const float y = (vs.height - 1280.f) / 2 + 130.f;
    struct Extra {
        const char* picture;
        int tag;
        float x;
    };
    for (const Extra& e : {Extra{"earn/btn_copy.png", weixin_page_tags::kCopy, vs.width / 2 - 160.f},
                           Extra{"earn/btn_return.png", weixin_page_tags::kReturn, vs.width / 2 + 160.f}}) {
        auto* b = ui::Button::create(e.picture, e.picture);
        b->setPressedActionEnabled(true);
        b->setTag(e.tag);
        b->setPosition(Vec2{e.x, y});
        page->addChild(b, 5, e.tag);
        if (e.tag == weixin_page_tags::kCopy)
            onClick(b, [page] {
                // What the page shows: the downloaded account name, else the built-in one.
                kestrin::common::copyMsgToClipboard(page->shownName());
                kestrin::common::showToast(Ln_Earn_Copied);
            });
        else onClick(b, [page] { leave(page); });
    }
    // The page's own close button closes it: the scene goes with it.
    scene->schedule(
        [scene](float) {
            Director* d = Director::getInstance();
            if (!scene->getChildByTag(earn_scene_tags::kPage) && d->getRunningScene() == scene) d->popScene();
        },
        "followClosed");
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [page](EventKeyboard::KeyCode code, Event*) {
        if (isBackKey(code)) leave(page);
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, page);
    director->pushScene(scene);
    earn::noteFollowVisit();
    return true;
}
