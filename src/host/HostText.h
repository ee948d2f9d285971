#pragma once
// Text crossing to and from the host. The game's texts are UTF-8 but not always valid (labels
// built from user input or cut bytes); Java strings are UTF-16 and may hold unpaired surrogates.
// Every conversion replaces what cannot be represented with U+FFFD instead of failing.
#include <string>
#include <string_view>

namespace host {

std::string sanitizeUtf8(std::string_view s);
std::u16string utf8ToUtf16(std::string_view s);
std::string utf16ToUtf8(std::u16string_view s);

}  // namespace host
