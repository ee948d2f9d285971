#pragma once
// How a reward and its record reach the disk together: the record is staged in the settings
// store first, then the reward runs; the reward's own flush (changeUserGold, ChangeUnclaimed)
// commits both in one transaction. The record is flushed after the reward in any case.
#include <cstdint>
#include <functional>
#include <string>

namespace kestrin::common {

void runClaimed(const std::function<void()>& stageRecord, const std::function<void()>& reward);

// "%Y-%m-%d %H:%M:%S" in local time, as the reward records keep their times.
std::string formatLocalTime(int64_t wallSeconds);
// False when the text is not such a time.
bool parseLocalTime(const std::string& text, int64_t& wallSeconds);

}  // namespace kestrin::common
