#pragma once
// Widget tags of the game-centre popup, the follow page and the recommended-apps page
// (resources/moregame/*.json) and of the rows the screens add to their lists in code.

namespace more_game_tags {  // CMoreGameLayer, "moregame/CMoreGameLayer.json"
inline constexpr int kClose = 1;
inline constexpr int kTitle = 2;
inline constexpr int kList = 3;
inline constexpr int kEmpty = 4;        // shown while there is no game to show
inline constexpr int kFirstItem = 100;  // the shown games are rows 100, 101, ...
}  // namespace more_game_tags

namespace weixin_tags {  // ComWeixin, "moregame/ComWeixin.json"
inline constexpr int kClose = 1;
inline constexpr int kTitle = 2;
inline constexpr int kName = 3;
inline constexpr int kPicture = 4;
inline constexpr int kHint = 5;  // "no picture yet" while the account's picture is missing
}  // namespace weixin_tags

namespace more_exciting_tags {  // CMoreExcitingScene / CMoreExcitingLayer, "moregame/CMoreExcitingLayer.json"
inline constexpr int kScene = 195;
inline constexpr int kLayer = 196;
inline constexpr int kBack = 1;
inline constexpr int kTitle = 2;
inline constexpr int kList = 3;
inline constexpr int kEmpty = 4;            // shown while there is no app to show
inline constexpr int kFirstRow = 100;       // app rows 100, 101, ...
inline constexpr int kFirstDownload = 300;  // their download buttons 300, 301, ...
inline constexpr int kRowPicture = 1;       // inside a row
inline constexpr int kRowName = 2;
}  // namespace more_exciting_tags
