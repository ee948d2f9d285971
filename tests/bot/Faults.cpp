#include "tests/bot/Faults.h"

#include <cstdlib>
#include <set>

namespace bot {

bool faultIsOpen(const std::string& name) {
    // Empty while every fault the player has met is fixed on main: a fault being fixed while the
    // player already meets it goes here by its check's name ("stars-back-stacks-popup").
    static const std::set<std::string> open = {};
    if (const char* strict = std::getenv("QELVAR_BOT_STRICT"); strict && *strict == '1') return false;
    return open.count(name) > 0;
}

}  // namespace bot
