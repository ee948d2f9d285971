#include "economy/ShareReward.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include "economy/MyUserHelper.h"
#include "economy/RewardClaim.h"
#include "engine/core/Clock.h"
#include "engine/platform/SettingsStore.h"
#include "host/Kestrin.h"
#include "host/Language.h"

namespace kestrin::common {

namespace {

struct ShareKeys {
    std::string date, time;
};

ShareKeys keysFor(int platform) {
    if (platform < 0) return {kLastShareDateKey, kLastShareTimeKey};
    char date[64], time[64];
    std::snprintf(date, sizeof date, "%s_p%d", kLastShareDateKey, platform);
    std::snprintf(time, sizeof time, "%s_p%d", kLastShareTimeKey, platform);
    return {date, time};
}

// The monotonic milliseconds as the i32 the store keeps; compared by unsigned difference.
int32_t monotonicStamp() { return int32_t(uint32_t(uint64_t(qe::Clock::get().monotonicMs()))); }

bool shareDue(const ShareKeys& keys, int interval) {
    auto& store = qe::SettingsStore::getInstance();
    std::string last = store.getStringForKey(keys.date.c_str(), "");
    if (last.empty()) return true;
    int64_t then = 0;
    if (parseLocalTime(last, then) && qe::Clock::get().wallSeconds() - then < interval) return false;
    uint32_t lastMs = uint32_t(store.getIntegerForKey(keys.time.c_str(), 0));
    return uint32_t(monotonicStamp()) - lastMs > uint32_t(kShareMonotonicMs);
}

bool check(int platform, const std::function<void()>& reward, int interval) {
    ShareKeys keys = keysFor(platform);
    if (!shareDue(keys, interval)) return false;
    auto& store = qe::SettingsStore::getInstance();
    std::string date = formatLocalTime(qe::Clock::get().wallSeconds());
    int32_t stamp = monotonicStamp();
    runClaimed(
        [&] {
            store.setStringForKey(keys.date.c_str(), date);
            store.setIntegerForKey(keys.time.c_str(), stamp);
        },
        reward);
    return true;
}

}  // namespace

bool checkShare(const std::function<void()>& reward, int interval) { return check(-1, reward, interval); }

bool checkShareByPlat(int platform, const std::function<void()>& reward, int interval) {
    return check(platform, reward, interval);
}

bool isRewardShare(int interval) { return !shareDue(keysFor(-1), interval); }

bool isRewardShareByPlat(int interval, int platform) { return !shareDue(keysFor(platform), interval); }

void shareReward_gold() {
    if (ns_common::MyUserHelper::getInstance()->changeUserGold(kShareRewardGold) != 1) return;
    char text[96];
    std::snprintf(text, sizeof text, host::isChineseLanguage() ? "每日分享奖励 %d 金币" : "Daily share get %d golds",
                  kShareRewardGold);
    showToast(text);
}

}  // namespace kestrin::common
