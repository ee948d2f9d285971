#pragma once
// Widget and child tags of the catalogue chooser ("challenge/messmodel_1.json") and of the
// catalogue pages ("challenge/model/killerlaw_1.json").
namespace messmodel_tags {
inline constexpr int kKillerLawsButton = 6;
inline constexpr int kRoadChessButton = 7;
inline constexpr int kFamousGamesButton = 4;
inline constexpr int kCloseButton = 102;
}  // namespace messmodel_tags

namespace killerlaw_tags {
inline constexpr int kSlider = 12;
inline constexpr int kListView = 35;
inline constexpr int kBackButton = 45;
// Children the page adds: on a tile, its "ok" mark and lock icon; on the page, the preview.
inline constexpr int kOkMark = 11;
inline constexpr int kLockIcon = 55;
inline constexpr int kTileLabel = 12;         // the tile's name
inline constexpr int kTileEnglishLabel = 13;  // its English line, in English only
inline constexpr int kPreview = 111;
}  // namespace killerlaw_tags

namespace challenge_tags {
inline constexpr int kChooser = 22;  // the chooser on the start menu
}
