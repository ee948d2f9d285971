// Figures for the xiangqi screens, headless and in process, with frames paced to the wall clock
// at 60 per second as on a device:
//  launch      from creating the application to the frame where the play button (75) is
//              touchable, that frame drawn (target: at most 500 ms);
//  middlegame  the strongest level thinking out of the book: the main thread's time per frame over
//              the whole search (target: every frame under 16 ms, the search never blocks the
//              interface) and how long the computer took against its time budget;
//  book        the strongest level answering a book move from the start position (time from the
//              end of the human move's slide to the computer's move being ready).
//  save        the save every move makes on the interface thread, by part.
// Usage: bench_chess_ui [--launches N] [--book N] [--middlegame N] [--save N] [--draw]
//   --draw also renders every frame with the software renderer (counted in the frame time).
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/AppEntry.h"
#include "app/SoundManager.h"
#include "chess_ui/ChessSaveAdapter.h"
#include "chess_ui/PlayUIWs.h"
#include "economy/MyUserHelper.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Driver.h"
#include "persistence/LockManager.h"
#include "persistence/SaveFileManager.h"
#include "rules/Notation.h"
#include "rules/PositionStructMD.h"
#include "search/LevelTable.h"
#include "search/SearchEngineWsMD.h"
#include "tests/chess_ui/SavedGameFixture.h"
#include "tests/support/ProcessReset.h"
#include "tests/support/TempFolder.h"

using qe::testing::Driver;
using qe::testing::NodeRef;
using SteadyClock = std::chrono::steady_clock;

namespace {

constexpr int kLevel = 7;
constexpr double kFrameMs = 1000.0 / 60.0;
// Middlegames out of any opening line, red to move; the human plays a3-a4 in each.
constexpr const char* kMiddlegames[] = {
    "1rbakab1r/9/2n1c1n2/p1p1p3p/6p2/2P6/P3P1P1P/1CN1C1N2/4A4/R1BAK1B1R w",
    "2bakab2/4r4/2n3n2/p1p1c1p1p/9/2P3P2/P3R3P/2N1C1N2/9/2BAKAB2 w",
    "r1ba1a3/4k4/2n1b4/p3p1p1p/2p6/6P2/P1P1P3P/1C2C1N2/9/R1BAKAB1R w",
};

double msBetween(SteadyClock::time_point a, SteadyClock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

NodeRef tagRef(int tag) { return NodeRef::ofTag(tag); }

int square(const char* iccs) {  // "h2" -> board square
    return (12 - (iccs[1] - '0')) * 16 + iccs[0] - 'a' + 3;
}

struct Stats {
    size_t count = 0;
    double min = 0, p50 = 0, p99 = 0, max = 0, mean = 0;
    size_t over16 = 0;
};

Stats stats(std::vector<double> v) {
    Stats s;
    s.count = v.size();
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5))]; };
    s.min = v.front();
    s.p50 = at(0.5);
    s.p99 = at(0.99);
    s.max = v.back();
    double sum = 0;
    for (double x : v) sum += x;
    s.mean = sum / double(v.size());
    s.over16 = size_t(std::count_if(v.begin(), v.end(), [](double x) { return x >= 16.0; }));
    return s;
}

// `frames`: the values are frame times, so the count of frames at or over 16 ms is shown.
void printStats(const char* what, const Stats& s, bool frames = false) {
    std::printf("  %-36s n=%zu min %.3f  p50 %.3f  p99 %.3f  max %.3f  mean %.3f ms", what, s.count, s.min, s.p50,
                s.p99, s.max, s.mean);
    if (frames) std::printf("  (>=16 ms: %zu)", s.over16);
    std::printf("\n");
}

bool g_draw = false;

