#pragma once
// The share page's rules: which platform each button shares to, what a rewarded share puts into
// the unclaimed gold, and the text that is shared.
#include <string>

namespace earn {

inline constexpr int kSharePlatformCount = 5;
// Buttons 0..4 share to these platform types.
inline constexpr int kSharePlatforms[kSharePlatformCount] = {22, 24, 23, 6, 1};
inline constexpr int kShareIntervalSeconds = 86400;

// The platform type of button `index`, or -1.
int sharePlatformOf(int index);
// 50 for the platform types 1, 6 and 23, else 300.
int platformShareGold(int platformType);
// The remote text ("ZhShare1" / "EnShare1", `remote`) or the built-in one when empty, followed
// by the player's number when it is known (gameFlag > 0).
std::string sharePageText(bool chinese, const std::string& remote, int gameFlag);
// A successful share to `platformType`: once a day per platform, its gold goes to the unclaimed
// gold and the share count grows. Returns whether it was rewarded.
bool rewardPlatformShare(int platformType);

}  // namespace earn
