/*
 * Plays a game through a GameAdapter with seeded random choices and records what breaks the rules.
 * After planting files and launching, run() calls chooseAndPlay() once per step: look() takes a
 * snapshot, a roll picks an action or an event such as a relaunch, settle() lets the screen come
 * to rest, and the checks compare the result with the snapshot. The adapter's state queries need a
 * running game, so inGame() is asked first. The steps share one log, one list of findings and one
 * random generator, so an added or dropped draw changes every choice after it and old seeds play
 * differently.
 */
#include "tests/bot/Bot.h"

#include <cxxabi.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/platform/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Driver.h"
#include "engine/ui/Widget.h"
#include "games/common/CFreeOver.h"
#include "games/common/CGuideUI.h"
#include "games/common/CPopAlive.h"
#include "games/common/CasualPopupTags.h"
#include "games/hall/HallTags.h"
#include "tests/bot/Faults.h"

namespace bot {

namespace fs = std::filesystem;

namespace {

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, so a caller that
// must tell missing from empty asks for the file's existence first.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the old content. The stream closes on return, so the bytes are handed over before the
// next launch reads them.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Names the node by its real class, and by its own name if it has one. The demangled text comes
// from malloc and has to be freed, and if demangling fails the raw type name is used.
std::string describe(const qe::Node* n) {
    if (!n) return "nothing";
    int status = 0;
    char* plain = abi::__cxa_demangle(typeid(*n).name(), nullptr, nullptr, &status);
    std::string s = status == 0 && plain ? plain : typeid(*n).name();
    std::free(plain);
    if (!n->getName().empty()) s += " \"" + n->getName() + "\"";
    return s;
}

}  // namespace

Bot::Bot(Host& host, GameAdapter& game, const Options& options)
    : host_(host), game_(game), options_(options), rng_(options.seed) {}

// Gives 0 to n-1. For n of 1 or less it returns 0 without drawing, so an empty list has to be
// ruled out by the caller.
int Bot::pick(int n) { return n <= 1 ? 0 : int(rng_() % uint64_t(n)); }
// Works in millionths: 0.15 is true for draws from 0 to 149999.
bool Bot::chance(double p) { return double(rng_() % 1000000) < p * 1000000.0; }

void Bot::note(const std::string& line) { log_.push_back(std::to_string(step_) + ": " + line); }

// Each occurrence goes into the log, but only the first one for a check name becomes a finding.
// Names must therefore stay the same from case to case, with the numbers kept in the detail.
void Bot::fault(const std::string& check, const std::string& detail) {
    Finding f{check, detail, step_, faultIsOpen(check)};
    note(std::string(f.expected ? "EXPECTED FAULT " : "FAULT ") + check + ": " + detail);
    if (!reported_.insert(check).second) return;
    findings_.push_back(f);
}

bool Bot::waitFor(const std::function<bool()>& cond, float seconds) { return driver().waitUntil(cond, seconds); }

// The middle is taken in the node's own coordinates and converted, so a moved or scaled parent is
// accounted for.
void Bot::tapNode(qe::Node* node) {
    if (!node) return;
    const qe::Size& s = node->getContentSize();
    driver().tap(node->convertToWorldSpace(qe::Vec2(s.width / 2, s.height / 2)));
}

// A hidden ancestor hides the node as well, so the whole chain is walked. Position and opacity
// play no part.
bool shown(const qe::Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// Lists the widgets a player could press, front-most first, which is why the draw order is walked
// backwards. With a root, only that node and what lies below it are taken.
std::vector<qe::Node*> Bot::touchables(qe::Node* root) {
    std::vector<qe::Node*> out;
    const qe::Size screen = qe::Director::getInstance()->getVisibleSize();
    auto nodes = driver().nodesInDrawOrder();
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        auto* w = dynamic_cast<qe::ui::Widget*>(*it);
        if (!w || !shown(w)) continue;
        // On a screen of 720 by 1280 the limit is 552960: a panel of 600 by 900 (540000) is still
        // listed, a larger one may not be.
        const qe::Size& s = w->getContentSize();
        // A panel as large as the screen is a touch-swallowing background, not a button.
        if (s.width * s.height >= 0.6f * screen.width * screen.height) continue;
        // Tests the same point that tapNode() will press, so a listed widget accepts the touch
        // there.
        if (!w->acceptsTouchAt(w->convertToWorldSpace(qe::Vec2(s.width / 2, s.height / 2)))) continue;
        if (root) {
            const qe::Node* p = w;
            while (p && p != root) p = p->getParent();
            if (!p) continue;
        }
        out.push_back(w);
    }
    return out;
}

// Reads the first run of digits and ignores what follows: "+50, 3 left" gives 50, and a minus sign
// is dropped. More than nine digits are refused, since 999999999 still fits an int and longer
// numbers may not.
std::optional<int> Bot::number(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
        else if (!digits.empty()) break;
    }
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    return std::atoi(digits.c_str());
}

