// The downloaded game-centre and follow-account texts, as the remote parameters read them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "rewards/logic/VelParamText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    GameCenterText t;
    if (vel_param::parseGameCenterText(text, t)) {
        for (int n : vel_param::shownItems(t, "com.example.own"))
            if (n <= 0 || n > int(t.items.size())) __builtin_trap();
        for (const auto& item : t.items) {
            if (item.package.size() > GameCenterInfo::kFieldChars) __builtin_trap();
            if (!item.smallUrl.empty() && !vel_param::isPictureUrl(item.smallUrl)) __builtin_trap();
        }
    }
    FollowAccountText f;
    (void)vel_param::parseFollowAccountText(text, f);
    (void)vel_param::acceptHttpAnswer(200, text, size);
    if (auto path = vel_param::picturePath("/w", text))
        if (path->rfind('/') != 2) __builtin_trap();  // "/w/" and a plain name
    return 0;
}
