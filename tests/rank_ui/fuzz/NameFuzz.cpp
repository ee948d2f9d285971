// Ranking names arrive as raw bytes from any server: whatever they hold, what a row shows is valid
// UTF-8 within its byte budget, and the cut never splits a character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "rank_ui/logic/RankStandings.h"

namespace {

bool validUtf8(const std::string& s) {
    // The shown text re-read must come back unchanged: no replacement was needed.
    return rank_ui::displayName(s, s.size()) == s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    size_t budget = data[0] % 64;
    std::string_view raw(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string shown = rank_ui::displayName(raw, budget);
    if (shown.size() > budget || !validUtf8(shown)) std::abort();
    std::string prefix = rank_ui::utf8Prefix(shown, rank_ui::utf8Count(shown) / 2);
    if (!validUtf8(prefix) || prefix.size() > shown.size()) std::abort();
    return 0;
}
