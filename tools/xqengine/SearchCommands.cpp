// The search side of xqengine: go in its UCI and UCCI forms (clock, depth, nodes, movetime,
// infinite, ponder, searchmoves), ponderhit, stop, banmoves, probe, setoption in both syntaxes,
// MultiPV and bench. A search runs on one worker thread on a private copy of the shell's
// position; a timer thread stops it at its hard deadline. Every "go" gets exactly one answer.
#include <algorithm>
#include <cctype>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "EngineShell.h"
#include "GoCommand.h"
#include "TimeManager.h"
#include "common/PubUtil.h"
#include "engine/platform/FileUtils.h"
#include "rules/Notation.h"
#include "search/HeadlessPlayLayer.h"
#include "search/LevelTable.h"
#include "search/MasterEval.h"
#include "search/OpeningBook.h"
#include "search/SearchBench.h"
#include "search/SearchEngineWsMD.h"

namespace xqengine {
namespace {

constexpr int kDeepest = LIMIT_DEPTH - 1;
constexpr int kMaxMultiPv = 8;
// The transposition table is the game's fixed block; the option only reports its size.
constexpr int kHashMb = static_cast<int>(sizeof(Search.hashTable) >> 20);

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

bool parseInt(const std::string& text, long low, long high, long& out) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < low || v > high) return false;
    out = v;
    return true;
}

// The play layer of a tool: the stop flag, and a node limit checked on the search thread.
class ToolPlayLayer : public HeadlessPlayLayer {
public:
    bool isExitThread() override {
        if (stop.load(std::memory_order_relaxed)) return true;
        return nodeLimit > 0 && engine != nullptr && engine->getNodes() >= nodeLimit;
    }
    // Both written before the search starts and read only by the thread that runs it.
    const SearchEngineWsMD* engine = nullptr;
    int64_t nodeLimit = 0;
};

struct Limits {
    int depth = 0;
    int64_t nodes = 0;
    int64_t softMs = 0;  // 0: none
    int64_t hardMs = 0;  // 0: none
    bool untilStop = false;
};

// One candidate line of the analysis.
struct Line {
    int move = 0;
    int score = 0;
    int depth = 0;
    int64_t nodes = 0;
    std::vector<int> pv;
};

class SearchSession {
public:
    explicit SearchSession(EngineShell& shell) : shell_(shell) {}
    ~SearchSession() { halt(); }

    bool setOption(const std::vector<std::string>& args);
    bool go(const std::vector<std::string>& args);
    bool ponderHit(const std::vector<std::string>& args);
    bool banMoves(const std::vector<std::string>& args);
    bool probe(const std::vector<std::string>& args);
    bool bench(const std::vector<std::string>& args);
    void halt();
    // Lets a search with limits or a bench end by itself; one that waits for "stop" is stopped.
    void finish();

private:
    bool applyOption(const std::string& name, const std::string& value);
    Limits limitsFor(const GoRequest& req) const;
    void run(Limits limits, std::vector<int> only, std::vector<int> banned, bool draw);
    void runTimer(int64_t hardMs);
    Line searchOnce(int depth, const std::vector<int>& only, const std::vector<int>& banned, int multiPvIndex);
    int fallbackMove(const std::vector<int>& only, const std::vector<int>& banned);
    std::string infoLine(const SearchReport& r, int multiPvIndex) const;
    std::string scoreText(int score) const;
    int64_t sinceBase() const { return PUB_GetCurrentTimeMS() - timingBase_.load(); }
    void startWorker(std::function<void()> body, int64_t hardMs);

    EngineShell& shell_;
    int level_ = 3;
    bool ownBook_ = true;
    bool ucciSeconds_ = true;
    int multiPv_ = 1;
    int64_t overheadMs_ = kDefaultMoveOverheadMs;
    std::vector<int> banned_;
    uint64_t bannedGeneration_ = UINT64_MAX;

    std::thread worker_;
    std::thread timer_;
    ToolPlayLayer layer_;
    PositionStructMD searchPos_;
    std::unique_ptr<SearchEngineWsMD> engine_;
    std::vector<int> lastPv_;  // worker only: the last report's line

    // Guards the waits below; the flags themselves are atomics read by the search.
    std::mutex waitMutex_;
    std::condition_variable changed_;
    std::atomic<bool> pondering_{false};
    std::atomic<bool> untilStop_{false};
    std::atomic<bool> finished_{false};
    std::atomic<int64_t> timingBase_{0};
    std::atomic<int64_t> softMs_{0};
};

