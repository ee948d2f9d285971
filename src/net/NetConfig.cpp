#include "net/NetConfig.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "engine/platform/SettingsStore.h"

namespace net {
namespace {
std::atomic<uint32_t> g_key{kDefaultScrambleKey};
std::mutex g_mutex;  // guards the two values below
std::string g_fallback = kDefaultFallbackAddress;
NetTimeouts g_timeouts;
}  // namespace

int requestBudgetMs(const NetTimeouts& t, int requestLength) {
    int64_t sum = int64_t(t.connectMs) + t.sendHeadMs + std::max(requestLength / 5, t.sendBodyMinMs) + t.recvHeadMs +
                  t.recvBodyMinMs;
    return static_cast<int>(std::min<int64_t>(sum, INT32_MAX));
}

uint32_t scrambleKey() { return g_key.load(std::memory_order_relaxed); }
void setScrambleKey(uint32_t key) { g_key.store(key, std::memory_order_relaxed); }

std::string fallbackAddress() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_fallback;
}
void setFallbackAddress(const std::string& address) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_fallback = address;
}

NetTimeouts timeouts() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_timeouts;
}
void setTimeouts(const NetTimeouts& t) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_timeouts = t;
}

void loadNetSettings(const qe::SettingsStore& store) {
    if (store.hasKey(kSettingScrambleKey))
        setScrambleKey(static_cast<uint32_t>(store.getInt64ForKey(kSettingScrambleKey, kDefaultScrambleKey)));
    if (store.hasKey(kSettingFallbackAddress))
        setFallbackAddress(store.getStringForKey(kSettingFallbackAddress, kDefaultFallbackAddress));
}

}  // namespace net
