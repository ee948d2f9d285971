#pragma once
// Whether most puzzles of the three challenge catalogues are locked. They stay locked until the
// player has confirmed the chess rating dialog once; a host that does not allow asking for
// ratings gets no lock at all. The host's answer is handed in by the caller of initLock, so this
// library does not depend on the host services.
#include <functional>
#include <memory>
#include <string>

#include "persistence/ChessRecords.h"

class LockManager {
public:
    static LockManager* getInstance();
    // Drops the instance so the next getInstance() starts over, as a relaunch does.
    static void resetInstance();

    bool getLock() const { return lock_; }
    void setLock(bool locked) { lock_ = locked; }
    _st_lock_file_info_* getStLockFileInfo() { return stLockFileInfo_; }
    void setStLockFileInfo(_st_lock_file_info_* info) { stLockFileInfo_ = info; }

    // `hostLimitsComments` answers whether the host forbids asking for ratings
    // (kestrin::common::isLimitComment); it is asked only while the player has not rated yet.
    // An empty function counts as a host that allows ratings.
    void initLock(const std::function<bool()>& hostLimitsComments);
    // The player confirmed the rating dialog: unlock for good.
    void commented();
    void lock() {}

    // True when the puzzle with this flat index of the catalogue is currently locked.
    bool isPuzzleLocked(int catalogue, int flatIndex) const;

    static constexpr const char* kCommentedKey = "goodcommented";

private:
    LockManager();

    bool lock_ = false;
    std::string lockFilePath_;  // "lockfile.dat"; kept for the file name, nothing reads it
    _st_lock_file_info_ defaultInfo_[3];
    _st_lock_file_info_* stLockFileInfo_ = defaultInfo_;
};
