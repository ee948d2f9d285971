#pragma once
// Widget tags and names of "herorank/herorank.json" (statistics).
namespace herorank_tags {
inline constexpr int kClose = 45;
inline constexpr const char* kList = "list";
inline constexpr const char* kSlider = "slider";
}  // namespace herorank_tags
