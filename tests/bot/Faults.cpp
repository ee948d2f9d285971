#include "tests/bot/Faults.h"

#include <cstdlib>
#include <set>

namespace bot {

bool faultIsOpen(const std::string& name) {
    static const std::set<std::string> open = {
        // Block placing: the pause panel's "?" opens a guide with no pages that takes every touch.
        "blocks-touches-swallowed",
        // Block placing: the score display counts at the pace of the last, small move.
        "blocks-score-shown",
        // Block placing and hexagon: back over a prop confirmation, the pause panel or the revive
        // offer leaves for the hall.
        "blocks-back-leaves-from-popup",
        "hexagon-back-leaves-from-popup",
        // Hexagon: back over the revive offer throws the game away.
        "hexagon-back-on-revive-drops-game",
        // Hexagon: the add and remove props take their gold when the overlay opens.
        "hexagon-prop-charged-on-open",
        // Star popping: back on the pause panel leaves for the hall.
        "stars-back-leaves-from-popup",
        // Star popping: back over the item dialog opens the pause panel on top of it.
        "stars-back-stacks-popup",
        // Falling blocks and colour squares: back pauses, and back on the pause panel resumes.
        "falling-back-never-leaves",
        "colorsquares-back-never-leaves",
        // Block placing keeps its best score inside the game's save: a damaged save resets it, and
        // a relaunch at the dead end shows the best of the move before.
        "blocks-best-lost-with-damaged-save",
        "blocks-relaunch-loses-best",
    };
    if (const char* strict = std::getenv("QELVAR_BOT_STRICT"); strict && *strict == '1') return false;
    return open.count(name) > 0;
}

}  // namespace bot
