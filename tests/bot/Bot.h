#pragma once
// A seeded player for the hall's games and dark chess. One engine (this class) runs the loop:
// it picks what a player does next (a move or a prop the game's adapter offers, a popup's button,
// the back key, the background, a relaunch, a damaged save), does it through the headless driver
// and checks, after every step, what a player relies on: the screen answers, the shown score is
// the game's score once the count-up had its time, gold moves only with an effect the player saw,
// a relaunch brings the saved game back exactly (or a fresh game after a damaged save) and loses
// nothing else. Each game only says what to read and which actions exist (GameAdapter).
//
// A run is a function of its seed: the choices come from one generator, the game's draws are
// seeded from it, and time is the driver's fixed frames. A failing seed prints the steps it took.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/testing/Script.h"

namespace qe {
class Node;
namespace testing {
class Driver;
}
}  // namespace qe

namespace bot {

class Bot;

// What the fixture gives the engine: the application on one data folder, the player's gold,
// the toasts shown so far.
class Host {
public:
    virtual ~Host() = default;
    virtual qe::testing::Driver& driver() = 0;
    // The application starts on the data folder and shows the start menu (scene 0).
    virtual bool launch() = 0;
    // The application ends as a quit ends it (the process state it held is dropped).
    virtual void stop() = 0;
    virtual std::string dataDir() const = 0;
    virtual int gold() const = 0;
    virtual void setGold(int gold) = 0;
    virtual std::vector<std::string> toasts() const = 0;
    virtual int sceneTag() const = 0;
};

// One thing the player can do now.
struct Action {
    enum class Kind { Move, Prop, Popup, Other };
    std::string label;
    int weight = 1;
    Kind kind = Kind::Move;
    std::function<void()> run;
    // After `run`: whether the change of gold `delta` is what the player saw happen ("" when it
    // is, else the fault's name). Without it only 0 (or a shown reward) is right.
    std::function<std::string(int delta)> gold;
};

// How the back key should answer when nothing is open over the game.
enum class BackWhenIdle { LeavesForHall, Anything };

class GameAdapter {
public:
    virtual ~GameAdapter() = default;
    // Short name, used in step lists and fault names ("blocks").
    virtual std::string name() const = 0;
    // Settings on the fresh data folder at the first launch, before the game opens (the guide seen or not, ...).
    virtual void prepare(Bot& bot) { (void)bot; }
    // From the start menu or the hall into a running game, answering what comes on the way (the
    // continue question, the guide). False when the game did not open.
    virtual bool open(Bot& bot) = 0;
    virtual bool inGame(Bot& bot) const = 0;
    // Animations or the computer's turn still running: the engine lets them end before checking.
    virtual bool busy(Bot& bot) const {
        (void)bot;
        return false;
    }
    // The moves, props and popup answers that make sense now (popup answers when a popup is
    // open, else moves and props).
    virtual void actions(Bot& bot, std::vector<Action>& out) = 0;
    // Popups, panels and overlays over the game that the back key should close first, back-most
    // first; a game adds its own overlays to casualOverlays().
    virtual std::vector<qe::Node*> overlays(Bot& bot) const;
    // The fault a back key over `overlay` commits by leaving the game's scene ("" when leaving is
    // right there, as on a game-over panel).
    virtual std::string backLeaveFault(Bot& bot, qe::Node* overlay) const;
    // Buttons that cost gold: the random taps leave them to the adapter's actions, which say what
    // they must cost.
    virtual bool paidButton(Bot& bot, qe::Node* button) const;
    // Something shown that the game's state contradicts (a dead end's mark over a new game): a
    // description, or "" when the screen agrees with the game.
    virtual std::string staleScreen(Bot& bot) const {
        (void)bot;
        return "";
    }
    // The resumed game as it was the moment the player took it up again (the falling games go on
    // falling while the engine looks): resumeKey by default, read when open() returns.
    virtual std::string openedKey(Bot& bot) const { return resumeKey(bot); }
    // The name of the fault when a relaunch brought back `after` for the saved `before`.
    virtual std::string relaunchFault(const std::string& before, const std::string& after) const {
        (void)before;
        (void)after;
        return name() + "-relaunch-loses-game";
    }
    // A guided game: only the move its guide shows answers, so quiet buttons are no fault.
    virtual bool guided(Bot& bot) const {
        (void)bot;
        return false;
    }
    virtual BackWhenIdle backWhenIdle() const { return BackWhenIdle::Anything; }

    virtual int score(Bot& bot) const = 0;
    // What the score display shows; nullopt when the game has none to compare.
    virtual std::optional<int> shownScore(Bot& bot) const = 0;
    virtual int best(Bot& bot) const = 0;
    // The game as a relaunch must bring it back (board, offer, score), and whether the game is in
    // a state whose save is the shown game (not mid-move, not ended).
    virtual std::string resumeKey(Bot& bot) const = 0;
    virtual bool resumable(Bot& bot) const = 0;
    // A game that has just started (nothing played, score 0).
    virtual bool fresh(Bot& bot) const = 0;
    // The files in the data folder that hold this game's save.
    virtual std::vector<std::string> saveFiles() const = 0;
    // What changes with play (for telling a step that did nothing); resumeKey by default.
    virtual std::string stateKey(Bot& bot) const { return resumeKey(bot); }
};

// A fault the player found: the check that failed and what was seen.
struct Finding {
    std::string name;  // game-check, e.g. "blocks-score-countup"
    std::string detail;
    int step = 0;
    bool expected = false;  // a known fault that is still open
};

class Bot {
public:
    struct Options {
        uint64_t seed = 1;
        int steps = 60;
        std::string shotsDir;  // screenshots at a few random steps when set
        int shotStep = -1;     // and after this step
        std::string language = "en";
    };

