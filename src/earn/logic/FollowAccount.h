#pragma once
// The follow-account button: when it may exist, and the first-visit analytics event.
#include <string>

namespace earn {

inline constexpr const char* kFollowVisitedKey = "wechat_gift";

// Without "NO_WEIXIN" in the host's version type, or at least one whole day after the first start.
bool isFollowAllowedByVersion();
// Chinese, allowed by the version type, the stored open-app information's second flag word set
// (reading it also starts its background request), and the page not hidden ("TagHideWeixin").
bool isFollowButtonShown();
// The first visit ever sends the analytics event "wechat_gift" and remembers it.
void noteFollowVisit();

}  // namespace earn