void SearchSession::halt() {
    {
        std::lock_guard<std::mutex> lock(waitMutex_);
        layer_.stop = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
    if (timer_.joinable()) timer_.join();
}

void SearchSession::finish() {
    if (untilStop_ || pondering_) halt();
    if (worker_.joinable()) worker_.join();
    if (timer_.joinable()) timer_.join();
}

bool SearchSession::applyOption(const std::string& rawName, const std::string& value) {
    std::string name = lower(rawName);
    long v = 0;
    if (name == "level") {
        if (!parseInt(value, MIN_LEVEL, MASTER_LEVEL, v)) {
            shell_.send("info string Level must be 1..8, kept " + std::to_string(level_));
            return true;
        }
        halt();
        level_ = static_cast<int>(v);
    } else if (name == "ownbook" || name == "usebook") {
        std::string b = lower(value);
        if (b != "true" && b != "false") {
            shell_.send("info string " + rawName + " must be true or false");
            return true;
        }
        halt();
        ownBook_ = b == "true";
    } else if (name == "usemillisec") {
        std::string b = lower(value);
        if (b != "true" && b != "false") {
            shell_.send("info string usemillisec must be true or false");
            return true;
        }
        ucciSeconds_ = b != "true";
    } else if (name == "multipv") {
        if (!parseInt(value, 1, kMaxMultiPv, v)) {
            shell_.send("info string MultiPV must be 1.." + std::to_string(kMaxMultiPv));
            return true;
        }
        multiPv_ = static_cast<int>(v);
    } else if (name == "hash" || name == "hashsize") {
        if (!parseInt(value, 0, LONG_MAX, v) || v != kHashMb) {
            shell_.send("info string the hash table is fixed at " + std::to_string(kHashMb) + " MB");
        }
    } else if (name == "move overhead") {
        if (!parseInt(value, 0, 5000, v)) {
            shell_.send("info string Move Overhead must be 0..5000");
            return true;
        }
        overheadMs_ = v;
    } else if (name == "ponder") {
        // The GUI tells whether it will send "go ponder"; nothing to prepare.
    } else if (name == "newgame") {
        shell_.execute("ucinewgame");
    } else if (name.rfind("eval ", 0) == 0) {
        // The master strength's evaluation weights ("Eval RookMobility"), for tuning.
        std::string weight = rawName.substr(5);
        if (!parseInt(value, -10000, 10000, v) || !master::setEvalWeight(weight.c_str(), static_cast<int>(v))) {
            shell_.send("info string " + rawName + " is no evaluation weight, or its value is not -10000..10000");
            return true;
        }
        halt();
    } else {
        shell_.send("info string unknown option " + rawName);
    }
    return true;
}

// UCI: setoption name <Name...> [value <Value...>]. UCCI: setoption <name> [<value...>].
bool SearchSession::setOption(const std::vector<std::string>& args) {
    if (args.empty()) {
        shell_.send("info string setoption needs a name");
        return true;
    }
    std::string name, value;
    if (args[0] == "name") {
        std::string* target = nullptr;
        for (const std::string& w : args) {
            if (w == "name" && target == nullptr) target = &name;
            else if (w == "value" && target == &name) target = &value;
            else if (target) *target += (target->empty() ? "" : " ") + w;
        }
    } else {
        name = args[0];
        for (size_t i = 1; i < args.size(); ++i) value += (value.empty() ? "" : " ") + args[i];
    }
    return applyOption(name, value);
}

Limits SearchSession::limitsFor(const GoRequest& req) const {
    const LevelEntry& entry = kLevelTable[level_];
    // The two weakest levels are defined by their depth alone and are fast at it.
    const bool clocked = entry.kind != SearchKind::Plain;
    const bool timed = req.hasClock || req.moveTimeMs > 0;
    Limits l;
    l.untilStop = req.infinite;
    l.nodes = req.nodes;
    if (req.depth > 0) l.depth = std::min(req.depth, kDeepest);
    else if (req.infinite || req.ponder || req.nodes > 0 || (timed && clocked)) l.depth = kDeepest;
    else l.depth = entry.maxDepth;
    if (req.hasClock) {
        MoveBudget b = planMove(req.clock, overheadMs_);
        l.softMs = b.softMs;
        l.hardMs = b.hardMs;
    }
    if (req.moveTimeMs > 0) l.hardMs = l.hardMs > 0 ? std::min(l.hardMs, req.moveTimeMs) : req.moveTimeMs;
    // Nothing given: the level's own depth and budget, as in the game.
    bool bounded = timed || req.depth > 0 || req.nodes > 0 || req.infinite;
    if (!bounded && clocked) l.hardMs = entry.timeOutMs;
    return l;
}

bool SearchSession::go(const std::vector<std::string>& args) {
    halt();
    GoParse parsed = parseGo(args, shell_.position().side, ucciSeconds_);
    for (const std::string& p : parsed.problems) shell_.send("info string go: " + p + " ignored");
    const GoRequest& req = parsed.request;
    Limits limits = limitsFor(req);
    std::vector<int> banned;
    if (bannedGeneration_ == shell_.positionGeneration()) banned = banned_;

    searchPos_.savePrePosStruct(&shell_.position());
    layer_.stop = false;
    layer_.sideToMove = searchPos_.side;
    layer_.nodeLimit = limits.nodes;
    pondering_ = req.ponder;
    untilStop_ = limits.untilStop;
    finished_ = false;
    softMs_ = limits.softMs;
    timingBase_ = PUB_GetCurrentTimeMS();
    g_iTime_out = INT_MAX;  // the timer thread keeps the hard deadline
    std::vector<int> only = req.searchMoves;
    bool draw = req.draw;
    startWorker([this, limits, only, banned, draw] { run(limits, only, banned, draw); }, limits.hardMs);
    return true;
}

void SearchSession::startWorker(std::function<void()> body, int64_t hardMs) {
    worker_ = std::thread([this, body = std::move(body)] {
        body();
        {
            std::lock_guard<std::mutex> lock(waitMutex_);
            finished_ = true;
        }
        changed_.notify_all();
    });
    timer_ = std::thread([this, hardMs] { runTimer(hardMs); });
}

// Stops the search at its hard deadline, counted from "go" or, when pondering, from "ponderhit".
void SearchSession::runTimer(int64_t hardMs) {
    std::unique_lock<std::mutex> lock(waitMutex_);
    for (;;) {
        if (finished_ || layer_.stop) return;
        if (hardMs <= 0 || pondering_) {
            changed_.wait(lock);
            continue;
        }
        int64_t left = hardMs - sinceBase();
        if (left <= 0) {
            layer_.stop = true;
            return;
        }
        changed_.wait_for(lock, std::chrono::milliseconds(left));
    }
}

bool SearchSession::ponderHit(const std::vector<std::string>&) {
    {
        std::lock_guard<std::mutex> lock(waitMutex_);
        if (!pondering_) return true;
        timingBase_ = PUB_GetCurrentTimeMS();
        pondering_ = false;
    }
    changed_.notify_all();
    return true;
}

std::string SearchSession::scoreText(int score) const {
    if (shell_.protocol() == Protocol::Ucci) return std::to_string(score);
    if (score > WIN_SCORE || score < -WIN_SCORE) {
        int plies = MATE_SCORE - std::abs(score);
        int moves = (plies + 1) / 2;
        return "mate " + std::to_string(score > 0 ? moves : -moves);
    }
    return "cp " + std::to_string(score);
}

std::string SearchSession::infoLine(const SearchReport& r, int multiPvIndex) const {
    std::ostringstream out;
    int64_t ms = std::max<int64_t>(r.elapsedMs, 1);
    out << "info depth " << r.depth;
    if (multiPvIndex > 0) out << " multipv " << multiPvIndex;
    out << " score " << scoreText(r.score) << " nodes " << r.nodes << " nps " << r.nodes * 1000 / ms << " time "
        << r.elapsedMs;
    if (r.pvLength > 0) {
        out << " pv";
        for (int i = 0; i < r.pvLength; ++i) out << ' ' << rules::toIccs(r.pv[i]);
    }
    return out.str();
}

// One search of the private position to depth, with the root lists; multiPvIndex 0 prints
// ordinary info lines, a positive index prints nothing (the caller prints the ordered lines).
Line SearchSession::searchOnce(int depth, const std::vector<int>& only, const std::vector<int>& banned,
                               int multiPvIndex) {
    engine_ = createSearchEngine(level_);
    g_iTime_out = INT_MAX;
    engine_->setPositionStruct(&searchPos_);
    engine_->setPlayWSLayer(&layer_);
    engine_->setBookEnabled(ownBook_);
    engine_->setMaxDepth(depth);
    engine_->setRootMoves(only.data(), static_cast<int>(only.size()), banned.data(), static_cast<int>(banned.size()));
    layer_.engine = engine_.get();
    lastPv_.clear();
    engine_->setSearchListener([this, multiPvIndex](const SearchReport& r) {
        lastPv_.assign(r.pv, r.pv + r.pvLength);
        if (multiPvIndex == 0) shell_.send(infoLine(r, 0));
        // Another iteration would not finish in the time left: stop before starting it.
        int64_t soft = softMs_.load();
        if (soft > 0 && !pondering_ && sinceBase() >= soft / 2) layer_.stop = true;
    });
    engine_->setStartTime(PUB_GetCurrentTimeMS());
    engine_->SearchMain();
    Line line;
    line.move = Search.mvResult;
    line.score = engine_->getRootScore();
    line.depth = engine_->getCompletedDepth();
    line.nodes = engine_->getNodes();
    line.pv = lastPv_;
    if (line.pv.empty() || line.pv[0] != line.move) line.pv.assign(1, line.move);
    layer_.engine = nullptr;
    return line;
}

// When the search was stopped before it finished one iteration: the first legal move in the
// generator's order that the root lists allow, so a GUI always gets a move while one exists.
int SearchSession::fallbackMove(const std::vector<int>& only, const std::vector<int>& banned) {
    int mvs[rules::kMoveBufferSize];
    int n = searchPos_.GenerateMoves(mvs, 0);
    for (int i = 0; i < n; ++i) {
        int mv = mvs[i];
        if (!only.empty() && std::find(only.begin(), only.end(), mv) == only.end()) continue;
        if (std::find(banned.begin(), banned.end(), mv) != banned.end()) continue;
        if (!searchPos_.MakeMove(mv)) continue;
        searchPos_.UndoMakeMove();
        return mv;
    }
    return 0;
}

void SearchSession::run(Limits limits, std::vector<int> only, std::vector<int> banned, bool draw) {
    Line best;
    if (multiPv_ <= 1) {
        best = searchOnce(limits.depth, only, banned, 0);
    } else {
        // Several candidate lines, deepened together: at each depth, each line is the best move
        // once the better lines' moves are left out.
        std::vector<Line> done;
        for (int depth = 1; depth <= limits.depth && !layer_.stop; ++depth) {
            std::vector<Line> lines;
            std::vector<int> skip = banned;
            for (int k = 0; k < multiPv_; ++k) {
                Line l = searchOnce(depth, only, skip, k + 1);
                if (l.move == 0 || l.depth < depth) break;
                skip.push_back(l.move);
                lines.push_back(std::move(l));
            }
            if (lines.empty() || (layer_.stop && lines.size() < std::min<size_t>(multiPv_, done.size()))) break;
            std::stable_sort(lines.begin(), lines.end(),
                             [](const Line& a, const Line& b) { return a.score > b.score; });
            int64_t ms = std::max<int64_t>(sinceBase(), 1);
            for (size_t k = 0; k < lines.size(); ++k) {
                SearchReport r{depth, lines[k].score,     lines[k].nodes,
                               ms,    lines[k].pv.data(), static_cast<int>(lines[k].pv.size())};
                shell_.send(infoLine(r, static_cast<int>(k + 1)));
            }
            done = std::move(lines);
            if (done.front().score > WIN_SCORE || done.front().score < -WIN_SCORE) break;
        }
        if (!done.empty()) best = done.front();
    }
    if (best.move == 0) best.move = fallbackMove(only, banned);
    // "go infinite" and "go ponder" answer only once the GUI says so, even when the search ended.
    {
        std::unique_lock<std::mutex> lock(waitMutex_);
        changed_.wait(lock, [this] { return layer_.stop.load() || (!untilStop_ && !pondering_); });
    }
    if (best.move == 0) {
        shell_.send(shell_.noMoveAnswer());
        return;
    }
    std::string answer = "bestmove " + rules::toIccs(best.move);
    if (best.pv.size() >= 2 && best.pv[0] == best.move) answer += " ponder " + rules::toIccs(best.pv[1]);
    // UCCI: an offered draw is taken when the position is clearly lost.
    if (draw && shell_.protocol() == Protocol::Ucci && best.score < -300) answer += " draw";
    shell_.send(answer);
}

// UCCI: banmoves m1 m2 ... leaves those moves out at the root until the next position.
bool SearchSession::banMoves(const std::vector<std::string>& args) {
    halt();
    banned_.clear();
    for (const std::string& text : args) {
        int mv = rules::parseIccs(text);
        if (mv == 0) shell_.send("info string banmoves: not a move " + text);
        else banned_.push_back(mv);
    }
    bannedGeneration_ = shell_.positionGeneration();
    return true;
}

// UCCI: probe startpos|fen ... [moves ...] answers what the hash table holds for that position.
bool SearchSession::probe(const std::vector<std::string>& args) {
    halt();
    PositionStructMD pos;
    std::string error;
    if (!EngineShell::buildPosition(args, pos, error)) {
        shell_.send("info string probe: " + error);
        shell_.send("pophash");
        return true;
    }
    const HashItem& h = Search.hashTable[pos.zobrist.key & HASH_MASK];
    if (h.lock0 != pos.zobrist.lock0 || h.lock1 != pos.zobrist.lock1 || h.flag == 0) {
        shell_.send("pophash");
        return true;
    }
    std::string answer = "pophash";
    if (h.mv != 0) answer += " bestmove " + rules::toIccs(h.mv);
    std::string d = " depth " + std::to_string(h.depth);
    if (h.flag == HASH_BETA || h.flag == HASH_PV) answer += " lowerbound " + std::to_string(h.value) + d;
    if (h.flag == HASH_ALPHA || h.flag == HASH_PV) answer += " upperbound " + std::to_string(h.value) + d;
    shell_.send(answer);
    return true;
}

bool SearchSession::bench(const std::vector<std::string>& args) {
    halt();
    int depth = 0;
    if (!args.empty()) {
        long v = 0;
        if (!parseInt(args[0], 1, kDeepest, v)) {
            shell_.send("info string bench [depth 1.." + std::to_string(kDeepest) + "]");
            return true;
        }
        depth = static_cast<int>(v);
    }
    layer_.stop = false;
    layer_.nodeLimit = 0;
    pondering_ = false;
    untilStop_ = false;
    finished_ = false;
    // On the worker, so "stop" (or any command that halts) can end it.
    startWorker(
        [this, depth] {
            auto line = [this](const std::string& l) { shell_.send(l); };
            BenchResult r = runSearchBench(level_, depth, line, {}, &layer_);
            bool stopped = layer_.stop.load();
            shell_.send("bench level " + std::to_string(level_) + " depth " + std::to_string(r.depth) + " positions " +
                        std::to_string(r.positions) + " nodes " + std::to_string(r.nodes) + " time " +
                        std::to_string(r.elapsedMs) + " nps " +
                        std::to_string(r.nodes * 1000 / std::max<int64_t>(r.elapsedMs, 1)) +
                        (stopped ? " stopped" : ""));
            shell_.send("Nodes searched: " + std::to_string(r.nodes));
        },
        0);
    return true;
}

}  // namespace

