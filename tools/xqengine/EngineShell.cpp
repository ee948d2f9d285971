#include "EngineShell.h"

#include <cstdlib>
#include <istream>
#include <ostream>
#include <sstream>

#include "engine/core/Log.h"
#include "rules/Notation.h"
#include "rules/Perft.h"

namespace xqengine {

namespace {

std::vector<std::string> splitWords(std::string_view line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) words.emplace_back(line.substr(start, i - start));
    }
    return words;
}

std::string joinWords(const std::vector<std::string>& words, size_t from, size_t to) {
    std::string s;
    for (size_t i = from; i < to && i < words.size(); ++i) {
        if (!s.empty()) s += ' ';
        s += words[i];
    }
    return s;
}

}  // namespace

EngineShell::EngineShell(std::istream& in, std::ostream& out) : in_(in), out_(out) {
    // A tied input stream flushes the output before every read, outside our output lock, while a
    // search thread may be writing: lines then came out twice.
    in_.tie(nullptr);
    pos_.Startup(nullptr);
    commands_["uci"] = [](EngineShell& s, const std::vector<std::string>& a) { return s.cmdUci(a, Protocol::Uci); };
    commands_["ucci"] = [](EngineShell& s, const std::vector<std::string>& a) { return s.cmdUci(a, Protocol::Ucci); };
    commands_["isready"] = [](EngineShell& s, const std::vector<std::string>& a) { return s.cmdIsReady(a); };
    commands_["position"] = [](EngineShell& s, const std::vector<std::string>& a) { return s.cmdPosition(a); };
    commands_["go"] = [](EngineShell& s, const std::vector<std::string>& a) { return s.cmdGo(a); };
    commands_["d"] = [](EngineShell& s, const std::vector<std::string>& a) { return s.cmdDisplay(a); };
    commands_["ucinewgame"] = [](EngineShell& s, const std::vector<std::string>& a) { return s.cmdNewGame(a); };
    // UCCI's GUI waits for "bye" after its "quit"; UCI's expects nothing.
    commands_["quit"] = [](EngineShell& s, const std::vector<std::string>&) {
        s.halt();
        if (s.protocol() == Protocol::Ucci) s.send("bye");
        return false;
    };
    // UCCI's quit: the engine says goodbye before it leaves.
    commands_["bye"] = [](EngineShell& s, const std::vector<std::string>&) {
        s.halt();
        s.send("bye");
        return false;
    };
}

EngineShell::~EngineShell() { halt(); }

void EngineShell::addCommand(const std::string& name, CommandHandler handler) { commands_[name] = std::move(handler); }

void EngineShell::setGoHandler(CommandHandler handler) { goHandler_ = std::move(handler); }

void EngineShell::setHaltHook(std::function<void()> hook) { haltHook_ = std::move(hook); }

void EngineShell::setEndOfInputHook(std::function<void()> hook) { endOfInputHook_ = std::move(hook); }

void EngineShell::addOptionLine(const std::string& uciLine, const std::string& ucciLine) {
    optionLines_.emplace_back(uciLine, ucciLine);
}

void EngineShell::halt() {
    if (haltHook_) haltHook_();
}

void EngineShell::send(std::string_view line) {
    std::lock_guard<std::mutex> lock(outMutex_);
    out_ << line << '\n';
    out_.flush();
}

int EngineShell::run() {
    std::string line;
    while (std::getline(in_, line)) {
        if (!execute(line)) return 0;
    }
    if (endOfInputHook_) endOfInputHook_();
    halt();
    return 0;
}

bool EngineShell::execute(std::string_view line) {
    std::vector<std::string> words = splitWords(line);
    if (words.empty()) return true;
    auto it = commands_.find(words[0]);
    if (it == commands_.end()) {
        send("info string unknown command " + words[0]);
        return true;
    }
    std::vector<std::string> args(words.begin() + 1, words.end());
    return it->second(*this, args);
}

bool EngineShell::cmdUci(const std::vector<std::string>&, Protocol protocol) {
    protocol_ = protocol;
    send("id name xqengine");
    send("id author qelvar");
    for (const auto& [uci, ucci] : optionLines_) {
        const std::string& line = protocol == Protocol::Ucci ? ucci : uci;
        if (!line.empty()) send(line);
    }
    send(protocol == Protocol::Ucci ? "ucciok" : "uciok");
    return true;
}