    Bot(Host& host, GameAdapter& game, const Options& options);

    // Plays the whole run; the findings are collected, not thrown.
    void run();

    const std::vector<Finding>& findings() const { return findings_; }
    const std::vector<std::string>& stepLog() const { return log_; }
    // The seed, the step list and the findings, ready to print.
    std::string report() const;

    // ---- for adapters ----
    qe::testing::Driver& driver() { return host_.driver(); }
    Host& host() { return host_; }
    int sceneTag() const { return host_.sceneTag(); }
    std::string gameName() const { return game_.name(); }
    // A whole number in [0, n).
    int pick(int n);
    bool chance(double p);
    std::mt19937_64& rng() { return rng_; }
    // Writes one line into the step list.
    void note(const std::string& line);
    // A check failed: the adapter's known open fault of that check turns it into an expected one.
    void fault(const std::string& check, const std::string& detail);
    // Frames until `cond` holds, at most `seconds`.
    bool waitFor(const std::function<bool()>& cond, float seconds);
    // Taps the centre of a node as a finger does.
    void tapNode(qe::Node* node);
    // Visible, enabled, touchable widgets inside `root` (or the whole scene), front-most first.
    std::vector<qe::Node*> touchables(qe::Node* root = nullptr);
    // The text a node's subtree shows for a name or tag, for reading counters.
    static std::optional<int> number(const std::string& text);

private:
    struct Before {
        int gold = 0;
        int best = 0;
        bool inGame = false;
        bool resumable = false;
        std::string resumeKey;
        std::string stateKey;
        std::string screenKey;
        // Not to be followed after a step, which may have freed them: their names and ids stay.
        std::vector<qe::Node*> overlays;
        std::vector<std::string> overlayNames, overlayIds;
        std::string backLeaveFault;  // what leaving the scene over the top-most overlay would be
        size_t toasts = 0;
    };

    bool launchAndOpen(const std::string& why);
    bool reopen(const std::string& why);
    Before look();
    std::string screenKey();
    void settle();
    void checkAfter(const Before& before, const Action* action, const std::string& kind);
    void checkScore();
    void checkGold(const Before& before, const Action* action);
    void checkStuck(const Before& before, bool wasInput);
    void doBack(const Before& before);
    void doRelaunch(bool damage);
    void doBackground();
    void chooseAndPlay();
    void setRandomGold();
    void writeSentinels();
    void checkSentinels(const std::string& when);
    void maybeShot();
    int shownReward();

    Host& host_;
    GameAdapter& game_;
    Options options_;
    std::mt19937_64 rng_;
    std::vector<std::string> log_;
    std::vector<Finding> findings_;
    std::set<std::string> reported_;
    int step_ = 0;
    int quietSteps_ = 0;
    int launches_ = 0;
    int shots_ = 0;
    std::map<std::string, std::string> sentinels_;
};

// The popups every casual game shares (pause, game over, revive, prop and item dialogs, guides),
// open over the running scene and not answered yet, back-most first.
std::vector<qe::Node*> casualOverlays(qe::testing::Driver& driver);
// Whether a node and all its parents are visible.
bool shown(const qe::Node* node);

// The adapters, one per game.
std::unique_ptr<GameAdapter> makeStars();
std::unique_ptr<GameAdapter> makeBlocks();
std::unique_ptr<GameAdapter> makeFalling();
std::unique_ptr<GameAdapter> makeHexagon();
std::unique_ptr<GameAdapter> makeColorSquares();
std::unique_ptr<GameAdapter> makeDarkChess();
// Every adapter's save files, for the check that a game leaves the others' saves alone.
std::vector<std::string> allSaveFiles();

// The revive offer's paid answer when the offer is the top-most popup: with enough gold its price
// goes and the game goes on; without, the button does nothing.
void reviveActions(Bot& bot, std::vector<Action>& out);
// The props' confirmations (new shapes, add or remove a cell) of block placing and hexagon: new
// shapes cost `price` on confirm; adding and removing cost nothing until a cell changes.
void propConfirmActions(Bot& bot, int price, std::vector<Action>& out);
bool propConfirmButton(const qe::Node* button);
// The three prop buttons (new shapes, add a cell, remove a cell) of block placing and hexagon:
// a tap opens the prop, and opening one must cost nothing.
void propButtonActions(Bot& bot, int refreshTag, int addTag, int removeTag, std::vector<Action>& out);
// A node reference by name, as the driver's lookups take it.
qe::testing::NodeRef byName(const std::string& name);
// The popup of class T that is open and not answered yet, or null.
template <class T>
T* openPopup(Bot& bot) {
    auto open = casualOverlays(bot.driver());
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if (auto* t = dynamic_cast<T*>(*it)) return t;
    return nullptr;
}

}  // namespace bot
