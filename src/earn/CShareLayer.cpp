#include "earn/CShareLayer.h"

#include <memory>
#include <string>

#include "app/AppLang.h"
#include "common/PubUtil.h"
#include "earn/EarnPageTags.h"
#include "earn/logic/EarnRewards.h"
#include "earn/logic/SharePageRules.h"
#include "economy/MyUserHelper.h"
#include "engine/core/Log.h"
#include "engine/platform/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "host/Kestrin.h"
#include "host/Language.h"
#include "net/GameBaseInfo.h"

using namespace qe;

namespace ns_common {

CShareLayer* CShareLayer::create() { return createPanel<CShareLayer>(); }

bool CShareLayer::setup() {
    if (!initPopup("earn/sharepage.json", 0)) return false;
    using namespace share_page_tags;
    for (int i = 0; i < earn::kSharePlatformCount; ++i) wireButton(kFirstPlatform + i, [this, i] { sharePlat(i); });
    wireButton(kGain, [this] { gain(); });
    wireButton(kClose, [this] { leave(); });
    refresh();
    SearchFeferee();
    return true;
}

void CShareLayer::refresh() {
    using namespace share_page_tags;
    const int flag = CGameBaseInfo::GetGameFlag();
    setWidgetText(kNumber, flag > 0 ? std::to_string(flag) : std::string("---"));
    MyUserHelper* user = MyUserHelper::getInstance();
    setWidgetText(kShareCount, std::to_string(user->GetShareCount()));
    setWidgetText(kUnclaimed, std::to_string(user->GetUnclaimed()));
    // The balance the gain goes to, over the page's panel.
    Label* held = dynamic_cast<Label*>(getChildByName("lab_gold"));
    if (!held && (held = Label::createWithSystemFont("", "", 30))) {
        held->setName("lab_gold");
        held->setTextColor(Color4B{255, 236, 160, 255});
        Director* d = Director::getInstance();
        held->setPosition(d->getVisibleOrigin() +
                          Vec2{d->getVisibleSize().width / 2, d->getVisibleSize().height * 0.14f});
        addChild(held, 12);
    }
    if (held) held->setString(PUB_strformat(Ln_Earn_GoldHeld, user->getTotalUserGold()));
}

void CShareLayer::sharePlat(int index) {
    const int type = earn::sharePlatformOf(index);
    if (type < 0) return;
    const bool zh = host::isChineseLanguage();
    std::string remote = kestrin::common::getOnlineConfigParams(zh ? "ZhShare1" : "EnShare1");
    kestrin::common::shareAppByPlat(type, earn::sharePageText(zh, remote, CGameBaseInfo::GetGameFlag()),
                                    [](int state, int platform) { onShared(state, platform); });
}

void CShareLayer::onShared(int state, int platformType) {
    if (state == 2) QE_LOGI("Share Failed");
    if (state == 3) QE_LOGI("Share Cancel");
    if (state != 1) return;
    earn::rewardPlatformShare(platformType);
    // The page shows the new counts when it is still the one in front.
    Scene* scene = Director::getInstance()->getRunningScene();
    if (auto* page = scene ? dynamic_cast<CShareLayer*>(scene->getChildByTag(earn_scene_tags::kPage)) : nullptr)
        page->refresh();
}

void CShareLayer::SearchFeferee() {
    auto fresh = std::make_shared<int>(0);
    ask([fresh] { return earn::askReferrals(*fresh); }, [fresh](int code) { earn::settleReferrals(code, *fresh); },
        [this] { refresh(); });
}

void CShareLayer::gain() {
    if (asking()) return;
    const int gained = MyUserHelper::getInstance()->GainUnclaimed();
    refresh();
    showTextNotice(gained > 0 ? PUB_strformat(Ln_RewardGold, gained) : std::string(Ln_Earn_NothingToCollect));
}

bool CShareScene::open() { return EarnPage::pushInScene(CShareLayer::create(), earn_scene_tags::kShareScene); }

}  // namespace ns_common
