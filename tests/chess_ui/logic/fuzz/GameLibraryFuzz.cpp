// The game library's reader on arbitrary bytes: it accepts or refuses without reading out of
// bounds, and what it accepts writes back to the same games and replays for the move list.
// Each input is read twice: as it is, and with its last four bytes replaced by the checksum of
// the rest, so that mutations reach the fields behind the checksum.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "chess_ui/logic/GameLibrary.h"

namespace {

void readBack(const uint8_t* data, size_t size) {
    std::vector<xiangqi::KeptGame> games;
    std::string why;
    if (!xiangqi::gamelibrary::decode(data, size, games, &why)) {
        if (why.empty()) std::abort();
        return;
    }
    if (games.size() > xiangqi::GameLibrary::kCapacity) std::abort();
    std::vector<uint8_t> again = xiangqi::gamelibrary::encode(games);
    std::vector<xiangqi::KeptGame> back;
    if (!xiangqi::gamelibrary::decode(again.data(), again.size(), back, &why)) std::abort();
    if (back.size() != games.size()) std::abort();
    for (size_t i = 0; i < games.size(); ++i) {
        if (back[i].startFen != games[i].startFen || back[i].moves != games[i].moves) std::abort();
        if (!games[i].moves.empty() && games[i].chineseLines().empty()) std::abort();
        games[i].clipboardText();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    readBack(data, size);
    if (size >= 4) {
        std::vector<uint8_t> sealed(data, data + size);
        const uint32_t h = xiangqi::gamelibrary::checksum(sealed.data(), size - 4);
        for (size_t i = 0; i < 4; ++i) sealed[size - 4 + i] = uint8_t(h >> (8 * i));
        readBack(sealed.data(), size);
    }
    return 0;
}
