#include "economy/RewardClaim.h"

#include <ctime>

#include "engine/platform/SettingsStore.h"

namespace kestrin::common {

void runClaimed(const std::function<void()>& stageRecord, const std::function<void()>& reward) {
    auto& store = qe::SettingsStore::getInstance();
    stageRecord();
    if (reward) reward();
    store.flush();
}

std::string formatLocalTime(int64_t wallSeconds) {
    std::time_t t = static_cast<std::time_t>(wallSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

bool parseLocalTime(const std::string& text, int64_t& wallSeconds) {
    std::tm tm{};
    const char* end = strptime(text.c_str(), "%Y-%m-%d %H:%M:%S", &tm);
    if (!end || *end != '\0') return false;
    tm.tm_isdst = -1;
    wallSeconds = static_cast<int64_t>(mktime(&tm));
    return true;
}

}  // namespace kestrin::common
