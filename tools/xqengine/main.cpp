// xqengine: a UCI/UCCI xiangqi engine over the rules core (and the search, when built in).
#include <iostream>

#include "EngineShell.h"

int main() {
    std::ios::sync_with_stdio(false);
    xqengine::EngineShell shell(std::cin, std::cout);
    xqengine::registerSearchCommands(shell);
    return shell.run();
}
