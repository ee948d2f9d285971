// The dark-chess saved-game reader on arbitrary bytes: it must accept or refuse without reading
// out of bounds, and whatever it accepts must be a game the rules can go on with.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "darkchess/logic/DarkGame.h"
#include "darkchess/logic/DarkRandom.h"
#include "darkchess/logic/DarkRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    darkchess::DarkGame game;
    std::string why;
    if (!darkchess::readSavedGame(data, size, game, &why)) return 0;
    // An accepted game has an action for the side to move, and it applies.
    darkchess::DarkRandom rng(1);
    darkchess::DarkAction a = game.isPlayerTurn() ? darkchess::DarkAction{} : game.computerAction(rng);
    if (game.isPlayerTurn()) {
        for (int c = 0; c < darkchess::kCells && a.kind == darkchess::DarkAction::kNone; ++c)
            if (game.getBoard().isFaceDown(c)) a = darkchess::DarkAction::flip(c);
        if (a.kind == darkchess::DarkAction::kNone) return 0;
    }
    if (!game.apply(a).applied) std::abort();
    return 0;
}
