#include "host/Stat.h"

#include <atomic>
#include <climits>

#include "common/PubUtil.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"
#include "host/Kestrin.h"

namespace {

std::atomic<int64_t> g_playStart{0};

void sendWithResult(const char* event, const std::string& name, bool win) {
    kestrin::common::onEvent(event, name + (win ? "_win" : "_lose"));
}

void stopPeriod(const char* event, const std::string& name) {
    int64_t start = g_playStart.exchange(0);
    if (start == 0) {
        // Background and leaving a screen can both close the same period; only the first counts.
        QE_LOGD("host: %s for %s without an open play period", event, name.c_str());
        return;
    }
    int64_t ms = PUB_GetCurrentTimeMS() - start;
    if (ms < 0) ms = 0;
    if (ms > INT_MAX) ms = INT_MAX;
    kestrin::common::onEventDuration(event, name, int(ms));
}

}  // namespace

void Stat_GameStartTimes(const std::string& name) { kestrin::common::onEvent("starttimes", name); }
void Stat_GameStartTimes_chanllege(const std::string& name) { kestrin::common::onEvent("starttimes_canju", name); }
void Stat_GameStartTimes_darkChess(const std::string& name) { kestrin::common::onEvent("starttimes_darkChess", name); }
void Stat_GameOverTimes(const std::string& name) { kestrin::common::onEvent("overtimes", name); }
void Stat_GameOverTimes_chanllege(const std::string& name) { kestrin::common::onEvent("overtimes_canju", name); }
void Stat_GameOverTimes_darkChess(const std::string& name) { kestrin::common::onEvent("overtimes_darkChess", name); }
void Stat_GameOverTimes_win_lose(const std::string& label) { kestrin::common::onEvent("overtimes_win_lose", label); }
void Stat_GameOverTimes_win_lose(const std::string& name, bool win) { sendWithResult("overtimes_win_lose", name, win); }
void Stat_GameOverTimes_chanllege_win_lose(const std::string& label) {
    kestrin::common::onEvent("overtimes_canju_win_lose", label);
}
void Stat_GameOverTimes_chanllege_win_lose(const std::string& name, bool win) {
    sendWithResult("overtimes_canju_win_lose", name, win);
}
void Stat_GameOverTimes_darkChess_win_lose(const std::string& label) {
    kestrin::common::onEvent("overtimes_darkchess_win_lose", label);
}
void Stat_GameOverTimes_darkChess_win_lose(const std::string& name, bool win) {
    sendWithResult("overtimes_darkchess_win_lose", name, win);
}

void Stat_GameStartTime() {
    int64_t now = PUB_GetCurrentTimeMS();
    g_playStart.store(now != 0 ? now : 1);  // 0 means "no open period"
}
void Stat_GameStopTime(const std::string& name) { stopPeriod("playtime", name); }
void Stat_GameStopTime_canju(const std::string& name) { stopPeriod("playtime_canju", name); }
void Stat_GameStopTime_darkchess(const std::string& name) { stopPeriod("playtime_darkchess", name); }

void Stat_GameItemGet(const std::string& name) { kestrin::common::onEvent("ItemGet", name); }
void Stat_GameItemUse(const std::string& name) { kestrin::common::onEvent("ItemUse", name); }
void Stat_GameItemBuy(const std::string& name) { kestrin::common::onEvent("ItemBuy", name); }
void Stat_GameItemUseTimes(const std::string& name) { kestrin::common::onEvent("buy_gameitem", name); }

void Stat_CostGoldPerByDay(int total, int count) {
    if (count <= 0) return;
    kestrin::common::onEvent("costgoldper_day", PUB_strformat("%d", total / count));
}

std::string Stat_GoldBucketLabel(int gain) {
    int bucket = gain / 40;
    if (bucket < 90) return PUB_strformat("[%d, %d)", bucket * 40, bucket * 40 + 40);
    return PUB_strformat("%d+", 3600);
}

void Stat_GetGoldNumByDay(int gold) {
    auto& store = qe::SettingsStore::getInstance();
    int64_t gain = int64_t(gold) - store.getIntegerForKey("Stat_LastGetGoldCount", 0);
    if (gain < INT_MIN) gain = INT_MIN;
    if (gain > INT_MAX) gain = INT_MAX;
    kestrin::common::onEvent("getgold_day", Stat_GoldBucketLabel(int(gain)));
    store.setIntegerForKey("Stat_LastGetGoldCount", gold);
    store.flush();
}

bool Stat_ByDay() {
    auto& store = qe::SettingsStore::getInstance();
    int last = store.getIntegerForKey("Stat_LastDay", 0);
    int now = int(qe::Clock::get().wallSeconds());
    if (last == 0) {
        store.setIntegerForKey("Stat_LastDay", now);
        store.flush();
        return false;
    }
    if (host::calendarDaysBetween(last, now) > 0) {
        store.setIntegerForKey("Stat_LastDay", now);
        store.flush();
        return true;
    }
    return false;
}
