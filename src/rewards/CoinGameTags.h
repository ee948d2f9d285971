#pragma once
// Widget tags of the coin games' layouts (resources/rewards/*.json) and of the nodes the screens
// place in code (the dial's cells, the reels).

namespace coin_scene_tags {
inline constexpr int kScene = 190;  // CNewChooseScene
inline constexpr int kChooser = 191;
inline constexpr int kLuckyDial = 192;
inline constexpr int kTigerMachine = 193;
inline constexpr int kResult = 194;
}  // namespace coin_scene_tags

// The chooser's buttons carry the choice CChooseGift::HandleItem takes.
namespace choose_gift_tags {
inline constexpr int kClose = 0;
inline constexpr int kLuckyDial = 1;
inline constexpr int kTigerMachine = 2;
}  // namespace choose_gift_tags

namespace lucky_dial_tags {
inline constexpr int kClose = 10;
inline constexpr int kGo = 11;
inline constexpr int kGold = 12;
inline constexpr int kBadge = 13;
inline constexpr int kFreeMarkers = 14;  // one marker per free spin left, children of this node
inline constexpr int kLight = 15;
inline constexpr int kFirstCell = 100;  // cells 0..11 are tags 100..111
}  // namespace lucky_dial_tags

namespace tiger_machine_tags {
inline constexpr int kClose = 20;
inline constexpr int kStart = 21;
inline constexpr int kStop = 22;
inline constexpr int kGold = 23;
inline constexpr int kBadge = 24;
inline constexpr int kFirstReel = 200;  // reels 0..2 are tags 200..202
}  // namespace tiger_machine_tags

namespace coin_result_tags {
inline constexpr int kAgain = 30;
inline constexpr int kClose = 31;
inline constexpr int kGold = 32;
}  // namespace coin_result_tags