std::string Bot::screenKey() {
    // What is shown: the visible nodes' kinds, tags, names and texts (not positions, which the
    // games animate all the time).
    std::string key;
    for (qe::Node* n : driver().nodesInDrawOrder()) {
        if (!shown(n)) continue;
        key += std::to_string(n->getTag());
        key += n->getName();
        if (auto t = qe::testing::Driver::textOf(n)) key += "=" + *t;
        // With the page number in the key, turning a page counts as a change even if tags and
        // texts stay the same.
        if (auto* guide = dynamic_cast<CGuideUI*>(n)) key += "page" + std::to_string(guide->getCurrentPage());
        key += ';';
    }
    return key;
}

// The snapshot that a step is judged against. The adapter is asked only while the game is running,
// as its queries need the scene; otherwise those fields keep their initial values.
Bot::Before Bot::look() {
    Before b;
    b.gold = host_.gold();
    b.inGame = game_.inGame(*this);
    // The count marks where this step's toasts begin, so checkGold() reads only the newer ones.
    b.toasts = host_.toasts().size();
    b.screenKey = screenKey();
    if (b.inGame) {
        b.best = game_.best(*this);
        b.resumable = game_.resumable(*this);
        b.resumeKey = game_.resumeKey(*this);
        b.stateKey = game_.stateKey(*this);
        b.overlays = game_.overlays(*this);
        // Names and ids are stored as text because the nodes may be freed by the action that
        // follows.
        for (qe::Node* n : b.overlays) {
            b.overlayNames.push_back(describe(n));
            b.overlayIds.push_back(b.overlayNames.back() + "@" + std::to_string(reinterpret_cast<uintptr_t>(n)));
        }
        // Asked before the back key is pressed, since afterwards the popup that decides the answer
        // may be gone.
        if (!b.overlays.empty()) b.backLeaveFault = game_.backLeaveFault(*this, b.overlays.back());
    }
    return b;
}

// Called after each launch, reopening and step, so that the checks see a screen at rest. A
// negative scene tag means that no scene is settled yet. The long wait also ends when the game has
// been left, and this is tested first because busy() needs the scene.
void Bot::settle() {
    driver().step(2);
    waitFor([&] { return sceneTag() >= 0; }, 3.f);  // a scene change under way
    // Animations, a level's end sweep or the computer's turn end in a bounded time (a popup the
    // game waits on, such as the revive offer, is the player's to answer).
    if (!waitFor([&] { return !game_.inGame(*this) || !game_.busy(*this) || !casualOverlays(driver()).empty(); }, 20.f))
        fault(game_.name() + "-busy-forever", "the game stays busy (animating, or the computer to move) for 20 s");
}

