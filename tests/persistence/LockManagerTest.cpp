#include "persistence/LockManager.h"

#include "TempWritableDir.h"

namespace {

class ContentLock : public TempWritableDir {
protected:
    void SetUp() override {
        TempWritableDir::SetUp();
        LockManager::resetInstance();
    }
    void TearDown() override {
        LockManager::resetInstance();
        TempWritableDir::TearDown();
    }
};

TEST_F(ContentLock, CatalogueRanges) {
    LockManager* lm = LockManager::getInstance();
    const _st_lock_file_info_* info = lm->getStLockFileInfo();
    const int expect[3][3] = {{0, 95, 9}, {1, 89, 10}, {2, 46, 5}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(info[i].index, expect[i][0]);
        EXPECT_EQ(info[i].lockCount, expect[i][1]);
        EXPECT_EQ(info[i].firstLocked, expect[i][2]);
    }
    lm->setLock(true);
    // Free, first locked, last puzzle, past the end.
    EXPECT_FALSE(lm->isPuzzleLocked(0, 8));
    EXPECT_TRUE(lm->isPuzzleLocked(0, 9));
    EXPECT_TRUE(lm->isPuzzleLocked(0, 103));
    EXPECT_FALSE(lm->isPuzzleLocked(0, 104));
    EXPECT_TRUE(lm->isPuzzleLocked(1, 98));
    EXPECT_FALSE(lm->isPuzzleLocked(2, 4));
    EXPECT_TRUE(lm->isPuzzleLocked(2, 50));
    EXPECT_FALSE(lm->isPuzzleLocked(3, 50));
    lm->setLock(false);
    EXPECT_FALSE(lm->isPuzzleLocked(0, 9));
}

TEST_F(ContentLock, InitLockCases) {
    struct Case {
        bool rated;
        bool hostLimits;
        bool locked;
        bool hostAsked;
    };
    for (const Case& c : {Case{false, false, true, true}, Case{false, true, false, true},
                          Case{true, false, false, false}, Case{true, true, false, false}}) {
        SCOPED_TRACE(::testing::Message() << "rated " << c.rated << " host limits " << c.hostLimits);
        qe::SettingsStore::getInstance().setBoolForKey("goodcommented", c.rated);
        LockManager::resetInstance();
        bool asked = false;
        LockManager::getInstance()->initLock([&] {
            asked = true;
            return c.hostLimits;
        });
        EXPECT_EQ(LockManager::getInstance()->getLock(), c.locked);
        EXPECT_EQ(asked, c.hostAsked);
    }
    qe::SettingsStore::getInstance().setBoolForKey("goodcommented", false);
    LockManager::resetInstance();
    LockManager::getInstance()->initLock({});
    EXPECT_TRUE(LockManager::getInstance()->getLock()) << "no host answer counts as ratings allowed";
}

TEST_F(ContentLock, RatingUnlocksForGood) {
    LockManager::getInstance()->initLock([] { return false; });
    ASSERT_TRUE(LockManager::getInstance()->getLock());
    LockManager::getInstance()->commented();
    EXPECT_FALSE(LockManager::getInstance()->getLock());

    LockManager::resetInstance();
    qe::SettingsStore::resetInstance();  // relaunch: the answer comes from the file
    bool asked = false;
    LockManager::getInstance()->initLock([&] {
        asked = true;
        return false;
    });
    EXPECT_FALSE(LockManager::getInstance()->getLock());
    EXPECT_FALSE(asked);
}

}  // namespace
