#include "MatchPlayers.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "MatchBoard.h"
#include "rules/Notation.h"
#include "search/LevelTable.h"
#include "search/SearchEngineWsMD.h"

// ---------------------------------------------------------------------------------------------

InProcessPlayer::InProcessPlayer(const InProcessOptions& options) : options_(options) {}
InProcessPlayer::~InProcessPlayer() = default;

std::string InProcessPlayer::name() const { return "level" + std::to_string(options_.level); }

bool InProcessPlayer::newGame() {
    engine_ = createSearchEngine(options_.level);
    if (!engine_) return false;
    // Openings come from the match; the engines search every move.
    engine_->setBookEnabled(false);
    if (options_.seed != 0) engine_->setRandomSeed(options_.seed * 1000003ull + games_);
    ++games_;
    movesMade_ = 0;
    return true;
}

int InProcessPlayer::think(const MatchStart& start) {
    MatchBoard board;
    if (!board.load(start.fen, start.moves)) return 0;
    const LevelEntry& entry = kLevelTable[options_.level];
    // Both players share the budget global: set ours before every move.
    g_iTime_out.store(std::max(1, static_cast<int>(std::lround(entry.timeOutMs * options_.timeScale))));
    layer_.stop = false;
    layer_.sideToMove = board.position().side;
    layer_.roles[board.position().side].curStep = movesMade_;
    engine_->setPositionStruct(&board.position());
    engine_->setPlayWSLayer(&layer_);
    engine_->ResponseMove();
    engine_->setPositionStruct(nullptr);
    ++movesMade_;
    return layer_.cmputerMove ? engine_->getLastMove() : 0;
}

// ---------------------------------------------------------------------------------------------

UciPlayer::UciPlayer(const UciOptions& options) : options_(options) {}

std::string UciPlayer::name() const { return engineName_.empty() ? options_.command : engineName_; }

bool UciPlayer::ensureStarted() {
    if (started_) return process_.running();
    started_ = true;
    if (!process_.start(options_.command)) return false;
    std::string line;
    process_.send("uci");
    while (process_.readLine(line, 10000)) {
        if (line.rfind("id name ", 0) == 0) engineName_ = line.substr(8);
        if (line == "uciok") break;
    }
    if (line != "uciok") return false;
    for (const std::string& opt : options_.setOptions) {
        size_t eq = opt.find('=');
        if (eq == std::string::npos) continue;
        process_.send("setoption name " + opt.substr(0, eq) + " value " + opt.substr(eq + 1));
    }
    process_.send("isready");
    return process_.waitFor("readyok", line, 10000);
}

bool UciPlayer::newGame() {
    if (!ensureStarted()) return false;
    std::string line;
    process_.send("ucinewgame");
    process_.send("isready");
    return process_.waitFor("readyok", line, 10000);
}

std::string UciPlayer::moveText(int mv) const {
    std::string iccs = rules::toIccs(mv);
    if (iccs.size() != 4) return "0000";
    if (!options_.ranksFromOne) return iccs;
    return std::string(1, iccs[0]) + std::to_string(iccs[1] - '0' + 1) + iccs[2] + std::to_string(iccs[3] - '0' + 1);
}

int UciPlayer::parseMove(const std::string& text) const {
    if (!options_.ranksFromOne) return rules::parseIccs(text);
    // file letter, rank 1..10, file letter, rank 1..10
    size_t i = 0;
    auto square = [&](char& file, int& rank) {
        if (i >= text.size()) return false;
        file = text[i++];
        size_t digits = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        if (digits == i) return false;
        rank = std::stoi(text.substr(digits, i - digits));
        return rank >= 1 && rank <= 10;
    };
    char f1, f2;
    int r1, r2;
    if (!square(f1, r1) || !square(f2, r2)) return 0;
    std::string iccs{f1, static_cast<char>('0' + r1 - 1), f2, static_cast<char>('0' + r2 - 1)};
    return rules::parseIccs(iccs);
}

int UciPlayer::think(const MatchStart& start) {
    if (!ensureStarted()) return 0;
    std::ostringstream cmd;
    cmd << "position fen " << start.fen;
    if (!start.moves.empty()) {
        cmd << " moves";
        for (int mv : start.moves) cmd << ' ' << moveText(mv);
    }
    process_.send(cmd.str());
    int waitMs = 60000;
    if (start.redMs >= 0) {
        process_.send("go wtime " + std::to_string(start.redMs) + " btime " + std::to_string(start.blackMs) + " winc " +
                      std::to_string(start.incMs) + " binc " + std::to_string(start.incMs));
        // Long enough to see a flag fall, not so long that a hung engine stalls the match.
        waitMs = static_cast<int>(std::max(start.redMs, start.blackMs) + 10000);
    } else if (options_.depth > 0) {
        process_.send("go depth " + std::to_string(options_.depth));
        waitMs = 600000;
    } else {
        int ms = options_.moveTimeMs > 0 ? options_.moveTimeMs : 1000;
        process_.send("go movetime " + std::to_string(ms));
        waitMs = ms + 30000;
    }
    std::string line;
    if (!process_.waitFor("bestmove", line, waitMs)) return 0;
    std::istringstream in(line);
    std::string word, mv;
    in >> word >> mv;
    return parseMove(mv);
}
