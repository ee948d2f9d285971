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
        // Found by this player since back leaves a running falling-blocks or colour-squares game
        // (see the findings note): coming back does not show the game that was left (colour
        // squares: the falling group is in the well; falling blocks: a well emptied).
        "falling-leaving-loses-game",
        "colorsquares-leaving-loses-game",
    };
    if (const char* strict = std::getenv("QELVAR_BOT_STRICT"); strict && *strict == '1') return false;
    return open.count(name) > 0;
}

}  // namespace bot
