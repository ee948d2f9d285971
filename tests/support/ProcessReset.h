#pragma once
// What ending the application drops, for the tests that run it in process: the process-wide
// singletons (settings, saves, locks, the player's account, the sound switches read again) and
// the play mode. Called before and after each test and between two "launches" in one test.
#include "app/SoundManager.h"
#include "chess_ui/PlayUIWs.h"
#include "economy/MyUserHelper.h"
#include "engine/platform/SettingsStore.h"
#include "persistence/LockManager.h"
#include "persistence/SaveFileManager.h"

namespace qelvar_test {

inline void resetAppSingletons() {
    qe::SettingsStore::resetInstance();
    SaveFileManager::resetInstance();
    LockManager::resetInstance();
    ns_common::MyUserHelper::resetInstance();
    SoundManager::getInstance()->reload();
    g_nPlayModel = 0;
}

}  // namespace qelvar_test
