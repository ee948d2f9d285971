#pragma once
// The gold balance, kept in the settings store under "User_Gold". Every screen changes gold only
// through ns_common::MyUserHelper::getInstance()->changeUserGold, which extends this class with a
// cached balance and the spent/gained counters.
#include "engine/platform/SettingsStore.h"

class UserHelper {
public:
    // The process-wide gold store. It is the MyUserHelper instance, so a caller holding either
    // pointer sees one balance and one set of counters.
    static UserHelper* getInstance();

    virtual ~UserHelper() = default;
    UserHelper(const UserHelper&) = delete;
    UserHelper& operator=(const UserHelper&) = delete;

    virtual int init();
    virtual qe::SettingsStore& getUserSaveData();
    // 1 done, 0 refused: a negative delta that would take the balance below 0, or a balance that
    // would no longer fit. Nothing changes when refused; a delta of 0 is done without a write.
    virtual int changeUserGold(int delta);
    virtual int getTotalUserGold();
    virtual void setTotalUserGold(int gold);
    // The page for getting more gold: the host's ads wall, when the host has one.
    static void showGoldGet();

    static constexpr const char* kGoldKey = "User_Gold";

protected:
    UserHelper() = default;
    // changeUserGold without the commit: the caller commits the new balance together with what
    // else it stores, in one disk sync.
    int stageGoldChange(int delta);
};
