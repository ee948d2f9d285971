// FEN text and ICCS moves from outside (xqengine's "position" command): any bytes are refused or
// give a position whose moves stay on the board.
#include <cstddef>
#include <cstdint>
#include <string>

#include "rules/Notation.h"
#include "rules/Perft.h"
#include "rules/PositionTables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t split = text.find('|');
    std::string fen = text.substr(0, split);
    PositionStructMD pos;
    pos.Startup(nullptr);
    std::string error;
    if (!rules::loadFen(pos, fen, &error)) return 0;
    if (split != std::string::npos) {
        // The rest: ICCS moves separated by spaces, played when legal.
        size_t i = split + 1;
        while (i + 4 <= text.size()) {
            int mv = rules::parseIccs(std::string_view(text).substr(i, 4));
            if (mv != 0 && pos.LegalMove(mv)) pos.MakeMove(mv);
            i += 5;
        }
    }
    int mvs[rules::kMoveBufferSize];
    int n = pos.GenerateMoves(mvs, 0);
    for (int k = 0; k < n; ++k) {
        if (!rules::kInBoard[mvs[k] & 255] || !rules::kInBoard[mvs[k] >> 8]) __builtin_trap();
    }
    rules::perft(pos, 2);
    pos.RepStatus(1);
    (void)rules::toFen(pos);
    return 0;
}
