#include "GoCommand.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "rules/Notation.h"

namespace xqengine {

namespace {

bool parseInteger(const std::string& text, int64_t& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE) return false;
    out = v;
    return true;
}

// Seconds may carry a fraction ("time 12.5"); milliseconds are whole.
bool parseTime(const std::string& text, bool seconds, int64_t& outMs) {
    if (!seconds) return parseInteger(text, outMs);
    if (text.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(v) || std::fabs(v) > 1e12) return false;
    outMs = static_cast<int64_t>(std::llround(v * 1000.0));
    return true;
}

bool isKeyword(const std::string& w) {
    static const char* const kWords[] = {"searchmoves", "ponder",       "wtime",       "btime", "winc",
                                         "binc",        "movestogo",    "depth",       "nodes", "mate",
                                         "movetime",    "infinite",     "draw",        "time",  "increment",
                                         "opptime",     "oppincrement", "oppmovestogo"};
    for (const char* k : kWords) {
        if (w == k) return true;
    }
    return false;
}

}  // namespace

GoParse parseGo(const std::vector<std::string>& args, int sideToMove, bool ucciSeconds) {
    GoParse out;
    GoRequest& r = out.request;
    const bool red = sideToMove == 0;
    auto value = [&](size_t& i, const char* what, bool time, bool seconds, int64_t& v) {
        if (i + 1 >= args.size() || isKeyword(args[i + 1])) {
            out.problems.push_back(std::string(what) + " needs a value");
            return false;
        }
        const std::string& text = args[++i];
        bool ok = time ? parseTime(text, seconds, v) : parseInteger(text, v);
        if (!ok) out.problems.push_back(std::string(what) + " value " + text);
        return ok;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& w = args[i];
        int64_t v = 0;
        if (w == "infinite") {
            r.infinite = true;
        } else if (w == "ponder") {
            r.ponder = true;
        } else if (w == "draw") {
            r.draw = true;
        } else if (w == "searchmoves") {
            while (i + 1 < args.size() && !isKeyword(args[i + 1])) {
                const std::string& text = args[++i];
                int mv = rules::parseIccs(text);
                if (mv == 0) out.problems.push_back("searchmoves move " + text);
                else r.searchMoves.push_back(mv);
            }
        } else if (w == "depth") {
            if (i + 1 < args.size() && args[i + 1] == "infinite") {
                ++i;
                r.infinite = true;
            } else if (value(i, "depth", false, false, v)) {
                if (v >= 1) r.depth = static_cast<int>(std::min<int64_t>(v, 1000));
                else out.problems.push_back("depth value " + args[i]);
            }
        } else if (w == "mate") {
            // A mate in N moves lies within 2N - 1 plies.
            if (value(i, "mate", false, false, v)) {
                if (v >= 1) r.depth = static_cast<int>(std::min<int64_t>(2 * v - 1, 1000));
                else out.problems.push_back("mate value " + args[i]);
            }
        } else if (w == "nodes") {
            if (value(i, "nodes", false, false, v)) {
                if (v >= 1) r.nodes = v;
                else out.problems.push_back("nodes value " + args[i]);
            }
        } else if (w == "movetime") {
            if (value(i, "movetime", false, false, v)) {
                if (v >= 1) r.moveTimeMs = v;
                else out.problems.push_back("movetime value " + args[i]);
            }
        } else if (w == "wtime" || w == "btime") {
            // A GUI may send a negative time once the flag has fallen: no time left.
            if (value(i, w.c_str(), true, false, v) && (w == "wtime") == red) {
                r.clock.timeMs = std::max<int64_t>(v, 0);
                r.hasClock = true;
            }
        } else if (w == "winc" || w == "binc") {
            if (value(i, w.c_str(), true, false, v) && (w == "winc") == red) r.clock.incMs = std::max<int64_t>(v, 0);
        } else if (w == "time") {
            if (value(i, "time", true, ucciSeconds, v)) {
                r.clock.timeMs = std::max<int64_t>(v, 0);
                r.hasClock = true;
            }
        } else if (w == "increment") {
            if (value(i, "increment", true, ucciSeconds, v)) r.clock.incMs = std::max<int64_t>(v, 0);
        } else if (w == "movestogo") {
            if (value(i, "movestogo", false, false, v)) {
                if (v >= 1) r.clock.movesToGo = static_cast<int>(std::min<int64_t>(v, 1000));
                else out.problems.push_back("movestogo value " + args[i]);
            }
        } else if (w == "opptime" || w == "oppincrement" || w == "oppmovestogo") {
            // The opponent's clock does not change how long this move may take.
            value(i, w.c_str(), w != "oppmovestogo", ucciSeconds, v);
        } else {
            out.problems.push_back("unknown token " + w);
        }
    }
    return out;
}

}  // namespace xqengine
