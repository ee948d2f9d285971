// Dark chess for the seeded player: turns pieces over, moves and captures (by the computer's own
// strategies for the player's colour, or at random among the legal taps), opens the help, the
// sound panel and the new-deal question, and answers them.
#include "challenge/NewGameTags.h"
#include "darkchess/PlayUI.h"
#include "darkchess/PlayUIDarkTags.h"
#include "darkchess/logic/DarkAI.h"
#include "darkchess/logic/DarkRandom.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Driver.h"
#include "tests/bot/Bot.h"

namespace bot {
namespace {

using darkchess::DarkAction;

// Drives the running PlayUI by tapping board cells and judges it through the DarkGame behind it.
// prepare() has to come before open(), since it stores the seed for the deal and reseeds rng_,
// from which the strategy draws in actions(). Moves are offered only while busy() is false and no
// overlay is up, and tapsFor() turns a chosen DarkAction into taps. The state methods use play()
// unchecked, so a PlayUI must be running when they are called.
class DarkChess : public GameAdapter {
public:
    std::string name() const override { return "darkchess"; }

    void prepare(Bot& bot) override {
        auto& store = qe::SettingsStore::getInstance();
        // The deal and the computer's draws follow the run's seed.
        store.setIntegerForKey(PlayUI::kSeedKey, 1 + bot.pick(1 << 30));
        store.setBoolForKey("anqifirststart", false);
        store.flush();
        // A second draw gives rng_ a seed of its own. The order of the two draws matters for
        // replaying a run: swapping them, or adding one between, gives the same run seed another
        // game.
        rng_.reseed(uint32_t(bot.pick(1 << 30)));
    }

    static PlayUI* play(Bot& bot) {
        (void)bot;
        return PlayUI::running();
    }

    bool open(Bot& bot) override {
        auto& d = bot.driver();
        if (bot.sceneTag() != 0) return false;
        if (!d.tapWidget(qe::testing::NodeRef::ofTag(275))) return false;
        // A saved game asks whether to continue it: the player does, so nothing is lost.
        bot.waitFor(
            [&] { return play(bot) || d.findTouchableWidget(qe::testing::NodeRef::ofTag(newgame_tags::kContinue)); },
            3.f);
        // The result of the wait above is not used: whichever came up is found out here. If
        // neither did, the tap fails and the last wait gives the game another 3 seconds.
        if (!play(bot) && d.tapWidget(qe::testing::NodeRef::ofTag(newgame_tags::kContinue)))
            bot.note("continue the saved game");
        if (!bot.waitFor([&] { return play(bot) != nullptr; }, 3.f)) return false;
        d.advance(0.2f);
        return true;
    }

    bool inGame(Bot& bot) const override { return play(bot) != nullptr; }
    // An ended game is never busy. Otherwise the bot waits while a piece is turning, while the
    // computer is awaited, or while the side to move is not 1, the player's.
    bool busy(Bot& bot) const override {
        PlayUI* p = play(bot);
        return !p->getBGameOver() && (p->isFlipping() || p->getWaitAI() || p->getSdPlayer() != 1);
    }

    std::vector<qe::Node*> overlays(Bot& bot) const override {
        auto out = GameAdapter::overlays(bot);
        PlayUI* p = play(bot);
        // The help node counts as an overlay only while it is shown; a hidden one must not block
        // actions().
        if (qe::Node* help = p->getChildByName("help"); help && shown(help)) out.push_back(help);
        return out;
    }
    std::string backLeaveFault(Bot& bot, qe::Node* overlay) const override {
        (void)bot;
        // The result panel may go back to the start menu: the game has ended.
        if (play(bot) == nullptr || play(bot)->getBGameOver()) return "";
        (void)overlay;
        // While a game is still running, leaving it by back is reported under this name, whichever
        // popup was on top.
        return "darkchess-back-leaves-from-popup";
    }

