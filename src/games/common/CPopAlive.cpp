#include "games/common/CPopAlive.h"

#include "app/AppLang.h"
#include "common/PubUtil.h"
#include "economy/MyUserHelper.h"
#include "engine/ui/Button.h"
#include "games/common/CasualPopupTags.h"
#include "host/Kestrin.h"

CPopAlive* CPopAlive::create(int price, CasualPopupCallback callback, Codes codes) {
    return createPanel<CPopAlive>(price, std::move(callback), codes);
}

bool CPopAlive::setup(int price, CasualPopupCallback callback, Codes codes) {
    if (!initPopup(kLayout)) return false;
    codes_ = codes;
    setCallbackFunc(std::move(callback));
    using namespace pop_alive_tags;
    wireButton(kAccept, [this] { finish(codes_.accept); });
    wireButton(kDecline, [this] { finish(codes_.decline); });
    wireButton(kShareQzone, [this] { share(6); });
    wireButton(kShareFriends, [this] { share(23); });
    wireButton(kShareWeibo, [this] { share(1); });
    wireButton(kRate, [] { kestrin::common::showComment(); });
    setWidgetText(kTitle, Ln_AliveTitle);
    setWidgetText(kShareFree, Ln_AliveShare);
    setWidgetText(kRateLabel, Ln_AliveRate);
    setGold(price);
    scheduleUpdate();
    return true;
}

void CPopAlive::setGold(int price) {
    price_ = price;
    setWidgetText(pop_alive_tags::kPrice, PUB_strformat("%d", price));
    setWidgetText(pop_alive_tags::kBuys, PUB_strformat(Ln_AliveBuy, price));
    auto* accept = dynamic_cast<qe::ui::Button*>(widget(pop_alive_tags::kAccept));
    if (!accept) return;
    bool enough = ns_common::MyUserHelper::getInstance()->getTotalUserGold() >= price;
    if (acceptPicture_.empty()) acceptPicture_ = accept->getNormalFile();
    // The button takes the size of the picture it shows: the wide no-gold label would be squeezed
    // into the round accept icon's square as a mere disabled picture.
    accept->loadTextureNormal(enough ? acceptPicture_ : std::string(kNoGoldPicture));
    if (!enough) accept->loadTextureDisabled(kNoGoldPicture);
    accept->setEnabled(enough);
    accept->setBright(enough);
}

void CPopAlive::share(int platform) {
    watching_ = true;
    // A fresh outcome cell per share: the popup may be gone when the host answers, and an
    // answer to an earlier share must not count for this one.
    shareState_ = std::make_shared<int>(0);
    kestrin::common::shareAppByPlat(platform, Ln_Share_Content,
                                    [state = shareState_](int outcome, int) { *state = outcome; });
}

void CPopAlive::update(float) {
    if (!watching_ || !shareState_ || *shareState_ == 0) return;
    int state = *shareState_;
    shareState_.reset();
    watching_ = false;
    if (state == 1) finish(codes_.shared);
}
