// Arbitrary text as a GUI's commands to xqengine: every line goes through the shell's command
// parser (handshakes, options, positions, FENs and moves), "go" lines through the go parser. No
// search runs and perft depths are kept small, so each input is quick.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "EngineShell.h"
#include "GoCommand.h"
#include "engine/core/Log.h"

namespace {
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        qe::setLogSink([](qe::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    std::istringstream none;
    std::ostringstream out;
    xqengine::EngineShell shell(none, out);
    shell.setGoHandler([](xqengine::EngineShell& s, const std::vector<std::string>& args) {
        (void)xqengine::parseGo(args, s.position().side, s.protocol() == xqengine::Protocol::Ucci);
        return true;
    });
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    int count = 0;
    for (std::string line; std::getline(lines, line) && count < 64; ++count) {
        std::vector<std::string> w = words(line);
        // perft beyond 3 plies is a benchmark, not parsing. The depth is read as the shell reads it
        // (a text comparison lets "10" through).
        if (w.size() >= 3 && w[0] == "go" && w[1] == "perft" && std::atoi(w[2].c_str()) > 3) continue;
        if (!shell.execute(line)) break;
        if (out.tellp() > (1 << 16)) out.str("");
    }
    return 0;
}
