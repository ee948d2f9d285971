// The downloaded game-centre and follow-account texts, as the remote parameters read them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "rewards/logic/VelParamText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    GameCenterText t;
    // Relative picture addresses join the text's own address; whatever comes out is a picture URL.
    if (vel_param::parseGameCenterText(text, t, "http://127.0.0.1:8000/texts/gamecenter.txt")) {
        for (int n : vel_param::shownItems(t, "com.example.own"))
            if (n <= 0 || n > int(t.items.size())) __builtin_trap();
        for (const auto& item : t.items) {
            if (item.package.size() > GameCenterInfo::kFieldChars) __builtin_trap();
            if (!item.smallUrl.empty() && !vel_param::isPictureUrl(item.smallUrl)) __builtin_trap();
            if (!item.largeUrl.empty() && !vel_param::isPictureUrl(item.largeUrl)) __builtin_trap();
        }
    }
    FollowAccountText f;
    if (vel_param::parseFollowAccountText(text, f, "https://h/followaccount.txt") && !f.pictureUrl.empty() &&
        !vel_param::isPictureUrl(f.pictureUrl))
        __builtin_trap();
    std::string joined = vel_param::resolvePictureUrl(text, "http://h/a/b.txt");
    if (!joined.empty() && (!vel_param::isPictureUrl(joined) || joined.find("..") != std::string::npos)) {
        if (!vel_param::isPictureUrl(text)) __builtin_trap();  // only an absolute address passes as it is
    }
    (void)vel_param::acceptHttpAnswer(200, text, size);
    if (auto path = vel_param::picturePath("/w", text))
        if (path->rfind('/') != 2) __builtin_trap();  // "/w/" and a plain name
    return 0;
}