// Gives -1 when no game-over panel is open, and 0 when the panel shows no reward or no readable
// number. Only a positive result can explain a change in gold.
int Bot::shownReward() {
    for (qe::Node* n : casualOverlays(driver())) {
        auto* over = dynamic_cast<CFreeOver*>(n);
        if (!over) continue;
        qe::Node* w = over->widget(free_over_tags::kRewardGold);
        if (!w || !shown(w)) return 0;
        return number(qe::testing::Driver::textOf(w).value_or("")).value_or(0);
    }
    return -1;
}

// Starts the application and goes into the game. The settings and the gold are set at the first
// launch only, so later launches must find what the play has left behind. False means that a fault
// has already been noted.
bool Bot::launchAndOpen(const std::string& why) {
    ++launches_;
    // The games draw with lrand48; each launch of a run starts it from the run's seed.
    srand48(long(options_.seed * 7919 + uint64_t(launches_)));
    note("launch (" + why + ")");
    if (!host_.launch()) {
        fault(game_.name() + "-launch", "the application did not start");
        return false;
    }
    if (launches_ == 1) {
        game_.prepare(*this);
        setRandomGold();
    }
    if (!game_.open(*this)) {
        fault(game_.name() + "-open",
              "the game did not open from the start menu (scene " + std::to_string(sceneTag()) + ")");
        return false;
    }
    settle();
    return true;
}

// Brings the player back from wherever the last action led. If that fails, a fault is noted and
// the application is started afresh, so the remaining steps are still played.
bool Bot::reopen(const std::string& why) {
    // A scene change may still be under way; and a player takes a moment before going in again, in
    // which the games' background writer finishes the save of the game just left.
    waitFor([&] { return sceneTag() >= 0; }, 3.f);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    note("reopen the game (" + why + ", scene " + std::to_string(sceneTag()) + ")");
    // Each round tries to open the game from the start menu or the hall. From any other screen, or
    // after a failed try, it goes one step back and looks again, at most six times.
    for (int i = 0; i < 6 && !game_.inGame(*this); ++i) {
        const int tag = sceneTag();
        if (tag == 0 || tag == hall_tags::kScene) {
            // Between two visits the player may have bought gold, or spent it elsewhere.
            if (chance(0.4)) setRandomGold();
            if (game_.open(*this)) break;
        }
        driver().pressBack();
        driver().advance(1.f);
    }
    if (!game_.inGame(*this)) {
        fault(game_.name() + "-way-back",
              "the game could not be reached again (scene " + std::to_string(sceneTag()) + ")");
        host_.stop();
        return launchAndOpen("after losing the way");
    }
    settle();
    return true;
}

// Plants known text in the save files of the other games, so that any write to them shows. The
// game's own files are left out, as it would have to read the text as a save.
void Bot::writeSentinels() {
    const auto mine = game_.saveFiles();
    for (const std::string& name : allSaveFiles()) {
        if (std::find(mine.begin(), mine.end(), name) != mine.end()) continue;
        const std::string text = "another game's save " + name + " " + std::to_string(options_.seed);
        writeFile(host_.dataDir() + "/" + name, text);
        sentinels_[name] = text;
    }
}

// Missing and changed files are told apart. The existence test has to come first, because
// readFile() gives an empty string for a missing file.
void Bot::checkSentinels(const std::string& when) {
    for (const auto& [name, text] : sentinels_) {
        const std::string path = host_.dataDir() + "/" + name;
        if (!fs::exists(path)) fault(game_.name() + "-other-save-lost", name + " is gone " + when);
        else if (readFile(path) != text) fault(game_.name() + "-other-save-changed", name + " changed " + when);
    }
}

void Bot::maybeShot() {
    // Drawn always, so that a run with screenshots makes the same choices as one without.
    const bool lucky = chance(0.06);
    if (options_.shotsDir.empty()) return;
    // A step asked for by number is always taken, even past the limit. Other steps need luck and
    // stop once four pictures exist.
    if (step_ != options_.shotStep && (shots_ >= 4 || !lucky)) return;
    ++shots_;
    const std::string file = options_.shotsDir + "/" + game_.name() + "-" + options_.language + "-seed" +
                             std::to_string(options_.seed) + "-step" + std::to_string(step_) + ".png";
    driver().screenshot(file);
    note("screenshot " + file);
}

