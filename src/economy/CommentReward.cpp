#include "economy/CommentReward.h"

#include <cstdio>
#include <string>

#include "economy/MyUserHelper.h"
#include "economy/RewardClaim.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"
#include "host/Kestrin.h"
#include "host/Language.h"

namespace kestrin::common {

bool checkComment(const std::function<void()>& reward, int interval) {
    auto& store = qe::SettingsStore::getInstance();
    std::string last = store.getStringForKey(kLastCommentKey, "");
    if (last.empty() || last == kCommentRewarded) return false;
    auto settle = [&store] { store.setStringForKey(kLastCommentKey, kCommentRewarded); };
    int64_t then = 0;
    if (!parseLocalTime(last, then)) {
        // Nothing can tell when the page was opened; settle it rather than ask again forever.
        QE_LOGW("checkComment: unreadable time \"%s\", settled without reward", last.c_str());
        runClaimed(settle, nullptr);
        return true;
    }
    if (qe::Clock::get().wallSeconds() - then < interval) return false;
    // "REWARD" is staged before the reward, so the gold and the settled state commit together.
    runClaimed(settle, isLimitComment() ? std::function<void()>() : reward);
    return true;
}

void afterComment() {
    auto& store = qe::SettingsStore::getInstance();
    if (store.getStringForKey(kLastCommentKey, "").empty())
        store.setStringForKey(kLastCommentKey, formatLocalTime(qe::Clock::get().wallSeconds()));
    store.setIntegerForKey(kCommentCountKey, getCommentCount() + 1);
    store.flush();
}

int getCommentCount() { return qe::SettingsStore::getInstance().getIntegerForKey(kCommentCountKey, 0); }

bool isRewardComment() {
    return qe::SettingsStore::getInstance().getStringForKey(kLastCommentKey, "") == kCommentRewarded;
}

void commentReward() {
    if (ns_common::MyUserHelper::getInstance()->changeUserGold(kCommentRewardGold) != 1) return;
    char text[96];
    std::snprintf(text, sizeof text,
                  host::isChineseLanguage() ? "好评奖励 %d 金币" : "Favorable Comment Reward %d Gold",
                  kCommentRewardGold);
    showToast(text);
}

}  // namespace kestrin::common
