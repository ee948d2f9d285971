#include "economy/MyUserHelper.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "host/Kestrin.h"

namespace ns_common {

namespace {
std::unique_ptr<MyUserHelper>& instanceSlot() {
    static std::unique_ptr<MyUserHelper> instance;
    return instance;
}

// Counters only grow; saturate rather than wrap if a player ever gets there.
int addSaturated(int a, int64_t b) {
    const int64_t s = int64_t(a) + b;
    return s > INT_MAX ? INT_MAX : (s < INT_MIN ? INT_MIN : int(s));
}
}  // namespace

MyUserHelper* MyUserHelper::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        slot.reset(new MyUserHelper());
        slot->init();
    }
    return slot.get();
}

void MyUserHelper::resetInstance() { instanceSlot().reset(); }

int MyUserHelper::init() {
    if (initialised_) return 1;
    UserHelper::init();
    auto& store = getUserSaveData();
    if (!store.getBoolForKey(kExistKey, false)) {
        const int now = int(qe::Clock::get().wallSeconds());
        store.setBoolForKey(kExistKey, true);
        store.setIntegerForKey(kMusicKey, 1);
        store.setIntegerForKey(kSoundKey, 1);
        store.setIntegerForKey(kShareCountKey, 0);
        store.setIntegerForKey(kUnclaimedKey, 0);
        store.setIntegerForKey(kFirstLoginKey, now);
        store.setIntegerForKey(kLastLoginKey, now);
        store.setIntegerForKey(kLoginRewardKey, 0);
        store.flush();
    }
    musicSwitch_ = store.getIntegerForKey(kMusicKey, 1);
    soundSwitch_ = store.getIntegerForKey(kSoundKey, 1);
    shareCount_ = store.getIntegerForKey(kShareCountKey, 0);
    unclaimed_ = store.getIntegerForKey(kUnclaimedKey, 0);
    firstLoginTime_ = store.getIntegerForKey(kFirstLoginKey, 0);
    lastLoginTime_ = store.getIntegerForKey(kLastLoginKey, 0);
    gainLoginRewardTime_ = store.getIntegerForKey(kLoginRewardKey, 0);
    totalGold_ = UserHelper::getTotalUserGold();
    usedGold_ = store.getIntegerForKey(kUsedGoldKey, 0);
    if (usedGold_ == 0) usedGold_ = totalGold_;
    gainedGold_ = store.getIntegerForKey(kGetGoldKey, 0);
    hideWeixin_ = store.getIntegerForKey(kHideWeixinKey, 0);
    paramUpdateDay_ = store.getIntegerForKey(kParamUpdateDayKey, 0);
    initialised_ = true;
    return 1;
}

void MyUserHelper::writeInt(const char* key, int value) {
    auto& store = getUserSaveData();
    store.setIntegerForKey(key, value);
    store.flush();
}

void MyUserHelper::writeText(const char* key, const std::string& value) {
    auto& store = getUserSaveData();
    store.setStringForKey(key, value);
    store.flush();
}

int MyUserHelper::changeUserGold(int delta) {
    // The balance and its counters reach the disk in one commit.
    const int done = stageGoldChange(delta);
    if (done != 1) return done;
    totalGold_ = addSaturated(totalGold_, delta);
    if (delta > 0) gainedGold_ = addSaturated(gainedGold_, delta);
    else usedGold_ = addSaturated(usedGold_, -int64_t(delta));
    auto& store = getUserSaveData();
    store.setIntegerForKey(kUsedGoldKey, usedGold_);
    store.setIntegerForKey(kGetGoldKey, gainedGold_);
    store.flush();
    return done;
}

void MyUserHelper::setTotalUserGold(int gold) {
    totalGold_ = gold;
    UserHelper::setTotalUserGold(gold);
}

