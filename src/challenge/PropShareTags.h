#pragma once
// Widget tags of "playui/prop/ui/propshare_1.json" (share for more hints and undos).
namespace propshare_tags {
// Share buttons and the platform type each shares to; the first lifts the limits.
inline constexpr int kPlatforms[][2] = {{134, 24}, {136, 1}, {137, 22}, {138, 23}, {139, 6}};
inline constexpr int kLiftingShare = 134;
inline constexpr int kClose = 140;
}  // namespace propshare_tags
