#pragma once
// Widget tags of the reward pages' layouts (resources/earn/*.json) and of the scenes and nodes
// the pages add in code. The pages, the layout check and the end-to-end tests use these names.

namespace earn_scene_tags {
inline constexpr int kGainCoinScene = 210;  // CGainCoinScene
inline constexpr int kShareScene = 211;     // CShareScene
inline constexpr int kWeixinScene = 212;    // ComWeixinScene
inline constexpr int kCashGiftScene = 213;  // ComCashGiftScene
inline constexpr int kPage = 1;             // the page layer inside each scene
inline constexpr int kInputBox = 220;       // CInputBoxLayerColor over a page
inline constexpr int kNotice = 221;         // a notice over a page
inline constexpr int kWaiting = 222;        // "waiting for the server" while a request runs
}  // namespace earn_scene_tags

// "earn/gaincoin.json": the four entries keep the tags the page acts on.
namespace gain_coin_tags {
inline constexpr int kShare = 0;
inline constexpr int kRate = 2;
inline constexpr int kName = 4;
inline constexpr int kReferee = 5;
inline constexpr int kCoinGames = 6;
inline constexpr int kCheckOffset = 10;  // entry tag + 10: its check mark
inline constexpr int kGold = 20;
inline constexpr int kClose = 21;
}  // namespace gain_coin_tags

// "earn/sharepage.json".
namespace share_page_tags {
inline constexpr int kFirstPlatform = 30;  // buttons 0..4 are tags 30..34
inline constexpr int kGain = 40;
inline constexpr int kClose = 41;
inline constexpr int kNumber = 42;
inline constexpr int kShareCount = 43;
inline constexpr int kUnclaimed = 44;
}  // namespace share_page_tags

// ComWeixinScene: the buttons it adds to the follow page.
namespace weixin_page_tags {
inline constexpr int kReturn = 50;
inline constexpr int kCopy = 51;
}  // namespace weixin_page_tags

// "earn/cashgift.json".
namespace cash_gift_tags {
inline constexpr int kCodeField = 60;
inline constexpr int kConfirm = 61;
inline constexpr int kClose = 62;
}  // namespace cash_gift_tags

// "earn/notice.json": the white-text notice and the pictured ones.
namespace notice_tags {
inline constexpr int kText = 70;
inline constexpr int kPicture = 71;
inline constexpr int kOk = 72;
}  // namespace notice_tags

// "earn/inputbox.json".
namespace input_box_tags {
inline constexpr int kTitle = 80;
inline constexpr int kField = 81;
inline constexpr int kConfirm = 82;
inline constexpr int kCancel = 83;
}  // namespace input_box_tags
