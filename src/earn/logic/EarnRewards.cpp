#include "earn/logic/EarnRewards.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "economy/MyUserHelper.h"
#include "economy/RewardClaim.h"
#include "engine/core/Log.h"
#include "net/GameBaseInfo.h"
#include "net/NetOper.h"
#include "net/NetProtocol.h"

namespace earn {

using ns_common::MyUserHelper;

bool needsDisplayName() { return CGameBaseInfo::GetGameUserName() == kNoName; }

bool isSendableName(const std::string& name) { return !name.empty() && name != kNoName; }

int askDisplayName(const std::string& name) { return CNetOper::GetInstance()->ModifyUserNameNow(name); }

NameResult settleDisplayName(const std::string& name, int code) {
    if (code == ERR_FAILED) return NameResult::Failed;
    if (code != ERR_SUCCESS) {
        QE_LOGW("ModifyUserName refused, %d", code);
        return NameResult::Refused;
    }
    const bool open = needsDisplayName();
    kestrin::common::runClaimed([&] { CGameBaseInfo::StageGameUserName(name); },
                                [open] {
                                    if (open) MyUserHelper::getInstance()->changeUserGold(kNameRewardGold);
                                });
    return NameResult::Saved;
}

NameResult claimDisplayName(const std::string& name) {
    if (!isSendableName(name)) return NameResult::Invalid;
    return settleDisplayName(name, askDisplayName(name));
}

bool needsReferee() { return CGameBaseInfo::GetRefereeName().empty(); }

RefereeResult checkRefereeText(const std::string& text) {
    if (!needsReferee()) return RefereeResult::Closed;
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return RefereeResult::NotANumber;
    return RefereeResult::Send;
}

int askReferee(const std::string& text, int& answer) { return CNetOper::GetInstance()->FixReferee(text, answer); }

RefereeResult settleReferee(const std::string& text, int code, int answer) {
    if (code != ERR_SUCCESS) return RefereeResult::Failed;
    if (answer == 1) return RefereeResult::AlreadySet;
    if (answer != 0) return RefereeResult::Refused;
    if (!needsReferee()) return RefereeResult::Closed;
    kestrin::common::runClaimed([&] { CGameBaseInfo::StageRefereeName(text); },
                                [] { MyUserHelper::getInstance()->changeUserGold(kRefereeRewardGold); });
    return RefereeResult::Accepted;
}

RefereeResult claimReferee(const std::string& text) {
    RefereeResult checked = checkRefereeText(text);
    if (checked != RefereeResult::Send) return checked;
    int answer = -1;
    int code = askReferee(text, answer);
    return settleReferee(text, code, answer);
}

int askReferrals(int& fresh) { return CNetOper::GetInstance()->SearchReferee(fresh); }

void settleReferrals(int code, int fresh) {
    if (code != ERR_SUCCESS || fresh <= 0) return;
    const int64_t gold = std::min<int64_t>(int64_t(fresh) * kReferralGold, INT_MAX);
    MyUserHelper::getInstance()->ChangeUnclaimed(int(gold));
}

}  // namespace earn
