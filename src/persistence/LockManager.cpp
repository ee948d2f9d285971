#include "persistence/LockManager.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"

namespace {
std::unique_ptr<LockManager>& instanceSlot() {
    static std::unique_ptr<LockManager> instance;
    return instance;
}
}  // namespace

LockManager* LockManager::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new LockManager());
    return slot.get();
}

void LockManager::resetInstance() { instanceSlot().reset(); }

LockManager::LockManager()
    : lockFilePath_(qe::FileUtils::getInstance().writablePathFor("lockfile.dat")),
      defaultInfo_{{0, 95, 9}, {1, 89, 10}, {2, 46, 5}} {}

void LockManager::initLock(const std::function<bool()>& hostLimitsComments) {
    if (qe::SettingsStore::getInstance().getBoolForKey(kCommentedKey, false)) {
        lock_ = false;
        return;
    }
    lock_ = !(hostLimitsComments && hostLimitsComments());
}

void LockManager::commented() {
    lock_ = false;
    auto& store = qe::SettingsStore::getInstance();
    store.setBoolForKey(kCommentedKey, true);
    store.flush();
}

bool LockManager::isPuzzleLocked(int catalogue, int flatIndex) const {
    if (!lock_ || catalogue < 0 || catalogue > 2 || !stLockFileInfo_) return false;
    const _st_lock_file_info_& info = stLockFileInfo_[catalogue];
    return flatIndex >= info.firstLocked && flatIndex < info.firstLocked + info.lockCount;
}
