#include "chess_ui/logic/UndoSlides.h"

#include "rules/PositionTables.h"

int UndoSlides::finish(int mv) {
    for (auto it = plies.begin(); it != plies.end(); ++it) {
        if (it->mv != mv) continue;
        int captured = it->pcCaptured;
        plies.erase(it);
        return captured;
    }
    return 0;
}

void UndoSlides::revertOn(uint8_t squares[256]) const {
    // Newest first, as they were started.
    for (const _move_pccapture& ply : plies) {
        const int src = rules::moveSrc(ply.mv), dst = rules::moveDst(ply.mv);
        squares[src] = squares[dst];
        squares[dst] = static_cast<uint8_t>(ply.pcCaptured);
    }
}
