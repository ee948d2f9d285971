#include "economy/CommentReward.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "economy/MyUserHelper.h"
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
    std::tm tm{};
    const char* end = strptime(last.c_str(), "%Y-%m-%d %H:%M:%S", &tm);
    if (!end || *end != '\0') {
        // Nothing can tell when the page was opened; settle it rather than ask again forever.
        QE_LOGW("checkComment: unreadable time \"%s\", settled without reward", last.c_str());
        store.setStringForKey(kLastCommentKey, kCommentRewarded);
        store.flush();
        return true;
    }
    tm.tm_isdst = -1;
    int64_t then = static_cast<int64_t>(mktime(&tm));
    int64_t now = qe::Clock::get().wallSeconds();
    if (now - then < interval) return false;
    if (!isLimitComment() && reward) reward();
    store.setStringForKey(kLastCommentKey, kCommentRewarded);
    store.flush();
    return true;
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
