#pragma once
// Widget tags of "sharepage/sharepage_1.json" (screenshot sharing).
namespace sharepage_tags {
inline constexpr int kBoardPanel = 4;
inline constexpr int kBoardPicture = 19;  // in kBoardPanel
inline constexpr int kBannerPanel = 7;
inline constexpr int kBannerPicture = 20;  // in kBannerPanel
inline constexpr int kShareFirst = 16;     // platform type 22
inline constexpr int kShareSecond = 14;    // platform type 23
inline constexpr int kClose = 17;
}  // namespace sharepage_tags
