#pragma once
// xqengine's command shell: reads UCI/UCCI lines, keeps the current position and dispatches each
// command word to a handler in a table. The rules commands (handshakes, position, d, go perft,
// quit) are built in; the search adds its own handlers (go depth/movetime/infinite, stop,
// setoption, bench) from SearchCommands.cpp through registerSearchCommands(), without touching
// the shell.
//
// Threads: handlers run on the shell's thread, one line at a time. A handler may start a worker
// (a search) that prints with send() while the shell keeps reading; before the shell changes or
// reads the position for its own commands (position, go perft, d, ucinewgame, quit) it calls the
// halt hook, which must stop that worker and wait for it.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "rules/PositionStructMD.h"

namespace xqengine {

enum class Protocol { None, Uci, Ucci };

class EngineShell;

// args are the words after the command word. Return false to end the loop.
using CommandHandler = std::function<bool(EngineShell& shell, const std::vector<std::string>& args)>;

class EngineShell {
public:
    EngineShell(std::istream& in, std::ostream& out);
    ~EngineShell();

    EngineShell(const EngineShell&) = delete;
    EngineShell& operator=(const EngineShell&) = delete;

    // Adds a command, or replaces a built-in one (the last registration wins).
    void addCommand(const std::string& name, CommandHandler handler);
    // "go" with anything but "perft" goes here; args are the words after "go".
    void setGoHandler(CommandHandler handler);
    // Called before the shell itself touches the position and before quitting; must return
    // only when no worker uses the position any more.
    void setHaltHook(std::function<void()> hook);
    // Called when the input ends: finite work (a bench, a search with limits) may run to its end
    // so "echo bench | xqengine" still prints its figures; without a hook the shell halts.
    void setEndOfInputHook(std::function<void()> hook);
    // Lines printed between "id ..." and "uciok" / "ucciok", in each protocol's syntax, e.g.
    // "option name Level type spin default 3 min 1 max 8" and "option level type spin ...". An
    // empty line means the option does not exist in that protocol.
    void addOptionLine(const std::string& uciLine, const std::string& ucciLine);

    // Reads lines until "quit" or end of input; returns the process exit code.
    int run();
    // Executes one line; false once the shell should stop.
    bool execute(std::string_view line);

    // One whole line to the output, flushed; safe from any thread.
    void send(std::string_view line);

    // The current position. Only valid to use from a handler or a worker the halt hook stops.
    PositionStructMD& position() { return pos_; }
    const PositionStructMD& position() const { return pos_; }
    Protocol protocol() const { return protocol_; }
    // False after a refused "position" until a valid one arrives: a search then would answer for
    // a position the GUI does not have.
    bool positionValid() const { return positionValid_; }
    // Grows with every position set; commands that hold for one position only (banmoves) keep it.
    uint64_t positionGeneration() const { return positionGeneration_; }
    // The answer for "no move": "nobestmove" in UCCI, "bestmove (none)" in UCI.
    std::string noMoveAnswer() const;

    // Builds the position "startpos|fen FEN [moves ...]" describes into next; false with the
    // reason when the FEN or a move is refused.
    static bool buildPosition(const std::vector<std::string>& args, PositionStructMD& next, std::string& error);

    // "go perft N" logic, shared with the bench runner: prints each root move's count in the
    // order GenerateMoves yields them, then "Nodes searched: N". Returns the total.
    uint64_t perftDivide(int depth);

private:
    bool cmdUci(const std::vector<std::string>& args, Protocol protocol);
    bool cmdIsReady(const std::vector<std::string>& args);
    bool cmdPosition(const std::vector<std::string>& args);
    bool cmdGo(const std::vector<std::string>& args);
    bool cmdDisplay(const std::vector<std::string>& args);
    bool cmdNewGame(const std::vector<std::string>& args);
    void halt();

    std::istream& in_;
    std::ostream& out_;
    std::mutex outMutex_;
    std::unordered_map<std::string, CommandHandler> commands_;
    CommandHandler goHandler_;
    std::function<void()> haltHook_;
    std::function<void()> endOfInputHook_;
    std::vector<std::pair<std::string, std::string>> optionLines_;
    Protocol protocol_ = Protocol::None;
    PositionStructMD pos_;
    bool positionValid_ = true;
    uint64_t positionGeneration_ = 0;
};

// Implemented by the search in SearchCommands.cpp. Until that file is built in, a weak default
// answers every non-perft "go" with "bestmove (none)".
void registerSearchCommands(EngineShell& shell);

}  // namespace xqengine