// Gives the display up to 3 seconds to reach the game's score. If the game is left or the label
// goes away meanwhile, the wait ends without a fault.
void Bot::checkScore() {
    if (!game_.inGame(*this)) return;
    if (!game_.inGame(*this) || game_.busy(*this) || !game_.shownScore(*this)) return;
    // The count-up runs in a bounded time from the shown value to the score.
    const bool caught = waitFor(
        [&] {
            if (!game_.inGame(*this)) return true;
            auto s = game_.shownScore(*this);
            return !s || *s == game_.score(*this);
        },
        3.f);
    if (!caught && game_.inGame(*this)) {
        auto s = game_.shownScore(*this);
        fault(game_.name() + "-score-shown", "the display shows " + std::to_string(s.value_or(-1)) +
                                                 " 3 s after the move; the game's score is " +
                                                 std::to_string(game_.score(*this)));
    }
}

// An action with its own gold rule is judged by it; for anything else, waits and the back key
// included, the gold must not change. A null action is allowed and means that no listed action
// ran.
void Bot::checkGold(const Before& before, const Action* action) {
    const int delta = host_.gold() - before.gold;
    auto verdictFor = [&](int d) -> std::string {
        if (action && action->gold) return action->gold(d);
        return d == 0 ? "" : game_.name() + "-gold-unexplained";
    };
    std::string verdict = verdictFor(delta);
    if (verdict.empty()) return;
    // A reward the game-over panel shows, or a toast naming the amount, is seen by the player;
    // what is left of the change must be the action's own.
    std::vector<int> seen;
    const int reward = shownReward();
    if (reward > 0) seen.push_back(reward);
    const auto toasts = host_.toasts();
    for (size_t i = before.toasts; i < toasts.size(); ++i)
        if (auto n = number(toasts[i]); n && *n > 0) seen.push_back(*n);
    // Gold that rises by 20 after a plain drag passes if the panel shows a reward of 20, since 0
    // is left over. Amounts are tried one at a time and are not added up.
    for (int amount : seen)
        if (verdictFor(delta - amount).empty()) return;
    fault(verdict, "gold " + std::to_string(before.gold) + " -> " + std::to_string(host_.gold()) + " after \"" +
                       (action ? action->label : "?") + "\" (reward shown: " + std::to_string(reward) + ")");
}

