// A gift code's reply text as the ranking server sends it, applied as the gift page applies it:
// a result the page knows, gold only on success and never below what it was.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "earn/logic/GiftCode.h"
#include "economy/MyUserHelper.h"
#include "engine/platform/FileUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        char tmpl[] = "/tmp/qelvar-fuzz-gift-XXXXXX";
        const char* dir = ::mkdtemp(tmpl);
        qe::FileUtils::getInstance().setWritablePath(dir ? dir : "/tmp");
        return true;
    }();
    (void)ready;
    auto* user = ns_common::MyUserHelper::getInstance();
    user->setTotalUserGold(1000);
    const std::string reply(reinterpret_cast<const char*>(data), size);
    earn::GiftResult r = earn::settleGiftCode(0, reply);
    const int gold = user->getTotalUserGold();
    switch (r.outcome) {
        case earn::GiftOutcome::Redeemed:
            if (r.code != 0 || gold < 1000 || r.message.rfind("成功兑换", 0) != 0) __builtin_trap();
            break;
        case earn::GiftOutcome::Unreadable:
            if ((r.code != 3 && r.code != 255) || gold != 1000 || r.message.empty()) __builtin_trap();
            break;
        default: __builtin_trap();
    }
    return 0;
}
