#pragma once
// The daily share reward, overall and per platform. A share is rewarded when at least `interval`
// seconds of wall-clock time have passed since the last rewarded one and more than ten minutes
// of monotonic time: setting the device clock forward does not pay again, and a wall clock that
// went back reads as "not yet".
//
// Never twice: the new share record is staged in the settings store before the reward runs, and
// the reward's own write (the gold, the unclaimed gold) commits it in the same transaction, so a
// kill before that write leaves neither the reward nor the record, and after it both. A reward
// that writes nothing has the record committed after it.
#include <functional>

namespace kestrin::common {

// Runs `reward` and records the share when it is due; returns whether it ran.
bool checkShare(const std::function<void()>& reward, int interval);
bool checkShareByPlat(int platform, const std::function<void()>& reward, int interval);
// True while a share would not be rewarded (the game-over panels badge their share button).
bool isRewardShare(int interval);
bool isRewardShareByPlat(int interval, int platform);
// 20 gold and its toast.
void shareReward_gold();

inline constexpr const char* kLastShareDateKey = "user_lastShareDate";
inline constexpr const char* kLastShareTimeKey = "user_lastShareTime";
inline constexpr int kShareRewardGold = 20;
inline constexpr int kShareMonotonicMs = 600000;

}  // namespace kestrin::common
