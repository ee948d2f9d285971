// Texts cross to the host and back (JNI strings, analytics lines) whatever bytes they hold: the
// conversions never fail, always produce valid UTF-8, and keep every valid character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Utf8.h"
#include "host/HostText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string in(reinterpret_cast<const char*>(data), size);
    std::string clean = host::sanitizeUtf8(in);
    if (!qe::utf8::validate(clean)) std::abort();
    if (host::utf16ToUtf8(host::utf8ToUtf16(in)) != clean) std::abort();
    // The same bytes read as UTF-16 code units (unpaired surrogates included).
    std::u16string units(size / 2, u'\0');
    for (size_t i = 0; i + 1 < size; i += 2) units[i / 2] = char16_t(data[i] | (data[i + 1] << 8));
    std::string back = host::utf16ToUtf8(units);
    if (!qe::utf8::validate(back)) std::abort();
    if (host::utf8ToUtf16(back).size() != units.size()) std::abort();
    return 0;
}