// Counts inputs in a row that changed neither the screen nor the game's state. Waiting, leaving
// the game and the guided game reset the count, as silence is no sign of trouble there.
void Bot::checkStuck(const Before& before, bool wasInput) {
    if (!wasInput || !game_.inGame(*this) || game_.guided(*this)) {
        quietSteps_ = 0;
        return;
    }
    if (screenKey() != before.screenKey || game_.stateKey(*this) != before.stateKey) {
        quietSteps_ = 0;
        return;
    }
    // The fifth quiet input starts the probe. The count goes back to 0 first, so the next probe
    // needs five more.
    if (++quietSteps_ < 5) return;
    quietSteps_ = 0;
    // Five inputs in a row changed nothing: the visible buttons, front-most first, must answer.
    note("five inputs changed nothing: probing the visible buttons");
    auto overlays = game_.overlays(*this);
    const std::string top = overlays.empty() ? "the game" : describe(overlays.back());
    auto buttons = touchables(overlays.empty() ? nullptr : overlays.back());
    if (buttons.empty()) buttons = touchables();
    const std::string key = screenKey() + game_.stateKey(*this);
    // A tap may remove buttons: the list is read again before each tap.
    int tried = 0;
    // At most eight buttons are tried, and the first visible change ends the whole check without a
    // fault. While nothing changes, the fresh list keeps its order, so the index moves on to the
    // next button.
    for (; tried < std::min<int>(8, int(buttons.size())); ++tried) {
        if (!game_.inGame(*this)) return;
        overlays = game_.overlays(*this);
        buttons = touchables(overlays.empty() ? nullptr : overlays.back());
        if (buttons.empty()) buttons = touchables();
        if (tried >= int(buttons.size())) break;
        qe::Node* b = buttons[size_t(tried)];
        note("probe: tap " + describe(b) + " tag " + std::to_string(b->getTag()));
        tapNode(b);
        driver().advance(0.4f);
        if (!game_.inGame(*this) || screenKey() + game_.stateKey(*this) != key) return;
    }
    fault(game_.name() + "-touches-swallowed",
          top + " takes every touch: " + std::to_string(tried) + " visible buttons changed nothing");
    // The back key is the last way out. If it changes nothing either, the application is
    // restarted, or the rest of the run would be spent on a dead screen.
    driver().pressBack();
    driver().advance(0.5f);
    if (game_.inGame(*this) && screenKey() + game_.stateKey(*this) == key) {
        fault(game_.name() + "-frozen", "neither a visible button nor the back key changes the screen over " + top);
        host_.stop();
        launchAndOpen("after the frozen screen");
    }
}

// Presses the back key and judges the result by what was open before. With a popup open, that
// popup should go and nothing new should cover it; with nothing open, the game may have to be
// left.
void Bot::doBack(const Before& before) {
    // Popups are told apart by class and address: a freed one's address may come back as another.
    auto ids = [](const std::vector<qe::Node*>& nodes) {
        std::vector<std::string> out;
        // The text must have the same form as the ids made in look(), because the two are
        // compared.
        for (qe::Node* n : nodes) out.push_back(describe(n) + "@" + std::to_string(reinterpret_cast<uintptr_t>(n)));
        return out;
    };
    auto has = [](const std::vector<std::string>& list, const std::string& id) {
        return std::find(list.begin(), list.end(), id) != list.end();
    };
    const std::vector<std::string> was = before.overlayIds;
    const std::string topName = before.overlays.empty() ? std::string() : before.overlayNames.back();
    const std::string topId = was.empty() ? std::string() : was.back();
    note("back key" + (topName.empty() ? std::string() : " over " + topName));
    driver().pressBack();
    driver().advance(0.5f);
    settle();
    // A popup may take a moment to go (its closing, what it held coming up).
    if (!was.empty()) waitFor([&] { return !game_.inGame(*this) || !has(ids(game_.overlays(*this)), topId); }, 1.5f);
    const bool inGame = game_.inGame(*this);
    // With a popup open, leaving the game is a fault only if the adapter named one beforehand.
    if (!was.empty()) {
        if (!inGame) {
            if (!before.backLeaveFault.empty())
                fault(before.backLeaveFault,
                      "back over " + topName + " left the game for scene " + std::to_string(sceneTag()));
            return;
        }
        const auto after = game_.overlays(*this);
        const auto now = ids(after);
        // Back over a revive offer (or the dead end's wait) declines it: the game-over panel comes.
        if (!after.empty() && dynamic_cast<CFreeOver*>(after.back()) && !has(was, now.back())) return;
        // With A open before, A and B afterwards means that a popup was stacked, and A alone means
        // that the key was ignored. If A and B were open and only A is left, the key did its work.
        if (now.size() > was.size() && has(now, topId))
            fault(game_.name() + "-back-stacks-popup",
                  "back over " + topName + " opened " + describe(after.back()) + " on top of it");
        else if (has(now, topId) && now.size() >= was.size()) {
            std::string open;
            for (qe::Node* n : after) open += (open.empty() ? "" : ", ") + describe(n);
            fault(game_.name() + "-back-ignored-on-popup",
                  "back left " + topName + " open (open now, back-most first: " + open + ")");
        }
        return;
    }
    if (game_.backWhenIdle() == BackWhenIdle::LeavesForHall && inGame) {
        auto after = game_.overlays(*this);
        fault(game_.name() + "-back-never-leaves",
              "back with nothing open stayed in the game" +
                  (after.empty() ? std::string() : ", showing " + describe(after.back())));
    }
}