    void actions(Bot& bot, std::vector<Action>& out) override {
        PlayUI* p = play(bot);
        if (!overlays(bot).empty() || p->getBGameOver() || busy(bot)) return;
        const darkchess::DarkGame& g = p->getGame();
        // The view is looked up at the moment of the tap, not captured when the action is offered,
        // so the action holds no pointer to a PlayUI that may have gone by then.
        auto tapCell = [&bot](int cell) { bot.driver().tap(play(bot)->cellPoint(cell)); };
        if (!g.colorsDecided()) {
            const int cell = bot.pick(32);
            Action a;
            a.label = "first turn-over at cell " + std::to_string(cell);
            a.weight = 6;
            a.run = [tapCell, cell] { tapCell(cell); };
            out.push_back(a);
        } else {
            // The computer's own strategies, for the player's colour.
            DarkAction best = darkchess::DarkAI(g.getBoard(), g.getPlayerColor()).think(rng_);
            // tapsFor() treats each kind other than a flip or a move as a capture, so these two
            // kinds without a step have to be kept out here.
            if (best.kind != DarkAction::kNone && best.kind != DarkAction::kNoStep)
                out.push_back(tapsFor(bot, best, 8));
            // Any turn-over, any step to a free neighbour and any capture along a line (the rules may
            // refuse it: a player tries such taps too).
            std::vector<DarkAction> legal;
            for (int c = 0; c < 32; ++c) {
                if (g.getBoard().isEmpty(c)) continue;
                if (!g.getBoard().isFaceUp(c)) {
                    legal.push_back(DarkAction::flip(c));
                    continue;
                }
                for (int to = 0; to < 32; ++to) {
                    if (to == c) continue;
                    // Cells are numbered in 4 rows of 8. From cell 13 (row 1, column 5) to 21 (row
                    // 2, column 5) gives dr 1 and dc 0, a step if 21 is empty; 29 gives dr 2 and
                    // dc 0, a capture try if it is face up. Neither the pieces' colours nor what
                    // stands between them is looked at.
                    const int dr = std::abs(to / 8 - c / 8), dc = std::abs(to % 8 - c % 8);
                    if (g.getBoard().isEmpty(to) && dr + dc == 1) legal.push_back(DarkAction::move(c, to));
                    else if (g.getBoard().isFaceUp(to) && (dr == 0 || dc == 0))
                        legal.push_back(DarkAction::capture(c, to));
                }
            }
            // Up to three picks are made with repeats, so a short list may offer the same action
            // twice. At weight 2 each they add up to 6, against 8 for the strategy's choice.
            for (int k = 0; k < 3 && !legal.empty(); ++k)
                out.push_back(tapsFor(bot, legal[size_t(bot.pick(int(legal.size())))], 2));
        }
        Action wild;
        const int cell = bot.pick(32);
        wild.label = "tap cell " + std::to_string(cell);
        wild.run = [tapCell, cell] { tapCell(cell); };
        out.push_back(wild);
    }

    Action tapsFor(Bot& bot, const DarkAction& a, int weight) {
        Action act;
        act.weight = weight;
        // The cells are copied because the action runs after actions() has returned, when the
        // DarkAction behind the reference is gone.
        const int from = a.from, to = a.to;
        auto tapCell = [&bot](int cell) { bot.driver().tap(play(bot)->cellPoint(cell)); };
        if (a.kind == DarkAction::kFlip) {
            act.label = "turn over cell " + std::to_string(from);
            act.run = [tapCell, from] { tapCell(from); };
        } else {
            act.label = std::string(a.kind == DarkAction::kMove ? "move " : "capture ") + std::to_string(from) +
                        " -> " + std::to_string(to);
            act.run = [tapCell, from, to] {
                // The piece's own cell has to be tapped first and the target second.
                tapCell(from);
                tapCell(to);
            };
        }
        return act;
    }

    int score(Bot& bot) const override {
        (void)bot;
        return 0;
    }
    std::optional<int> shownScore(Bot& bot) const override {
        (void)bot;
        return std::nullopt;
    }
    int best(Bot& bot) const override {
        (void)bot;
        return 0;
    }
    std::string resumeKey(Bot& bot) const override {
        const darkchess::DarkGame& g = play(bot)->getGame();
        std::string key =
            "player " + std::to_string(g.getPlayerColor()) + " to move " + std::to_string(g.getSdPlayer()) + " board";
        // Each cell adds its code and a letter: code 5 lying face up gives " 5u", face down " 5d".
        for (int c = 0; c < 32; ++c)
            key += " " + std::to_string(g.getBoard().code(c)) + (g.getBoard().isFaceUp(c) ? "u" : "d");
        return key;
    }
    std::string stateKey(Bot& bot) const override {
        // The count of actions tells apart positions that look alike, such as a board reached
        // again after moving a piece away and back.
        return resumeKey(bot) + " actions " + std::to_string(play(bot)->getGame().getActions().size());
    }
    // A deal whose colours are not decided yet is never resumable; fresh() reports exactly that
    // stage.
    bool resumable(Bot& bot) const override {
        PlayUI* p = play(bot);
        return p->getGame().colorsDecided() && !p->getBGameOver() && !busy(bot) && overlays(bot).empty();
    }
    bool fresh(Bot& bot) const override { return !play(bot)->getGame().colorsDecided(); }
    std::vector<std::string> saveFiles() const override { return {"curAnqi.dat"}; }

private:
    // Kept apart from the bot's own draws: only the strategy's thinking uses it, after prepare()
    // has seeded it.
    mutable darkchess::DarkRandom rng_;
};

}  // namespace

std::unique_ptr<GameAdapter> makeDarkChess() { return std::make_unique<DarkChess>(); }

}  // namespace bot
