#include "games/common/KeptBest.h"

#include <algorithm>

#include "engine/platform/SettingsStore.h"

KeptBest KeptBest::forGame(int gameId) { return KeptBest("casual_best_" + std::to_string(gameId)); }

int KeptBest::read(int fromSave) {
    auto& store = qe::SettingsStore::getInstance();
    if (!store.hasKey(key_.c_str())) {
        const int first = std::max(0, fromSave);
        store.setIntegerForKey(key_.c_str(), first);
        store.flush();
        return first;
    }
    // A negative value can only come from a damaged settings file.
    return std::max(0, store.getIntegerForKey(key_.c_str(), 0));
}

int KeptBest::offer(int score) {
    auto& store = qe::SettingsStore::getInstance();
    const int kept = std::max(0, store.getIntegerForKey(key_.c_str(), 0));
    if (score <= kept && store.hasKey(key_.c_str())) return kept;
    const int best = std::max(kept, score);
    store.setIntegerForKey(key_.c_str(), best);
    store.flush();
    return best;
}
