#include "chess_ui/logic/PropAllowance.h"

#include <algorithm>
#include <optional>

#include "engine/core/Clock.h"
#include "engine/platform/SettingsStore.h"
#include "host/Kestrin.h"

namespace {

// Day of the month in local time, the unit of the daily limits.
int today() { return qe::Clock::get().localDate().day; }

int onlinePropCount(const char* key) {
    std::optional<int> v = host::onlineParamInt(key);
    return v ? *v : 2;
}

}  // namespace

void PropAllowance::reset(qe::SettingsStore& store, int hintProp, int undoProp) {
    hintLimit = hintProp;
    undoLimit = undoProp;
    hintedLimit = 0;
    undoedLimit = 0;
    save(store);
}

bool PropAllowance::chargeUndo() {
    undoLimit -= 1;
    undoedLimit += 1;
    if (undoLimit >= 0 || noLimit) return true;
    undoLimit = 0;
    return false;
}

void PropAllowance::save(qe::SettingsStore& store) const {
    store.setIntegerForKey(kHintLimitKey, hintLimit);
    store.setIntegerForKey(kUndoLimitKey, undoLimit);
    store.setIntegerForKey(kHintedLimitKey, hintedLimit);
    store.setIntegerForKey(kUndoedLimitKey, undoedLimit);
}

void PropAllowance::load(qe::SettingsStore& store, int today, int hintProp, int undoProp) {
    int stored = store.getIntegerForKey(kDayKey, 0);
    if (stored != 0 && stored == today) {
        hintLimit = store.getIntegerForKey(kHintLimitKey, 0);
        undoLimit = store.getIntegerForKey(kUndoLimitKey, 0);
        hintedLimit = store.getIntegerForKey(kHintedLimitKey, 0);
        undoedLimit = store.getIntegerForKey(kUndoedLimitKey, 0);
        noLimit = store.getBoolForKey(kNoLimitKey, false);
        hintLimit = std::max(hintProp - hintedLimit, 0);
        undoLimit = std::max(undoProp - undoedLimit, 0);
        return;
    }
    reset(store, hintProp, undoProp);
    noLimit = false;
    store.setIntegerForKey(kDayKey, today);
    // The very first day has no lifted limit to forget.
    if (stored != 0) store.setBoolForKey(kNoLimitKey, false);
    store.flush();
}

void PropAllowance::loadToday(qe::SettingsStore& store) {
    load(store, today(), onlinePropCount("hint_prop"), onlinePropCount("undo_prop"));
}

void PropAllowance::resetToday(qe::SettingsStore& store) {
    reset(store, onlinePropCount("hint_prop"), onlinePropCount("undo_prop"));
}
