#include "games/common/KeptBest.h"

#include <algorithm>

#include "engine/platform/SettingsStore.h"

KeptBest KeptBest::forGame(int gameId) { return KeptBest("casual_best_" + std::to_string(gameId)); }

int KeptBest::read(int fromSave, bool saveIntact) {
    auto& store = qe::SettingsStore::getInstance();
    const int saved = std::max(0, fromSave);
    if (!store.hasKey(key_.c_str())) {
        store.setIntegerForKey(key_.c_str(), saved);
        store.flushSoon();
        return saved;
    }
    // A negative value can only come from a damaged settings file.
    const int kept = std::max(0, store.getIntegerForKey(key_.c_str(), 0));
    return saveIntact ? offer(saved) : kept;
}

int KeptBest::offer(int score, bool flushNow) {
    auto& store = qe::SettingsStore::getInstance();
    const int kept = std::max(0, store.getIntegerForKey(key_.c_str(), 0));
    const bool raise = score > kept || !store.hasKey(key_.c_str());
    if (raise) store.setIntegerForKey(key_.c_str(), std::max(kept, score));
    if (flushNow) store.flush();
    else if (raise) store.flushSoon();
    return std::max(kept, score);
}
