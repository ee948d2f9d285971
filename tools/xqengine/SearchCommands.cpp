// The search side of xqengine: go depth/movetime/infinite, plain go at the chosen strength,
// stop, setoption (Level, OwnBook) and bench. Searches run on one worker thread on a private
// copy of the shell's position; "info" lines come from that worker after each iteration.
#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <filesystem>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "EngineShell.h"
#include "common/PubUtil.h"
#include "engine/platform/FileUtils.h"
#include "rules/Notation.h"
#include "search/HeadlessPlayLayer.h"
#include "search/LevelTable.h"
#include "search/SearchBench.h"
#include "search/SearchEngineWsMD.h"

namespace xqengine {
namespace {

constexpr int kUnlimitedMs = INT_MAX;
constexpr int kDeepest = LIMIT_DEPTH - 1;

struct GoRequest {
    enum class Mode { Level, Depth, MoveTime, Infinite } mode = Mode::Level;
    int value = 0;
};

std::string scoreText(int score) {
    if (score > WIN_SCORE || score < -WIN_SCORE) {
        int plies = MATE_SCORE - std::abs(score);
        int moves = (plies + 1) / 2;
        return "mate " + std::to_string(score > 0 ? moves : -moves);
    }
    return "cp " + std::to_string(score);
}

std::string infoLine(const SearchReport& r) {
    std::ostringstream out;
    int64_t ms = std::max<int64_t>(r.elapsedMs, 1);
    out << "info depth " << r.depth << " score " << scoreText(r.score) << " nodes " << r.nodes << " nps "
        << r.nodes * 1000 / ms << " time " << r.elapsedMs;
    if (r.pvLength > 0) {
        out << " pv";
        for (int i = 0; i < r.pvLength; ++i) out << ' ' << rules::toIccs(r.pv[i]);
    }
    return out.str();
}

class SearchSession {
public:
    explicit SearchSession(EngineShell& shell) : shell_(shell) {}
    ~SearchSession() { halt(); }

    bool setOption(const std::vector<std::string>& args);
    bool go(const std::vector<std::string>& args);
    bool stop(const std::vector<std::string>&) {
        halt();
        return true;
    }
    bool bench(const std::vector<std::string>& args);
    void halt();

private:
    bool parseGo(const std::vector<std::string>& args, GoRequest& req);
    void run(GoRequest req);

    EngineShell& shell_;
    int level_ = 3;
    bool ownBook_ = true;

