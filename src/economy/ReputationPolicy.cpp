#include "economy/ReputationPolicy.h"

#include <cstdint>

#include "economy/CommentReward.h"
#include "engine/core/Clock.h"
#include "engine/platform/SettingsStore.h"
#include "host/Kestrin.h"

namespace kestrin::common {

bool reputationRequest(int minRequests, int maxShowings) {
    auto& store = qe::SettingsStore::getInstance();
    const int requests = store.getIntegerForKey(kReputationRequestsKey, 0);
    store.setIntegerForKey(kReputationRequestsKey, requests < INT32_MAX ? requests + 1 : requests);
    store.flush();
    const int64_t now = qe::Clock::get().wallSeconds();
    if (isHiddenComment() && host::calendarDaysBetween(getFirstStartGameTime(), now) < 1) return false;
    if (requests + 1 < minRequests || getCommentCount() > 0) return false;
    if (store.getIntegerForKey(kReputationShowingsKey, 0) >= maxShowings) return false;
    const int64_t last = store.getIntegerForKey(kReputationTimeKey, 0);
    // A wall clock set back before the last showing counts as "too soon" as well.
    const int64_t since = now - last;
    if (last != 0 && since <= 86400 && !isLimitComment()) return false;
    return true;
}

void reputationShown() {
    auto& store = qe::SettingsStore::getInstance();
    const int showings = store.getIntegerForKey(kReputationShowingsKey, 0);
    store.setIntegerForKey(kReputationTimeKey, int(qe::Clock::get().wallSeconds()));
    store.setIntegerForKey(kReputationShowingsKey, showings < INT32_MAX ? showings + 1 : showings);
    store.setIntegerForKey(kReputationRequestsKey, 0);
    store.flush();
}

}  // namespace kestrin::common
