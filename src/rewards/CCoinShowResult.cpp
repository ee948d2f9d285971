#include "rewards/CCoinShowResult.h"

#include "app/AppLang.h"
#include "common/PubUtil.h"
#include "engine/scene/Label.h"
#include "engine/ui/Widget.h"
#include "rewards/CoinGameTags.h"

namespace ns_common {

CCoinShowResult* CCoinShowResult::create(int kind) { return createPanel<CCoinShowResult>(kind); }

bool CCoinShowResult::setup(int kind) {
    if (!initPopup(kLayout, 120)) return false;
    kind_ = kind;
    wireButton(coin_result_tags::kAgain, [this] { finish(kAgain); });
    wireButton(coin_result_tags::kClose, [this] { finish(kClose); });
    return true;
}

void CCoinShowResult::setinfo(int gold) { setWidgetText(coin_result_tags::kGold, PUB_strformat("+%d", gold)); }

void CCoinShowResult::setNet(int won, int net) {
    setWidgetText(coin_result_tags::kGold, PUB_strformat("%+d", net));
    if (won == net) return;
    qe::ui::Widget* gold = widget(coin_result_tags::kGold);
    qe::Label* detail = qe::Label::createWithSystemFont(PUB_strformat(Ln_Coin_WonPaid, won, won - net), "", 28);
    if (!gold || !detail) return;
    detail->setName("lab_detail");
    detail->setTextColor(qe::Color4B{255, 255, 255, 255});
    detail->setPosition(gold->getPosition() + qe::Vec2{0.f, -70.f});
    if (gold->getParent()) gold->getParent()->addChild(detail, 5);
}

}  // namespace ns_common
