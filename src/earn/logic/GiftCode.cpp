#include "earn/logic/GiftCode.h"

#include "economy/MyUserHelper.h"
#include "engine/core/Clock.h"
#include "host/Kestrin.h"
#include "host/Language.h"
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
    if (code != ERR_SUCCESS) return result;
    result.code = ns_common::MyUserHelper::getInstance()->dealCashGiftCode(answer, result.message);
    result.outcome = result.code == 0 ? GiftOutcome::Redeemed : GiftOutcome::Unreadable;
    return result;
}

bool isGiftButtonAllowed() {
    if (!host::isChineseLanguage()) return false;
    if (!host::appVerTypeHas("NO_WEIXIN")) return true;
    return !kestrin::common::isHiddenMoreApp() ||
           host::calendarDaysBetween(kestrin::common::getFirstStartGameTime(), qe::Clock::get().wallSeconds()) >= 1;
}

}  // namespace earn
