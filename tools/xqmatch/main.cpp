// xqmatch: plays games between two engines and prints the score table.
//
//   xqmatch --a PLAYER --b PLAYER [--games N] [--fens FILE] [--book-plies N] [--max-plies N]
//           [--time-scale F] [--movetime MS] [--depth N] [--option NAME=VALUE]
//           [--out FILE] [--seed S] [--tc BASE+INC]
//   PLAYER: level:N        one of our strength levels, in this process
//         uci:COMMAND    a UCI engine writing ranks 1..10 (fairy-stockfish; UCI_Variant xiangqi is set)
//         ucci:COMMAND   a UCI engine writing ICCS ranks 0..9 (tools/xqengine)
//
// Games alternate colours in pairs from the same opening. Openings are drawn from the opening
// book (a random walk of --book-plies book moves) or, with --fens, taken in turn from a file of
// start FENs. A side without a legal move loses, a third occurrence of a position is a draw, and
// so is reaching --max-plies. With --tc (seconds, e.g. 1+0.1) the UCI players get a clock each
// ("go wtime btime winc binc"); the time from "go" to "bestmove" is charged, and a player whose
// clock runs out loses on time. Each game is saved as its start FEN and its ICCS moves.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "MatchBoard.h"
#include "MatchPlayers.h"
#include "rules/Notation.h"
#include "search/LevelTable.h"
#include "search/OpeningBook.h"
#include "search/SearchEngineWsMD.h"

namespace {

struct Options {
    std::string a, b;
    int games = 2;
    std::string fens;
    int bookPlies = 8;
    int maxPlies = 300;
    double timeScale = 1.0;
    int moveTimeMs = 1000;
    int depth = 0;
    std::vector<std::string> uciOptions;
    std::vector<std::string> playerOptions[2];  // --option-a / --option-b: one player's only
    std::string out = "xqmatch-games.txt";
    unsigned long long seed = 0;
    int64_t tcBaseMs = -1;  // --tc: clock per side, ms; -1 none
    int64_t tcIncMs = 0;
};

// "BASE+INC" in seconds, e.g. "1+0.1" or "60".
bool parseTimeControl(const std::string& text, int64_t& baseMs, int64_t& incMs) {
    char* end = nullptr;
    double base = std::strtod(text.c_str(), &end);
    double inc = 0;
    if (end == text.c_str() || base <= 0) return false;
    if (*end == '+') {
        const char* incText = end + 1;
        inc = std::strtod(incText, &end);
        if (end == incText || inc < 0) return false;
    }
    if (*end != '\0') return false;
    baseMs = static_cast<int64_t>(base * 1000 + 0.5);
    incMs = static_cast<int64_t>(inc * 1000 + 0.5);
    return true;
}

struct Tally {
    int wins = 0, draws = 0, losses = 0;
};

std::unique_ptr<MatchPlayer> makePlayer(const std::string& player, const Options& o, int index) {
    size_t colon = player.find(':');
    if (colon == std::string::npos) return nullptr;
    std::string kind = player.substr(0, colon), arg = player.substr(colon + 1);
    if (kind == "level") {
        InProcessOptions p;
        p.level = std::atoi(arg.c_str());
        if (!isEngineLevel(p.level)) return nullptr;
        p.timeScale = o.timeScale;
        p.seed = o.seed ? o.seed * 2 + static_cast<unsigned>(index) : 0;
        return std::make_unique<InProcessPlayer>(p);
    }
    if (kind == "uci" || kind == "ucci") {
        UciOptions u;
        u.command = arg;
        u.ranksFromOne = kind == "uci";
        u.moveTimeMs = o.moveTimeMs;
        u.depth = o.depth;
        if (kind == "uci") u.setOptions.push_back("UCI_Variant=xiangqi");
        for (const auto& opt : o.uciOptions) u.setOptions.push_back(opt);
        for (const auto& opt : o.playerOptions[index]) u.setOptions.push_back(opt);
        return std::make_unique<UciPlayer>(u);
    }
    return nullptr;
}

// A random walk through the book from the initial position.
MatchStart bookOpening(int plies, unsigned long long seed) {
    MatchStart start{rules::kStartFen, {}};
    std::unique_ptr<SearchEngineWsMD> engine = createSearchEngine(3);
    engine->setRandomSeed(seed);
    MatchBoard board;
    board.load(start.fen, {});
    engine->setPositionStruct(&board.position());
    for (int i = 0; i < plies; ++i) {
        int mv = engine->SearchBook();
        if (mv == 0 || !board.play(mv)) break;
        start.moves.push_back(mv);
    }
    return start;
}

bool readFens(const std::string& path, std::vector<MatchStart>& out) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        MatchBoard probe;
        if (!probe.load(line, {})) {
            std::fprintf(stderr, "xqmatch: skipping bad FEN: %s\n", line.c_str());
            continue;
        }
        out.push_back(MatchStart{line, {}});
    }
    return !out.empty();
}

