#include "chess_ui/UndoSlides.h"

int UndoSlides::finish(int mv) {
    for (auto it = plies.begin(); it != plies.end(); ++it) {
        if (it->mv != mv) continue;
        int captured = it->pcCaptured;
        plies.erase(it);
        return captured;
    }
    return 0;
}