// Stays away for 1 to 90 frames, and the two frames after the return let the game take up again
// before it is checked.
void Bot::doBackground() {
    const int frames = 1 + pick(90);
    note("background for " + std::to_string(frames) + " frames, then foreground");
    driver().enterBackground();
    driver().step(frames);
    driver().enterForeground();
    driver().step(2);
}

// Ends the application, starts it again and compares with the snapshot. Gold and best score must
// survive in both forms; the game itself must come back as it was, or start afresh if its save was
// damaged.
void Bot::doRelaunch(bool damage) {
    const Before before = look();
    std::vector<std::string> files;
    for (const std::string& f : game_.saveFiles())
        if (fs::exists(host_.dataDir() + "/" + f)) files.push_back(f);
    // Without a save file there is nothing to damage, and an ordinary relaunch is made instead.
    if (damage && files.empty()) damage = false;
    std::string damaged;
    if (damage) {
        // The file as a killed write or a bad disk leaves it.
        damaged = files[size_t(pick(int(files.size())))];
        const std::string path = host_.dataDir() + "/" + damaged;
        // The application has to be stopped before the file is changed, or it could write a good
        // save over the damage.
        host_.stop();
        std::string bytes = readFile(path);
        const int how = pick(3);
        if (how == 0) bytes.resize(bytes.size() / 2);
        else if (how == 1) {
            // The length stays the same and only the content is lost. Each byte takes a draw, so
            // the size of the save also affects the choices that follow.
            for (char& c : bytes) c = char(rng_() & 0xff);
        } else bytes.clear();
        writeFile(path, bytes);
        note("quit, damage " + damaged +
             (how == 0   ? " (cut in half)"
              : how == 1 ? " (random bytes)"
                         : " (emptied)") +
             ", relaunch");
    } else {
        const bool killed = chance(0.5);
        note(killed ? "background, then the process is killed; relaunch" : "quit and relaunch");
        if (killed) {
            // The system ends a background app some time after it went there, not in the same instant.
            driver().enterBackground();
            driver().step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        host_.stop();
    }
    // The failure has been noted by then, and without a running game there is nothing to compare.
    if (!launchAndOpen(damage ? "damaged save" : "relaunch")) return;
    const std::string name = game_.name();
    if (host_.gold() != before.gold)
        fault(name + "-relaunch-changes-gold", "gold " + std::to_string(before.gold) + " before, " +
                                                   std::to_string(host_.gold()) + " after the relaunch");
    // Only a lower value is a fault, under a name of its own when the save was damaged.
    if (game_.best(*this) < before.best)
        fault(name + (damage ? "-best-lost-with-damaged-save" : "-relaunch-loses-best"),
              "best " + std::to_string(before.best) + " before, " + std::to_string(game_.best(*this)) + " after");
    if (damage) {
        if (!game_.fresh(*this))
            fault(name + "-damaged-save-not-fresh",
                  damaged + " damaged, yet the game shows: " + game_.resumeKey(*this));
    } else if (before.inGame && before.resumable) {
        const std::string now = game_.openedKey(*this);
        if (now != before.resumeKey)
            fault(game_.relaunchFault(before.resumeKey, now), "before: " + before.resumeKey + " | after: " + now);
    }
    checkSentinels(damage ? "after a damaged save" : "after a relaunch");
}

// Plays one step and checks it. The snapshot comes first, and the checks come after settle() so
// that they do not judge a half-finished animation.
void Bot::chooseAndPlay() {
    ++step_;
    const Before before = look();
    if (!before.inGame) {
        reopen("not in the game");
        return;
    }
    // Of 100 rolls, 4 relaunch, 4 go to the background, 7 press back, 4 wait and 81 play.
    const int roll = pick(100);
    const Action* chosen = nullptr;
    Action generic;
    // Declared out here because the chosen action is a pointer into this list and checkGold()
    // still reads it after the branch.
    std::vector<Action> actions;
    bool input = true;
    if (roll < 4) {
        doRelaunch(chance(0.35));
        return;
    } else if (roll < 8) {
        doBackground();
        // Not an input, so an unchanged screen does not count towards being stuck.
        input = false;
    } else if (roll < 15) {
        doBack(before);
    } else if (roll < 19) {
        // Between 0.5 and 3.4 seconds, in tenths.
        const float s = 0.5f + float(pick(30)) / 10.f;
        note("wait " + std::to_string(s).substr(0, 3) + " s");
        driver().advance(s);
        input = false;
    } else {
        game_.actions(*this, actions);
        // Any visible button of the top-most popup (or of the game) is something a player taps.
        auto overlays = game_.overlays(*this);
        auto buttons = touchables(overlays.empty() ? nullptr : overlays.back());
        // A generic tap expects the gold to stay as it is, so a button that costs something would
        // be reported as an unexplained change.
        buttons.erase(
            std::remove_if(buttons.begin(), buttons.end(), [&](qe::Node* b) { return game_.paidButton(*this, b); }),
            buttons.end());
        if (!overlays.empty()) {
            // Where a popup has no button (a guide's page) a player taps the page.
            Action tap;
            tap.label = "tap the middle of the screen";
            tap.kind = Action::Kind::Other;
            // At a player's pace: a page turns before the next tap.
            tap.run = [this] {
                driver().tap(qe::Vec2{360, 640});
                driver().advance(0.5f);
            };
            // The page may lie over the board (a prop's mask): gold may go with what the tap did there.
            const std::string state = before.stateKey;
            // A loss is accepted only if the game's state changed with it. A gain is never
            // accepted here, but checkGold() may still explain it by a shown reward or a toast.
            tap.gold = [this, state](int delta) -> std::string {
                if (delta == 0 || (delta < 0 && game_.inGame(*this) && game_.stateKey(*this) != state)) return "";
                return game_.name() + "-gold-unexplained";
            };
            actions.push_back(tap);
        }
        if (!buttons.empty()) {
            qe::Node* b = buttons[size_t(pick(int(buttons.size())))];
            Action tap;
            tap.label = "tap " + describe(b) + " tag " + std::to_string(b->getTag());
            tap.kind = Action::Kind::Other;
            // A quarter of the number of listed actions and at least 1: twelve actions give 3.
            // This keeps generic taps in play without crowding out the game's own moves.
            tap.weight = actions.empty() ? 1 : std::max(1, int(actions.size()) / 4);
            tap.run = [this, b] { tapNode(b); };
            actions.push_back(tap);
        }
        if (actions.empty()) {
            note("nothing to do: wait 1 s");
            driver().advance(1.f);
            input = false;
        } else {
            int total = 0;
            // Each action takes up as many numbers as its weight, at least one. With weights 8, 8
            // and 1, a draw of 7 falls to the first, 8 to the second and 16 to the third. Since r
            // is below the total, one is always chosen.
            for (const Action& a : actions) total += std::max(1, a.weight);
            int r = pick(total);
            for (const Action& a : actions) {
                r -= std::max(1, a.weight);
                if (r < 0) {
                    chosen = &a;
                    break;
                }
            }
            note(chosen->label);
            chosen->run();
        }
    }
    settle();
    checkGold(before, chosen);
    // Being out of the game is no fault in itself. The key is compared only if the snapshot was
    // taken in a resumable state, as other states may rightly come back different.
    if (before.inGame && !game_.inGame(*this) && sceneTag() >= 0) {
        // The game was left (home, back): going in again brings back what was saved.
        const bool wasResumable = before.resumable;
        const std::string key = before.resumeKey;
        if (!reopen("left the game")) return;
        if (wasResumable && game_.openedKey(*this) != key)
            fault(game_.name() + "-leaving-loses-game", "before: " + key + " | after: " + game_.openedKey(*this));
        return;
    }
    // Now and then the player goes on at once; the count-up is then checked after the next step.
    if (chance(0.3)) note("  (no pause for the count-up)");
    else checkScore();
    // Asked again because checkScore() may have let frames pass, and the adapter needs the live
    // scene.
    if (game_.inGame(*this)) {
        const std::string stale = game_.staleScreen(*this);
        if (!stale.empty()) fault(game_.name() + "-stale-screen", stale);
    }
    // Taken before checkStuck(), whose probing may change the screen.
    maybeShot();
    checkStuck(before, input);
    if (game_.inGame(*this) && game_.shownScore(*this)) {
        auto shownNow = game_.shownScore(*this);
        note("  score " + std::to_string(game_.score(*this)) + " shown " +
             (shownNow ? std::to_string(*shownNow) : std::string("-")) + " gold " + std::to_string(host_.gold()));
    }
}

// Must not be called between a step's snapshot and its gold check, which would report the change.
// It is used at the first launch and while reopening, where no such check is still to come.
void Bot::setRandomGold() {
    static const int golds[] = {0, 50, 100, 150, 250, 1000};
    const int g = golds[pick(6)];
    host_.setGold(g);
    note("the player's gold is set to " + std::to_string(g));
}

// The files are planted before the first launch, so the game meets them from the start. If that
// launch fails, the run ends there.
void Bot::run() {
    writeSentinels();
    if (!launchAndOpen("start")) return;
    for (int i = 0; i < options_.steps; ++i) chooseAndPlay();
    checkSentinels("at the end");
}

// The first line holds the settings needed to play the same run again, then come the log and the
// findings. Expected faults are marked apart from new ones.
std::string Bot::report() const {
    std::ostringstream s;
    s << "seed " << options_.seed << " (" << game_.name() << ", " << options_.language << ", " << options_.steps
      << " steps); replay: QELVAR_BOT_SEED=" << options_.seed << " QELVAR_BOT_LANG=" << options_.language
      << " QELVAR_BOT_STEPS=" << options_.steps << "\n";
    for (const std::string& line : log_) s << "  " << line << "\n";
    for (const Finding& f : findings_)
        s << (f.expected ? "  expected (known, open): " : "  FAULT: ") << f.name << " at step " << f.step << ": "
          << f.detail << "\n";
    return s.str();
}

std::vector<qe::Node*> GameAdapter::overlays(Bot& bot) const { return casualOverlays(bot.driver()); }

// An empty string allows back to leave. The whole list is searched, not just the popup on top,
// because the game-over panel may lie beneath another one.
std::string GameAdapter::backLeaveFault(Bot& bot, qe::Node* overlay) const {
    // Over a game-over panel (or what it opened) back may go to the hall: the game has ended.
    (void)overlay;
    for (qe::Node* n : casualOverlays(bot.driver()))
        if (dynamic_cast<CFreeOver*>(n)) return "";
    return name() + "-back-leaves-from-popup";
}

// Walks up from the button to the popup that holds it, because the tag alone could belong to a
// button elsewhere. Within the revive offer only the accept button counts as paid, so its other
// buttons stay open to generic taps.
bool GameAdapter::paidButton(Bot& bot, qe::Node* button) const {
    (void)bot;
    // The revive's accept costs gold: the adapters offer it with what it must cost.
    for (const qe::Node* p = button; p; p = p->getParent())
        if (dynamic_cast<const CPopAlive*>(p)) return button->getTag() == pop_alive_tags::kAccept;
    return false;
}

}  // namespace bot
