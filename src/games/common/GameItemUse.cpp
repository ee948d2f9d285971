#include "games/common/GameItemUse.h"

#include "app/AppLang.h"
#include "economy/MyUserHelper.h"
#include "host/Kestrin.h"

bool CheckGameItemUse(GAME_ITEM item, int used, int limit) {
    if (gameItemUseAllowed(used, limit)) return true;
    if (gameItemRefusalToast(item)) kestrin::common::showToast(Ln_BeyondTimes);
    return false;
}

bool payGold(int price) {
    if (ns_common::MyUserHelper::getInstance()->changeUserGold(-price) == 1) return true;
    kestrin::common::showToast(Ln_NoGold);
    UserHelper::showGoldGet();
    return false;
}

bool payForGameItem(const GAME_ITEM& item, int usesThisLevel) { return payGold(GetItemPrice(item, usesThisLevel)); }
