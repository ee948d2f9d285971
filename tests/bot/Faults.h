#pragma once
// Faults the player knows about that are still open in the games: a check that meets one of
// them reports it as expected (the run passes and prints it) until its fix lands and the name
// leaves this list. QELVAR_BOT_STRICT=1 makes every one a failure (to see what remains).
#include <string>

namespace bot {

bool faultIsOpen(const std::string& name);

}  // namespace bot