// One run of the whole application in a fresh writable directory, frames paced to the wall clock.
class Session {
public:
    Session() : dir(folder.path()) {
        qe::FileUtils::getInstance().setResourceRoot(QELVAR_RESOURCE_DIR);
        qe::FileUtils::getInstance().setWritablePath(dir);
        qelvar_test::resetAppSingletons();
        // No first-game guide: the measured game starts at once.
        qe::SettingsStore::getInstance().setBoolForKey("firststart", true);
        qe::SettingsStore::getInstance().flush();
    }
    ~Session() {
        driver.shutdown();
        app.reset();
        qelvar_test::resetAppSingletons();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void setLevel(int level) {
        qe::SettingsStore::getInstance().setIntegerForKey("playMode", level);
        qe::SettingsStore::getInstance().flush();
    }

    // A saved game in `fen` with the human (red) to move against the computer.
    bool writeSavedGame(const char* fen) {
        std::string error;
        if (::writeSavedGame(fen, kLevelTable[kLevel].maxDepth, &error)) return true;
        std::fprintf(stderr, "bad position: %s\n", error.c_str());
        return false;
    }

    bool start() {
        AppOptions options;
        options.headless = true;
        options.dataDir = dir;
        options.resourceDir = QELVAR_RESOURCE_DIR;
        app = createAppDelegate(options);
        if (!driver.start(*app)) return false;
        nextDue = SteadyClock::now();
        return true;
    }

    // One frame; returns the main thread's time for it in ms, then sleeps until the next 1/60 s
    // is due, calling `between` about every half millisecond while it waits.
    template <class F>
    double frame(F&& between) {
        auto t0 = SteadyClock::now();
        driver.step();
        if (g_draw) qe::Director::getInstance()->drawScene();
        auto t1 = SteadyClock::now();
        nextDue +=
            std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double, std::milli>(kFrameMs));
        if (nextDue < t1) nextDue = t1;  // a late frame does not make the next ones hurry
        for (;;) {
            between();
            auto now = SteadyClock::now();
            if (now >= nextDue) break;
            std::this_thread::sleep_for(std::min(nextDue - now, SteadyClock::duration(std::chrono::microseconds(500))));
        }
        return msBetween(t0, t1);
    }
    double frame() {
        return frame([] {});
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    bool framesUntil(const std::function<bool()>& cond, double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            if (cond()) return true;
            frame();
        }
        return cond();
    }

    PlayUIWs* play() const {
        qe::Scene* s = driver.runningScene();
        if (!s || s->getTag() != 1) return nullptr;
        return dynamic_cast<PlayUIWs*>(s->getChildByTag(0));
    }

    void tap(const qe::Vec2& p) {
        driver.press(p);
        frame();
        driver.release(p);
        frame();
    }

    // Start menu -> board against the computer (answering "continue" to a saved game).
    bool openGame() {
        if (!framesUntil([&] { return driver.findTouchableWidget(tagRef(75)) != nullptr; }, 3)) return false;
        if (!driver.tapWidget(tagRef(75))) return false;
        framesUntil([&] { return play() != nullptr || driver.findTouchableWidget(tagRef(6)) != nullptr; }, 3);
        if (!play() && driver.findTouchableWidget(tagRef(6))) driver.tapWidget(tagRef(6));
        if (!framesUntil([&] { return play() != nullptr; }, 3)) return false;
        frames(30);
        return true;
    }

    qe::Vec2 pointOf(int sq) const {
        qe::Node* layer = play()->getPieceLayer();
        int shown = play()->getRoateChess() ? 254 - sq : sq;
        return layer->convertToWorldSpace(chessboard::indexToPos(shown));
    }

    qelvar_test::TempFolder folder{"qelvar-bench-chess"};
    std::string dir;
    std::unique_ptr<qe::ApplicationDelegate> app;
    Driver driver;
    SteadyClock::time_point nextDue;
};

// ---- launch ------------------------------------------------------------------------------

void benchLaunch(int runs) {
    std::printf("launch to an interactive start menu (button 75 touchable, that frame drawn), %d runs\n", runs);
    std::vector<double> times;
    std::vector<double> warm;
    int frameCount = 0;
    for (int i = 0; i < runs; ++i) {
        Session s;
        auto t0 = SteadyClock::now();
        if (!s.start()) {
            std::printf("  the application did not start\n");
            return;
        }
        // Unpaced: launch is main-thread work only, nothing to wait for.
        int frames = 0;
        do {
            s.driver.step();
            ++frames;
        } while (!s.driver.findTouchableWidget(tagRef(75)) && frames < 600);
        qe::Director::getInstance()->drawScene();
        double ms = msBetween(t0, SteadyClock::now());
        if (frames >= 600) {
            std::printf("  button 75 never became touchable\n");
            return;
        }
        times.push_back(ms);
        if (i > 0) warm.push_back(ms);
        frameCount = frames;
    }
    std::printf("  first run in the process (cold caches): %.1f ms\n", times.front());
    if (!warm.empty()) printStats("later runs", stats(warm));
    std::printf("  frames until touchable: %d (target: at most 500 ms)\n", frameCount);
}

