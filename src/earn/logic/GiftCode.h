#pragma once
// Redeeming a gift code: the ranking server's request and confirm (CNetOper::SpendGift, which
// keeps a reply whose confirm was lost in "NetGift" and pays it once later), then the reply
// applied by MyUserHelper::dealCashGiftCode. The server records the use before the gold is paid:
// a code is never paid twice; a kill right between the two loses that one code.
#include <string>

namespace earn {

inline constexpr size_t kGiftCodeMaxLength = 15;

enum class GiftOutcome { Empty, Redeemed, Unreadable, Failed };
struct GiftResult {
    GiftOutcome outcome = GiftOutcome::Failed;
    int code = 0;         // SpendGift's result (0 when it answered), or dealCashGiftCode's
    std::string message;  // what the white-text notice shows (Redeemed and Unreadable)
};
// Empty: nothing was entered (the empty-code notice). Failed: any result but 0 from the server
// side, with what happened in `message` when the server said (unknown, already redeemed, used
// up) or could not be reached; empty for other results (the failure notice). Otherwise the
// reply's own message.
GiftResult redeemGiftCode(const std::string& code);
// The two steps of redeemGiftCode: the server's part (any thread; SpendGift with the code cut to
// 15 characters) and applying its answer (interface thread).
int askGiftCode(const std::string& code, std::string& answer);
GiftResult settleGiftCode(int code, const std::string& answer);
// What a failed redemption says, in Chinese or English; "" when there is nothing more to say
// than the failure notice.
std::string giftFailureText(int code, bool chinese);

// The gift button exists only in Chinese and, with "NO_WEIXIN", only when "NO_MORE_APP" is not
// set or the first start was at least one day ago.
bool isGiftButtonAllowed();

}  // namespace earn
