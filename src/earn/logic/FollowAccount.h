#pragma once
// The follow-account button and page: when the button may exist, what the page shows, and the
// first-visit analytics event.
#include <string>

namespace earn {

// The name the copy button puts on the clipboard.
inline constexpr const char* kBuiltInFollowName = "qelvar";
// The follow account's picture as the remote parameters store it in the writable directory.
inline constexpr const char* kFollowPictureFile = "weixin.png";
inline constexpr const char* kFollowVisitedKey = "wechat_gift";

// Without "NO_WEIXIN" in the host's version type, or at least one whole day after the first start.
bool isFollowAllowedByVersion();
// Chinese, allowed by the version type, the stored open-app information's second flag word set
// (reading it also starts its background request), and the page not hidden ("TagHideWeixin").
bool isFollowButtonShown();
// The account name the page shows: the fetched one, else the built-in one.
std::string followAccountName();
// The first visit ever sends the analytics event "wechat_gift" and remembers it.
void noteFollowVisit();

}  // namespace earn