// ---- a computer move at the strongest level ----------------------------------------------------

struct MoveRun {
    bool ok = false;
    double answerMs = 0;               // human slide ended -> computer move ready
    std::vector<double> searchFrames;  // frames while the computer was thinking
    std::vector<double> doneFrames;    // frames in which a slide ended (the move made and saved)
    std::vector<double> otherFrames;   // the human's and the computer's slides
};

// Watches a role's worker from another thread, spinning, so that an answer given within one
// frame is timed to the microsecond: from the worker's start to its return.
class WorkerWatch {
public:
    explicit WorkerWatch(const ChessRole* role) : role(role), thread([this] { run(); }) {}
    ~WorkerWatch() {
        stop.store(true);
        if (thread.joinable()) thread.join();
    }
    // Worker run time in ms, or a negative number when no start was seen.
    double workerMs() {
        stop.store(true);
        if (thread.joinable()) thread.join();
        return seenStart && seenEnd ? msBetween(start, end) : -1;
    }

private:
    void run() {
        while (!stop.load()) {
            bool thinking = role->isThinking();
            if (thinking && !seenStart) {
                seenStart = true;
                start = SteadyClock::now();
            } else if (!thinking && seenStart && !seenEnd) {
                seenEnd = true;
                end = SteadyClock::now();
                return;
            }
        }
    }
    const ChessRole* role;
    std::atomic<bool> stop{false};
    bool seenStart = false, seenEnd = false;
    SteadyClock::time_point start, end;
    std::thread thread;
};

MoveRun playOneMove(Session& s, const char* move, bool book, double* workerMs = nullptr) {
    MoveRun r;
    PlayUIWs* p = s.play();
    if (!p) return r;
    std::unique_ptr<WorkerWatch> watcher;
    if (workerMs) watcher = std::make_unique<WorkerWatch>(p->getBlkChessRole());
    p->getSearchEngineWs()->setBookEnabled(book);
    size_t plies = p->getUndoStack().size();
    s.tap(s.pointOf(square(move)));
    s.tap(s.pointOf(square(move + 2)));
    SteadyClock::time_point humanEnd{}, ready{}, frameStart{};
    bool ended = false, answered = false;
    auto watch = [&] {
        PlayUIWs* q = s.play();
        if (!q) return;
        if (!ended && q->getUndoStack().size() > plies) {
            // The slide ended during the frame just run; its start bounds the moment from below,
            // so a book answer given inside that same frame is not measured as zero.
            ended = true;
            humanEnd = frameStart;
        }
        if (ended && !answered && !q->isComputerThinking()) {
            answered = true;
            ready = SteadyClock::now();
        }
    };
    const int maxFrames = 60 * (kLevelTable[kLevel].timeOutMs / 1000 + 20);
    for (int i = 0; i < maxFrames; ++i) {
        PlayUIWs* q = s.play();
        if (!q) break;
        bool thinking = q->isComputerThinking();
        size_t before = q->getUndoStack().size();
        frameStart = SteadyClock::now();
        double ms = s.frame(watch);
        if (q->getUndoStack().size() != before) r.doneFrames.push_back(ms);
        else (thinking || q->isComputerThinking() ? r.searchFrames : r.otherFrames).push_back(ms);
        if (answered && q->curRole()->isHuman() && q->getSlidingMove() == nullptr &&
            q->getUndoStack().size() == plies + 2)
            break;
    }
    if (watcher) *workerMs = watcher->workerMs();
    PlayUIWs* q = s.play();
    r.ok = answered && q && q->getUndoStack().size() == plies + 2;
    r.answerMs = msBetween(humanEnd, ready);
    return r;
}

