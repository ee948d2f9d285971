#pragma once
// What ending the application drops, for the tests that run it in process: the process-wide
// singletons (settings, saves, locks, the player's account, the sound switches read again) and
// the play session (mode, statistics row, rating-dialog flags and its run of finished games). Called before and after each test and between two "launches" in one test.
#include "app/SoundManager.h"
#include "chess_ui/logic/PlaySession.h"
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
    playSession().reset();
}

}  // namespace qelvar_test