void usage() {
    std::fprintf(stderr,
                 "usage: xqmatch --a PLAYER --b PLAYER [--games N] [--fens FILE] [--book-plies N]\n"
                 "               [--max-plies N] [--time-scale F] [--movetime MS] [--depth N]\n"
                 "               [--option NAME=VALUE] [--option-a NAME=VALUE] [--option-b NAME=VALUE]\n"
                 "               [--out FILE] [--seed S] [--tc BASE+INC]\n"
                 "  PLAYER: level:1..8 (8: master) | uci:COMMAND | ucci:COMMAND\n");
}

}  // namespace

int main(int argc, char** argv) {
    findBookBesideBinary();
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--a") o.a = next();
        else if (arg == "--b") o.b = next();
        else if (arg == "--games") o.games = std::atoi(next().c_str());
        else if (arg == "--fens") o.fens = next();
        else if (arg == "--book-plies") o.bookPlies = std::atoi(next().c_str());
        else if (arg == "--max-plies") o.maxPlies = std::atoi(next().c_str());
        else if (arg == "--time-scale") o.timeScale = std::atof(next().c_str());
        else if (arg == "--movetime") o.moveTimeMs = std::atoi(next().c_str());
        else if (arg == "--depth") o.depth = std::atoi(next().c_str());
        else if (arg == "--option") o.uciOptions.push_back(next());
        else if (arg == "--option-a") o.playerOptions[0].push_back(next());
        else if (arg == "--option-b") o.playerOptions[1].push_back(next());
        else if (arg == "--out") o.out = next();
        else if (arg == "--seed") o.seed = std::strtoull(next().c_str(), nullptr, 10);
        else if (arg == "--tc") {
            if (!parseTimeControl(next(), o.tcBaseMs, o.tcIncMs)) {
                usage();
                return 2;
            }
        } else {
            usage();
            return 2;
        }
    }
    std::unique_ptr<MatchPlayer> players[2] = {makePlayer(o.a, o, 0), makePlayer(o.b, o, 1)};
    if (!players[0] || !players[1] || o.games < 1 || o.maxPlies < 1 || o.timeScale <= 0) {
        usage();
        return 2;
    }
    std::vector<MatchStart> fenStarts;
    if (!o.fens.empty() && !readFens(o.fens, fenStarts)) {
        std::fprintf(stderr, "xqmatch: no usable FEN in %s\n", o.fens.c_str());
        return 1;
    }
    std::ofstream saved(o.out);
    if (!saved) {
        std::fprintf(stderr, "xqmatch: cannot write %s\n", o.out.c_str());
        return 1;
    }
    std::mt19937_64 rng(o.seed ? o.seed : std::random_device{}());

    Tally tally[2];
    int timeLosses[2] = {0, 0};
    int64_t slowestMs[2] = {0, 0};
    MatchStart opening;
    for (int game = 0; game < o.games; ++game) {
        if (game % 2 == 0) {
            opening = fenStarts.empty() ? bookOpening(o.bookPlies, rng() | 1)
                                        : fenStarts[static_cast<size_t>(game / 2) % fenStarts.size()];
        }
        int redPlayer = game % 2;  // player 0 takes red in even games
        MatchPlayer* bySide[2] = {players[redPlayer].get(), players[1 - redPlayer].get()};
        if (!bySide[0]->newGame() || !bySide[1]->newGame()) {
            std::fprintf(stderr, "xqmatch: an engine failed to start a game\n");
            return 1;
        }
        MatchBoard board;
        board.load(opening.fen, opening.moves);
        MatchStart current = opening;
        int result = 0;  // +1 red wins, -1 black wins, 0 draw
        std::string reason;
        int64_t clock[2] = {o.tcBaseMs, o.tcBaseMs};
        for (;;) {
            int side = board.position().side;
            if (!board.hasLegalMove()) {
                result = side == 0 ? -1 : 1;
                reason = board.position().Checked() ? "mate" : "no legal move";
                break;
            }
            if (board.repetitions() >= 3) {
                reason = "threefold repetition";
                break;
            }
            if (static_cast<int>(current.moves.size()) >= o.maxPlies) {
                reason = "ply cap";
                break;
            }
            current.redMs = clock[0];
            current.blackMs = clock[1];
            current.incMs = o.tcIncMs;
            auto t0 = std::chrono::steady_clock::now();
            int mv = bySide[side]->think(current);
            int64_t used =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
            int mover = side == 0 ? redPlayer : 1 - redPlayer;
            slowestMs[mover] = std::max(slowestMs[mover], used);
            if (clock[side] >= 0) {
                clock[side] -= used;
                if (clock[side] < 0) {
                    result = side == 0 ? -1 : 1;
                    reason = "time forfeit by " + bySide[side]->name();
                    ++timeLosses[mover];
                    break;
                }
                clock[side] += o.tcIncMs;
            }
            if (mv == 0 || !board.play(mv)) {
                result = side == 0 ? -1 : 1;
                reason = mv == 0 ? "no move from " + bySide[side]->name() : "illegal move " + rules::toIccs(mv);
                break;
            }
            current.moves.push_back(mv);
        }
        int redScore = result;  // from player redPlayer's view
        Tally& red = tally[redPlayer];
        Tally& black = tally[1 - redPlayer];
        if (redScore > 0) {
            ++red.wins;
            ++black.losses;
        } else if (redScore < 0) {
            ++red.losses;
            ++black.wins;
        } else {
            ++red.draws;
            ++black.draws;
        }
        const char* resultText = result > 0 ? "1-0" : (result < 0 ? "0-1" : "1/2-1/2");
        saved << "[Game " << game + 1 << "] red=" << bySide[0]->name() << " black=" << bySide[1]->name()
              << " result=" << resultText << " reason=" << reason << "\n";
        saved << "FEN " << opening.fen << "\n"
              << "moves";
        for (int mv : current.moves) saved << ' ' << rules::toIccs(mv);
        saved << "\n\n";
        saved.flush();
        std::printf("game %d: %s (red) vs %s (black): %s, %s, %zu plies\n", game + 1, bySide[0]->name().c_str(),
                    bySide[1]->name().c_str(), resultText, reason.c_str(), current.moves.size());
        std::fflush(stdout);
    }
    std::printf("\n%-24s %6s %5s %5s %6s %7s\n", "engine", "games", "win", "draw", "loss", "score");
    for (int p = 0; p < 2; ++p) {
        const Tally& t = tally[p];
        int played = t.wins + t.draws + t.losses;
        double score = played ? 100.0 * (t.wins + 0.5 * t.draws) / played : 0.0;
        std::printf("%-24s %6d %5d %5d %6d %6.1f%%\n", players[p]->name().c_str(), played, t.wins, t.draws, t.losses,
                    score);
    }
    if (o.tcBaseMs >= 0) {
        for (int p = 0; p < 2; ++p) {
            std::printf("%s: losses on time %d, slowest move %lld ms\n", players[p]->name().c_str(), timeLosses[p],
                        static_cast<long long>(slowestMs[p]));
        }
    }
    return 0;
}