void MyUserHelper::SetMusicSwitch(int v) { writeInt(kMusicKey, musicSwitch_ = v); }
void MyUserHelper::SetSoundSwitch(int v) { writeInt(kSoundKey, soundSwitch_ = v); }
void MyUserHelper::SetShareCount(int v) { writeInt(kShareCountKey, shareCount_ = v); }
void MyUserHelper::SetUnclaimed(int v) { writeInt(kUnclaimedKey, unclaimed_ = v); }
void MyUserHelper::ChangeUnclaimed(int delta) { writeInt(kUnclaimedKey, unclaimed_ = addSaturated(unclaimed_, delta)); }
void MyUserHelper::AddShareReward(int unclaimed) {
    auto& store = getUserSaveData();
    unclaimed_ = addSaturated(unclaimed_, unclaimed);
    shareCount_ = addSaturated(shareCount_, 1);
    store.setIntegerForKey(kUnclaimedKey, unclaimed_);
    store.setIntegerForKey(kShareCountKey, shareCount_);
    store.flush();
}

int MyUserHelper::GainUnclaimed() {
    const int amount = unclaimed_;
    if (amount <= 0) return 0;
    auto& store = getUserSaveData();
    // Staged first: the gold's own flush commits the emptied counter with it.
    store.setIntegerForKey(kUnclaimedKey, 0);
    if (changeUserGold(amount) != 1) {
        store.setIntegerForKey(kUnclaimedKey, amount);
        store.flush();
        return 0;
    }
    unclaimed_ = 0;
    return amount;
}

void MyUserHelper::SetFirstLoginTime(int v) { writeInt(kFirstLoginKey, firstLoginTime_ = v); }
void MyUserHelper::SetLastLoginTime(int v) { writeInt(kLastLoginKey, lastLoginTime_ = v); }
void MyUserHelper::SetGainLoginRewardTime(int v) { writeInt(kLoginRewardKey, gainLoginRewardTime_ = v); }
void MyUserHelper::setHideWeixin(int v) { writeInt(kHideWeixinKey, hideWeixin_ = v); }
void MyUserHelper::setParamUpdateDay(int v) { writeInt(kParamUpdateDayKey, paramUpdateDay_ = v); }

void MyUserHelper::setWeixinName(const std::string& name) { writeText(kWeixinNameKey, name); }
void MyUserHelper::getWeixinName(std::string& name) { name = getUserSaveData().getStringForKey(kWeixinNameKey, ""); }
void MyUserHelper::setGameCenterVersion(const std::string& v) { writeText(kGameVersionKey, v); }
std::string MyUserHelper::getGameCenterVersion() { return getUserSaveData().getStringForKey(kGameVersionKey, ""); }
void MyUserHelper::setGameCenterOrder(const std::string& v) { writeText(kGameOrderKey, v); }
std::string MyUserHelper::getGameCenterOrder() { return getUserSaveData().getStringForKey(kGameOrderKey, ""); }
void MyUserHelper::setGamePackage(const std::string& v) { writeText(kPackageNameKey, v); }
std::string MyUserHelper::getGamePackage() { return getUserSaveData().getStringForKey(kPackageNameKey, ""); }

bool MyUserHelper::needShowReputation() { return !kestrin::common::isLimitComment(); }

int MyUserHelper::dealCashGiftCode(const std::string& reply, std::string& message) {
    static constexpr const char* kFailed = "操作失败";
    std::string first = reply.substr(0, reply.find(','));
    if (first.empty()) {
        message = kFailed;
        return 255;
    }
    char kind = first[0];
    if (kind != '0' && kind != '2') {
        message = "无法识别,请升级新版本";
        return 3;
    }
    size_t eq = reply.find('=');
    int amount = -1;
    if (eq != std::string::npos) {
        const char* b = reply.c_str() + eq + 1;
        const char* e = reply.c_str() + reply.size();
        const char* end = std::find(b, e, ',');
        auto [p, ec] = std::from_chars(b, end, amount);
        if (ec != std::errc() || p != end) amount = -1;
    }
    if (amount < 0 || changeUserGold(amount) != 1) {
        QE_LOGW("gift reply \"%.64s\" without a usable amount", reply.c_str());
        message = kFailed;
        return 255;
    }
    if (kind == '2') setHideWeixin(1);
    char text[64];
    std::snprintf(text, sizeof text, "成功兑换%d金币", amount);
    message = text;
    return 0;
}

}  // namespace ns_common
