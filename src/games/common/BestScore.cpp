#include "games/common/BestScore.h"

#include <algorithm>

#include "engine/platform/SettingsStore.h"

namespace casual {

int readBest(const char* key, int legacy) {
    auto& store = qe::SettingsStore::getInstance();
    const int stored = std::max(0, store.getIntegerForKey(key, 0));
    if (legacy > stored) {
        store.setIntegerForKey(key, legacy);
        store.flushSoon();
        return legacy;
    }
    return stored;
}

bool raiseBest(const char* key, int score) {
    auto& store = qe::SettingsStore::getInstance();
    if (score <= std::max(0, store.getIntegerForKey(key, 0))) return false;
    store.setIntegerForKey(key, score);
    store.flushSoon();
    return true;
}

}  // namespace casual
