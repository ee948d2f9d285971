// The game library's reader on arbitrary bytes: it accepts or refuses without reading out of
// bounds, and what it accepts writes back to the same games and replays for the move list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "chess_ui/logic/GameLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<xiangqi::KeptGame> games;
    std::string why;
    if (!xiangqi::gamelibrary::decode(data, size, games, &why)) {
        if (why.empty()) std::abort();
        return 0;
    }
    if (games.size() > xiangqi::GameLibrary::kCapacity) std::abort();
    std::vector<uint8_t> again = xiangqi::gamelibrary::encode(games);
    std::vector<xiangqi::KeptGame> back;
    if (!xiangqi::gamelibrary::decode(again.data(), again.size(), back, &why)) std::abort();
    if (back.size() != games.size()) std::abort();
    for (size_t i = 0; i < games.size(); ++i) {
        if (back[i].startFen != games[i].startFen || back[i].moves != games[i].moves) std::abort();
        if (!games[i].moves.empty() && games[i].chineseLines().empty()) std::abort();
    }
    return 0;
}
