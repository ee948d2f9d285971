#pragma once
// Widget tags and names of "herorank/herorank.json" (statistics).
namespace herorank_tags {
inline constexpr int kClose = 45;
inline constexpr const char* kList = "list";
inline constexpr const char* kSlider = "slider";
// The parts of each row of the list.
inline constexpr const char* kRowName = "row_name";
inline constexpr const char* kWins = "wins";
inline constexpr const char* kLosses = "losses";
inline constexpr const char* kDraws = "draws";
inline constexpr const char* kRate = "rate";
inline constexpr const char* kPercentSign = "rate_percent";
}  // namespace herorank_tags
