#include "earn/logic/GiftCode.h"

#include "economy/MyUserHelper.h"
#include "engine/core/Clock.h"
#include "host/Kestrin.h"
#include "host/Language.h"
#include "net/GameBaseInfo.h"
#include "net/NetOper.h"
#include "net/NetProtocol.h"

namespace earn {

GiftResult redeemGiftCode(const std::string& code) {
    if (code.empty()) return GiftResult{GiftOutcome::Empty, 0, ""};
    std::string answer;
    int r = askGiftCode(code, answer);
    return settleGiftCode(r, answer);
}

int askGiftCode(const std::string& code, std::string& answer) {
    return CNetOper::GetInstance()->SpendGift(code.substr(0, kGiftCodeMaxLength), answer);
}

GiftResult settleGiftCode(int code, const std::string& answer) {
    GiftResult result;
    result.code = code;
    if (code != ERR_SUCCESS) {
        // Asked without a key, 8 stands for any reason a code cannot be used now.
        if (code != ERR_GIFT_UNUSABLE || CGameBaseInfo::GetUserKey().known)
            result.message = giftFailureText(code, host::isChineseLanguage());
        return result;
    }
    result.code = ns_common::MyUserHelper::getInstance()->dealCashGiftCode(answer, result.message);
    result.outcome = result.code == 0 ? GiftOutcome::Redeemed : GiftOutcome::Unreadable;
    return result;
}

std::string giftFailureText(int code, bool chinese) {
    switch (code) {
        case ERR_GIFT_UNKNOWN: return chinese ? "没有这个兑换码，请检查后再试" : "No such gift code, please check it";
        case ERR_GIFT_UNUSABLE: return chinese ? "这个兑换码已经兑换过了" : "You have already redeemed this gift code";
        case ERR_GIFT_USED_UP: return chinese ? "这个兑换码已被领完" : "This gift code has been used up";
        case ERR_FAILED:
            return chinese ? "连不上服务器，请稍后再试" : "Cannot reach the server, please try again later";
        default: return "";
    }
}

bool isGiftButtonAllowed() {
    if (!host::isChineseLanguage()) return false;
    if (!host::appVerTypeHas("NO_WEIXIN")) return true;
    return !kestrin::common::isHiddenMoreApp() ||
           host::calendarDaysBetween(kestrin::common::getFirstStartGameTime(), qe::Clock::get().wallSeconds()) >= 1;
}

}  // namespace earn
