#pragma once
// Widget tags of the shared casual popups' layouts (resources/casual/*.json).

namespace free_pause_tags {
inline constexpr int kNewGame = 0;  // code 1
inline constexpr int kResume = 1;   // code 0
inline constexpr int kHall = 2;
inline constexpr int kRanking = 3;
inline constexpr int kGuide = 4;
inline constexpr int kShare = 5;
}  // namespace free_pause_tags

namespace free_over_tags {
inline constexpr int kPlayAgain = 0;  // code 1
inline constexpr int kHall = 1;
inline constexpr int kShare = 2;
inline constexpr int kRanking = 3;
inline constexpr int kRate = 4;
inline constexpr int kScore = 10;
inline constexpr int kRewardGold = 11;
inline constexpr int kBeatenShare = 12;
inline constexpr int kNewBest = 13;  // shown only for a score that is the game's best
inline constexpr int kPanel = 20;
}  // namespace free_over_tags

namespace pop_alive_tags {
inline constexpr int kAccept = 1;
inline constexpr int kDecline = 2;
inline constexpr int kShareQzone = 3;    // platform type 6
inline constexpr int kShareFriends = 4;  // platform type 23
inline constexpr int kShareWeibo = 5;    // platform type 1
inline constexpr int kRate = 6;
inline constexpr int kPrice = 10;
inline constexpr int kTitle = 11;
inline constexpr int kBuys = 12;       // what the price buys
inline constexpr int kShareFree = 13;  // a share revives for free
inline constexpr int kRateLabel = 14;
}  // namespace pop_alive_tags

// The codes the popups answer with.
namespace casual_codes {
inline constexpr int kResume = 0;
inline constexpr int kPlayAgain = 1;
}  // namespace casual_codes

// The running game layers' tags, which pick the guide the pause popup opens.
namespace casual_layer_tags {
inline constexpr int kBlockPlacing = 101;
inline constexpr int kStarPopping = 104;
inline constexpr int kHexagon = 105;
}  // namespace casual_layer_tags
