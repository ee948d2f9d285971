#pragma once
// Widget tags of "playui/drawchess.json" (the draw offer).
namespace drawchess_tags {
inline constexpr int kDecline = 45;
inline constexpr int kAccept = 46;
}  // namespace drawchess_tags