void benchBook(int runs) {
    bool haveBook = qe::FileUtils::getInstance().isFileExist(std::string(QELVAR_RESOURCE_DIR) + "/BOOK.DAT");
    std::printf("level %d, start position, the human plays h2e2 (book %s), %d runs\n", kLevel,
                haveBook ? "present" : "MISSING: figures are a search", runs);
    std::vector<double> answers, workers;
    for (int i = 0; i < runs; ++i) {
        Session s;
        s.setLevel(kLevel);
        if (!s.start() || !s.openGame()) {
            std::printf("  the board did not open\n");
            return;
        }
        double worker = -1;
        MoveRun r = playOneMove(s, "h2e2", true, &worker);
        if (!r.ok) {
            std::printf("  the computer did not answer\n");
            return;
        }
        answers.push_back(r.answerMs);
        if (worker >= 0) workers.push_back(worker);
    }
    printStats("worker start -> move ready", stats(workers));
    printStats("frame ending the slide -> ready seen", stats(answers));
}

// What the frame that ends a slide spends on saving: the save file (written durably) and the
// prop counters in the settings store (a durable commit).
void benchSave(int runs) {
    std::printf("the save after every move, on the interface thread, %d runs each\n", runs);
    Session s;
    s.setLevel(3);
    if (!s.start() || !s.openGame()) {
        std::printf("  the board did not open\n");
        return;
    }
    PlayUIWs* p = s.play();
    std::vector<double> file, props, whole;
    for (int i = 0; i < runs; ++i) {
        auto t0 = SteadyClock::now();
        ChessSaveAdapter::saveChessDataFile(p);
        auto t1 = SteadyClock::now();
        p->exitHintUndoPropNum();
        auto t2 = SteadyClock::now();
        p->savePlayInfo();
        auto t3 = SteadyClock::now();
        file.push_back(msBetween(t0, t1));
        props.push_back(msBetween(t1, t2));
        whole.push_back(msBetween(t2, t3));
    }
    printStats("save file (curChessInfo.dat)", stats(file));
    printStats("prop counters + settings flush", stats(props));
    printStats("savePlayInfo (both)", stats(whole));
}

void benchMiddlegame(int runs) {
    std::printf("level %d, middlegames out of the book, the human plays a3a4; budget %d ms; %d runs each%s\n", kLevel,
                kLevelTable[kLevel].timeOutMs, runs, g_draw ? "; software-drawn frames" : "");
    std::vector<double> thinking, done, slides, answers;
    for (const char* fen : kMiddlegames) {
        for (int i = 0; i < runs; ++i) {
            Session s;
            s.setLevel(kLevel);
            if (!s.writeSavedGame(fen) || !s.start() || !s.openGame()) {
                std::printf("  the board did not open for %s\n", fen);
                return;
            }
            MoveRun r = playOneMove(s, "a3a4", false);
            if (!r.ok) {
                std::printf("  the computer did not answer in %s\n", fen);
                return;
            }
            answers.push_back(r.answerMs);
            thinking.insert(thinking.end(), r.searchFrames.begin(), r.searchFrames.end());
            done.insert(done.end(), r.doneFrames.begin(), r.doneFrames.end());
            slides.insert(slides.end(), r.otherFrames.begin(), r.otherFrames.end());
            double worst = r.searchFrames.empty() ? 0 : *std::max_element(r.searchFrames.begin(), r.searchFrames.end());
            std::printf("  %s: answer %.0f ms (%.0f%% of the budget), %zu frames while thinking, worst %.3f ms\n", fen,
                        r.answerMs, 100.0 * r.answerMs / kLevelTable[kLevel].timeOutMs, r.searchFrames.size(), worst);
        }
    }
    printStats("main thread per frame, thinking", stats(thinking), true);
    printStats("frames that end a slide (move+save)", stats(done), true);
    printStats("frames of the slides", stats(slides), true);
    printStats("human slide end -> move ready", stats(answers));
}

int argInt(int argc, char** argv, const char* name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return std::max(0, std::atoi(argv[i + 1]));
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--draw") == 0) g_draw = true;
    int launches = argInt(argc, argv, "--launches", 10);
    int books = argInt(argc, argv, "--book", 5);
    int middlegames = argInt(argc, argv, "--middlegame", 2);
    int saves = argInt(argc, argv, "--save", 20);
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
    qe::setLogSink([](qe::LogLevel level, std::string_view text) {
        if (level >= qe::LogLevel::Error) std::fprintf(stderr, "%.*s\n", int(text.size()), text.data());
    });
    if (launches) benchLaunch(launches);
    if (books) benchBook(books);
    if (middlegames) benchMiddlegame(middlegames);
    if (saves) benchSave(saves);
    qe::setLogSink(nullptr);
    return 0;
}
