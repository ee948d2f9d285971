#pragma once
// The in-game menu's move list: the game so far in Chinese notation, one numbered row per move,
// in a scroll view that opens on the latest move; a button copies the game (start position and
// moves) to the clipboard through the host, another goes back to the menu.
#include <functional>
#include <vector>

#include "rules/ChineseNotation.h"

namespace qe::ui {
class Widget;
}

class PlayUIWs;

class MovesPage {
public:
    // The record of the game on the play layer: its board now and its undo stack.
    static rules::GameRecord recordOf(const PlayUIWs& play);
    // The page for the record; onBack runs when its back button is released. Null when the
    // layout cannot be loaded.
    static qe::ui::Widget* create(const rules::GameRecord& record, std::function<void()> onBack);
};