bool EngineShell::cmdIsReady(const std::vector<std::string>&) {
    send("readyok");
    return true;
}

bool EngineShell::cmdNewGame(const std::vector<std::string>&) {
    halt();
    pos_.Startup(nullptr);
    positionValid_ = true;
    ++positionGeneration_;
    return true;
}

std::string EngineShell::noMoveAnswer() const { return protocol_ == Protocol::Ucci ? "nobestmove" : "bestmove (none)"; }

bool EngineShell::buildPosition(const std::vector<std::string>& args, PositionStructMD& next, std::string& error) {
    size_t movesAt = args.size();
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "moves") {
            movesAt = i;
            break;
        }
    }
    if (!args.empty() && args[0] == "startpos") {
        if (movesAt != 1) {
            error = "unexpected words after startpos";
            return false;
        }
        next.Startup(nullptr);
    } else if (!args.empty() && args[0] == "fen" && movesAt > 1) {
        std::string fen = joinWords(args, 1, movesAt);
        if (!rules::loadFen(next, fen, &error)) return false;
    } else {
        error = "expected startpos or fen FEN";
        return false;
    }
    for (size_t i = movesAt + 1; i < args.size(); ++i) {
        int mv = rules::parseIccs(args[i]);
        if (mv == 0 || !next.LegalMove(mv) || !next.MakeMove(mv)) {
            error = "illegal move " + args[i];
            return false;
        }
        // A game line is long; like the game driver, a capture closes the repetition window.
        if (next.Captured()) next.SetIrrev();
    }
    next.distance = 0;
    return true;
}

// A refused position leaves no position at all: searching the previous one would answer for the
// wrong side. Until a valid one arrives "go" gets the no-move answer.
bool EngineShell::cmdPosition(const std::vector<std::string>& args) {
    halt();
    PositionStructMD next;
    std::string error;
    ++positionGeneration_;
    if (!buildPosition(args, next, error)) {
        positionValid_ = false;
        send("info string refused position: " + error);
        QE_LOGW("xqengine: refused position: %s", error.c_str());
        return true;
    }
    pos_.savePrePosStruct(&next);
    positionValid_ = true;
    return true;
}

uint64_t EngineShell::perftDivide(int depth) {
    uint64_t total = 0;
    if (depth >= 1) {
        int mvs[rules::kMoveBufferSize];
        int n = pos_.GenerateMoves(mvs, 0);
        for (int i = 0; i < n; ++i) {
            if (!pos_.MakeMove(mvs[i])) continue;
            uint64_t count = rules::perft(pos_, depth - 1);
            pos_.UndoMakeMove();
            total += count;
            send(rules::toIccs(mvs[i]) + ": " + std::to_string(count));
        }
    }
    send("");
    send("Nodes searched: " + std::to_string(total));
    return total;
}

bool EngineShell::cmdGo(const std::vector<std::string>& args) {
    if (!positionValid_) {
        halt();
        send("info string no valid position: send position startpos|fen first");
        if (args.empty() || args[0] != "perft") send(noMoveAnswer());
        return true;
    }
    if (!args.empty() && args[0] == "perft") {
        halt();
        int depth = args.size() > 1 ? std::atoi(args[1].c_str()) : 0;
        if (depth < 1 || depth > 12) {
            send("info string perft needs a depth 1..12");
            return true;
        }
        perftDivide(depth);
        return true;
    }
    if (goHandler_) return goHandler_(*this, args);
    send(noMoveAnswer());
    return true;
}

bool EngineShell::cmdDisplay(const std::vector<std::string>&) {
    halt();
    std::istringstream lines(rules::boardText(pos_));
    std::string line;
    while (std::getline(lines, line)) send(line);
    send("Fen: " + rules::toFen(pos_));
    char key[64];
    std::snprintf(key, sizeof(key), "Key: %08X %08X %08X", pos_.zobrist.key, pos_.zobrist.lock0, pos_.zobrist.lock1);
    send(key);
    send(std::string("Checkers: ") + (pos_.Checked() ? "in check" : "none"));
    return true;
}

// The search's commands live in SearchCommands.cpp; without it "go" has no move to give.
__attribute__((weak)) void registerSearchCommands(EngineShell& shell) {
    shell.setGoHandler([](EngineShell& s, const std::vector<std::string>&) {
        QE_LOGI("xqengine: built without the search, no move to give");
        s.send(s.noMoveAnswer());
        return true;
    });
}

}  // namespace xqengine
