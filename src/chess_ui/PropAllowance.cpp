#include "chess_ui/PropAllowance.h"

#include <algorithm>

#include "engine/platform/SettingsStore.h"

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
