#include "rewards/CCoinShowResult.h"

#include "common/PubUtil.h"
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

}  // namespace ns_common
