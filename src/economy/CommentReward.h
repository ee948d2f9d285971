#pragma once
// The rating reward: once the player has been sent to the store's rating page ("user_lastComment"
// holds that local time), entering a hall or menu at least `interval` seconds later settles it.
#include <functional>

namespace kestrin::common {

// When "user_lastComment" is a time at least `interval` seconds in the past: runs `reward`
// (unless the host's version type forbids rating rewards) and stores "REWARD". Returns whether
// the case was settled now. An unreadable time text counts as settled without a reward.
bool checkComment(const std::function<void()>& reward, int interval);
// 500 gold and its toast.
void commentReward();
// The host sent the player to the store's rating page: the first time starts the wait, every
// time counts in "user_commentCount".
void afterComment();
int getCommentCount();
// The rating reward was settled ("user_lastComment" is "REWARD").
bool isRewardComment();

inline constexpr const char* kLastCommentKey = "user_lastComment";
inline constexpr const char* kCommentRewarded = "REWARD";
inline constexpr const char* kCommentCountKey = "user_commentCount";
inline constexpr int kCommentRewardGold = 500;

}  // namespace kestrin::common
