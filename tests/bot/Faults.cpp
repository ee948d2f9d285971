#include "tests/bot/Faults.h"

#include <cstdlib>
#include <set>

namespace bot {

bool faultIsOpen(const std::string& name) {
    static const std::set<std::string> open = {
        // Star popping: back on the pause panel leaves for the hall.
        "stars-back-leaves-from-popup",
        // Star popping: back over the item dialog opens the pause panel on top of it.
        "stars-back-stacks-popup",
        // Falling blocks and colour squares: back pauses, and back on the pause panel resumes.
        "falling-back-never-leaves",
        "colorsquares-back-never-leaves",
        // Found by this player (see the findings note), not yet fixed:
        // hexagon: after back in the dead end's wait and play again, "No More Moves" stays shown;
        "hexagon-stale-screen",
        // hexagon: a removed or added cell (paid) is not saved, a relaunch brings the old board;
        "hexagon-prop-cell-not-saved",
        // colour squares: back over the guide opened from the pause panel leaves for the hall.
        "colorsquares-back-leaves-from-popup",
    };
    if (const char* strict = std::getenv("QELVAR_BOT_STRICT"); strict && *strict == '1') return false;
    return open.count(name) > 0;
}

}  // namespace bot