    std::thread worker_;
    HeadlessPlayLayer layer_;
    PositionStructMD searchPos_;
    std::unique_ptr<SearchEngineWsMD> engine_;
    // "go infinite" answers only after "stop", even when the search ended earlier.
    std::mutex waitMutex_;
    std::condition_variable waitStop_;
};

void SearchSession::halt() {
    {
        std::lock_guard<std::mutex> lock(waitMutex_);
        layer_.stop = true;
    }
    waitStop_.notify_all();
    if (worker_.joinable()) worker_.join();
}

bool SearchSession::setOption(const std::vector<std::string>& args) {
    // setoption name <Name...> value <Value...>
    std::string name, value;
    std::string* target = nullptr;
    for (const std::string& w : args) {
        if (w == "name") target = &name;
        else if (w == "value") target = &value;
        else if (target) *target += (target->empty() ? "" : " ") + w;
    }
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == "level") {
        char* end = nullptr;
        long v = std::strtol(value.c_str(), &end, 10);
        if (value.empty() || *end != '\0' || !isValidLevel(static_cast<int>(v))) {
            shell_.send("info string Level must be 1..7");
            return true;
        }
        halt();
        level_ = static_cast<int>(v);
    } else if (lower == "ownbook") {
        if (value != "true" && value != "false") {
            shell_.send("info string OwnBook must be true or false");
            return true;
        }
        halt();
        ownBook_ = value == "true";
    }
    // Other options are not ours to know; UCI says ignore them.
    return true;
}

bool SearchSession::parseGo(const std::vector<std::string>& args, GoRequest& req) {
    auto number = [](const std::string& text, int low, int& out) {
        char* end = nullptr;
        long v = std::strtol(text.c_str(), &end, 10);
        if (text.empty() || *end != '\0' || v < low || v > INT_MAX) return false;
        out = static_cast<int>(v);
        return true;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& w = args[i];
        if (w == "infinite") {
            req.mode = GoRequest::Mode::Infinite;
        } else if (w == "depth" || w == "movetime") {
            if (i + 1 >= args.size() || !number(args[i + 1], 1, req.value)) return false;
            req.mode = w == "depth" ? GoRequest::Mode::Depth : GoRequest::Mode::MoveTime;
            ++i;
        } else if (w == "wtime" || w == "btime" || w == "winc" || w == "binc" || w == "movestogo" ||
                   w == "nodes" || w == "mate") {
            // Clock and node limits: the chosen strength decides instead.
            int ignored;
            if (i + 1 >= args.size() || !number(args[i + 1], INT_MIN + 1, ignored)) return false;
            ++i;
        } else if (w == "ponder") {
            // Treated as an ordinary search.
        } else {
            return false;
        }
    }
    if (req.mode == GoRequest::Mode::Depth) req.value = std::min(req.value, kDeepest);
    return true;
}

bool SearchSession::go(const std::vector<std::string>& args) {
    GoRequest req;
    if (!parseGo(args, req)) {
        shell_.send("info string malformed go command ignored");
        return true;
    }
    halt();
    searchPos_.savePrePosStruct(&shell_.position());
    engine_ = createSearchEngine(level_);
    engine_->setPositionStruct(&searchPos_);
    engine_->setPlayWSLayer(&layer_);
    engine_->setBookEnabled(ownBook_);
    const LevelEntry& entry = kLevelTable[level_];
    bool clocked = entry.kind != SearchKind::Plain;
    switch (req.mode) {
        case GoRequest::Mode::Level:
            break;
        case GoRequest::Mode::Depth:
            engine_->setMaxDepth(req.value);
            g_iTime_out = kUnlimitedMs;
            break;
        case GoRequest::Mode::MoveTime:
            // The weakest levels have no clock: they keep their depth.
            if (clocked) engine_->setMaxDepth(kDeepest);
            g_iTime_out = req.value;
            break;
        case GoRequest::Mode::Infinite:
            engine_->setMaxDepth(kDeepest);
            g_iTime_out = kUnlimitedMs;
            break;
    }
    layer_.stop = false;
    layer_.sideToMove = searchPos_.side;
    worker_ = std::thread([this, req] { run(req); });
    return true;
}

void SearchSession::run(GoRequest req) {
    engine_->setSearchListener([this](const SearchReport& r) { shell_.send(infoLine(r)); });
    engine_->setStartTime(PUB_GetCurrentTimeMS());
    engine_->SearchMain();
    int mv = Search.mvResult;
    if (req.mode == GoRequest::Mode::Infinite) {
        std::unique_lock<std::mutex> lock(waitMutex_);
        waitStop_.wait(lock, [this] { return layer_.stop.load(); });
    }
    shell_.send(mv != 0 ? "bestmove " + rules::toIccs(mv) : "bestmove (none)");
}

bool SearchSession::bench(const std::vector<std::string>& args) {
    halt();
    int depth = 0;
    if (!args.empty()) {
        char* end = nullptr;
        long v = std::strtol(args[0].c_str(), &end, 10);
        if (*end != '\0' || v < 1 || v > kDeepest) {
            shell_.send("info string bench [depth 1.." + std::to_string(kDeepest) + "]");
            return true;
        }
        depth = static_cast<int>(v);
    }
    BenchResult result = runSearchBench(level_, depth, [this](const std::string& line) { shell_.send(line); });
    shell_.send("bench level " + std::to_string(level_) + " depth " + std::to_string(result.depth) + " positions " +
                std::to_string(result.positions) + " nodes " + std::to_string(result.nodes) + " time " +
                std::to_string(result.elapsedMs) + " nps " +
                std::to_string(result.nodes * 1000 / std::max<int64_t>(result.elapsedMs, 1)));
    return true;
}

// Without QELVAR_RESOURCES the book is looked for in the build tree the binary sits in
// (build/tools/xqengine/xqengine next to build/resources).
void findBookNearBinary() {
    qe::FileUtils& files = qe::FileUtils::getInstance();
    if (files.isFileExist("BOOK.DAT")) return;
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return;
    std::filesystem::path root = exe.parent_path().parent_path().parent_path() / "resources";
    if (std::filesystem::exists(root / "BOOK.DAT", ec)) files.setResourceRoot(root.string());
}

}  // namespace

void registerSearchCommands(EngineShell& shell) {
    findBookNearBinary();
    // One session per shell, alive as long as the process (the shell outlives every command).
    static std::vector<std::unique_ptr<SearchSession>> sessions;
    sessions.push_back(std::make_unique<SearchSession>(shell));
    SearchSession* s = sessions.back().get();
    shell.addOptionLine("option name Level type spin default 3 min 1 max 7");
    shell.addOptionLine("option name OwnBook type check default true");
    shell.addCommand("setoption", [s](EngineShell&, const std::vector<std::string>& a) { return s->setOption(a); });
    shell.addCommand("stop", [s](EngineShell&, const std::vector<std::string>& a) { return s->stop(a); });
    shell.addCommand("bench", [s](EngineShell&, const std::vector<std::string>& a) { return s->bench(a); });
    shell.setGoHandler([s](EngineShell&, const std::vector<std::string>& a) { return s->go(a); });
    shell.setHaltHook([s] { s->halt(); });
}

}  // namespace xqengine
