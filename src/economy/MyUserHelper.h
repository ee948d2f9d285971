#pragma once
// The per-user values beside the gold balance: sound switches, share and referral counters,
// login times, follow-page and parameter-update state, and the spent/gained gold counters.
// Each setter stores its field and writes its key at once. Interface thread only.
#include <memory>
#include <string>

#include "economy/UserHelper.h"

namespace ns_common {

class MyUserHelper : public UserHelper {
public:
    // Built and initialised on first use.
    static MyUserHelper* getInstance();
    // Drops the instance so the next getInstance() loads everything again, as a relaunch does.
    static void resetInstance();

    int init() override;
    int changeUserGold(int delta) override;
    int getTotalUserGold() override { return totalGold_; }
    void setTotalUserGold(int gold) override;

    int GetMusicSwitch() const { return musicSwitch_; }
    int GetSoundSwitch() const { return soundSwitch_; }
    int GetShareCount() const { return shareCount_; }
    int GetUnclaimed() const { return unclaimed_; }
    int GetFirstLoginTime() const { return firstLoginTime_; }
    int GetLastLoginTime() const { return lastLoginTime_; }
    int GetGainLoginRewardTime() const { return gainLoginRewardTime_; }
    int getHideWeixin() const { return hideWeixin_; }
    int getParamUpdateDay() const { return paramUpdateDay_; }
    void SetMusicSwitch(int v);
    void SetSoundSwitch(int v);
    void SetShareCount(int v);
    void SetUnclaimed(int v);
    void ChangeUnclaimed(int delta);
    // A rewarded platform share: `unclaimed` more unclaimed gold and one more share, in one write.
    void AddShareReward(int unclaimed);
    // Moves all the unclaimed gold into the balance in one write (the counter back to 0 and the
    // gold together, so a kill never leaves both or neither counted twice); the amount moved, 0
    // when there was none or the balance could not take it.
    int GainUnclaimed();
    void SetFirstLoginTime(int v);
    void SetLastLoginTime(int v);
    void SetGainLoginRewardTime(int v);
    void getUserCurrentGold(int& spent, int& gained) const {
        spent = usedGold_;
        gained = gainedGold_;
    }
    void setHideWeixin(int v);
    void setParamUpdateDay(int v);
    void setWeixinName(const std::string& name);
    void getWeixinName(std::string& name);
    void setGameCenterVersion(const std::string& v);
    std::string getGameCenterVersion();
    void setGameCenterOrder(const std::string& v);
    std::string getGameCenterOrder();
    void setGamePackage(const std::string& v);
    std::string getGamePackage();
    // Applies a redeemed gift code's reply "<kind>...=<amount>,...": kind '0' adds the gold, '2'
    // adds it and hides the follow page from now on; 0 with "成功兑换%d金币" in `message`. Another
    // kind gives 3 ("无法识别,请升级新版本"); an empty reply, or a gold reply without a whole
    // non-negative amount after its first "=", gives 255 ("操作失败") and pays nothing.
    int dealCashGiftCode(const std::string& reply, std::string& message);
    // Whether the game-over panels offer the rating page and badge the share (the host's version
    // type can forbid rating rewards).
    static bool needShowReputation();

    static constexpr const char* kExistKey = "isExist";
    static constexpr const char* kMusicKey = "TagMusic";
    static constexpr const char* kSoundKey = "TagSound";
    static constexpr const char* kShareCountKey = "TagShareCount";
    static constexpr const char* kUnclaimedKey = "TagUnclaimed";
    static constexpr const char* kFirstLoginKey = "TagFirstLoginTime";
    static constexpr const char* kLastLoginKey = "TagLastLoginTime";
    static constexpr const char* kLoginRewardKey = "TagGainLoginRewardTime";
    static constexpr const char* kUsedGoldKey = "TagUsedGoldCount";
    static constexpr const char* kGetGoldKey = "TagGetGoldCount";
    static constexpr const char* kHideWeixinKey = "TagHideWeixin";
    static constexpr const char* kParamUpdateDayKey = "TagParamUpdateDay";
    static constexpr const char* kWeixinNameKey = "TagWeixinName";
    static constexpr const char* kGameVersionKey = "TagGameVersion";
    static constexpr const char* kGameOrderKey = "TagGameOrder";
    static constexpr const char* kPackageNameKey = "TagPackageName";

private:
    MyUserHelper() = default;
    void writeInt(const char* key, int value);
    void writeText(const char* key, const std::string& value);

    int musicSwitch_ = 1;
    int soundSwitch_ = 1;
    int shareCount_ = 0;
    int unclaimed_ = 0;
    int firstLoginTime_ = 0;
    int lastLoginTime_ = 0;
    int gainLoginRewardTime_ = 0;
    int totalGold_ = 0;
    int usedGold_ = 0;
    int gainedGold_ = 0;
    int hideWeixin_ = 0;
    int paramUpdateDay_ = 0;
    bool initialised_ = false;
};

}  // namespace ns_common
