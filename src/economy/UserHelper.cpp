#include "economy/UserHelper.h"

#include <climits>
#include <cstdint>

#include "economy/MyUserHelper.h"
#include "engine/core/Log.h"
#include "host/Kestrin.h"

UserHelper* UserHelper::getInstance() { return ns_common::MyUserHelper::getInstance(); }

int UserHelper::init() { return 1; }

qe::SettingsStore& UserHelper::getUserSaveData() { return qe::SettingsStore::getInstance(); }

int UserHelper::getTotalUserGold() { return getUserSaveData().getIntegerForKey(kGoldKey, 0); }

void UserHelper::setTotalUserGold(int gold) {
    auto& store = getUserSaveData();
    store.setIntegerForKey(kGoldKey, gold);
    store.flush();
}

int UserHelper::changeUserGold(int delta) {
    const int done = stageGoldChange(delta);
    if (done == 1 && delta != 0) getUserSaveData().flush();
    return done;
}

int UserHelper::stageGoldChange(int delta) {
    if (delta == 0) return 1;
    // The stored balance decides, not a cache a subclass may keep.
    const int64_t balance = UserHelper::getTotalUserGold();
    const int64_t next = balance + delta;
    if (delta < 0 && next < 0) return 0;
    if (next > INT_MAX) {
        QE_LOGW("changeUserGold: %lld + %d does not fit, refused", (long long)balance, delta);
        return 0;
    }
    getUserSaveData().setIntegerForKey(kGoldKey, int(next));
    return 1;
}

void UserHelper::showGoldGet() {
    if (KestrinAd::isSupportAdsWall()) KestrinAd::showAdsWall();
}