void registerSearchCommands(EngineShell& shell) {
    findBookBesideBinary();
    // One session per shell, alive as long as the process (the shell outlives every command).
    static std::vector<std::unique_ptr<SearchSession>> sessions;
    sessions.push_back(std::make_unique<SearchSession>(shell));
    SearchSession* s = sessions.back().get();
    const std::string hash = std::to_string(kHashMb);
    shell.addOptionLine("option name Level type spin default 3 min 1 max 8",
                        "option level type spin min 1 max 8 default 3");
    shell.addOptionLine("option name OwnBook type check default true", "option usebook type check default true");
    shell.addOptionLine("option name Hash type spin default " + hash + " min " + hash + " max " + hash,
                        "option hashsize type spin min " + hash + " max " + hash + " default " + hash);
    shell.addOptionLine("option name MultiPV type spin default 1 min 1 max " + std::to_string(kMaxMultiPv),
                        "option multipv type spin min 1 max " + std::to_string(kMaxMultiPv) + " default 1");
    shell.addOptionLine("option name Ponder type check default true", "option ponder type check default true");
    shell.addOptionLine(
        "option name Move Overhead type spin default " + std::to_string(kDefaultMoveOverheadMs) + " min 0 max 5000",
        "");
    shell.addOptionLine("", "option usemillisec type check default false");
    shell.addOptionLine("", "option newgame type button");
    shell.addCommand("setoption", [s](EngineShell&, const std::vector<std::string>& a) { return s->setOption(a); });
    shell.addCommand("stop", [s](EngineShell&, const std::vector<std::string>&) {
        s->halt();
        return true;
    });
    shell.addCommand("ponderhit", [s](EngineShell&, const std::vector<std::string>& a) { return s->ponderHit(a); });
    shell.addCommand("banmoves", [s](EngineShell&, const std::vector<std::string>& a) { return s->banMoves(a); });
    shell.addCommand("probe", [s](EngineShell&, const std::vector<std::string>& a) { return s->probe(a); });
    shell.addCommand("bench", [s](EngineShell&, const std::vector<std::string>& a) { return s->bench(a); });
    shell.setGoHandler([s](EngineShell&, const std::vector<std::string>& a) { return s->go(a); });
    shell.setHaltHook([s] { s->halt(); });
    shell.setEndOfInputHook([s] { s->finish(); });
}

}  // namespace xqengine
