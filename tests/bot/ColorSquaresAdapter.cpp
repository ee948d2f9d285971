// Falling colour squares for the seeded player: turns the falling row's colours, pushes and
// drops it with the desktop keys, pauses with P.
#include "engine/event/Event.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Driver.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Widget.h"
#include "games/colorsquares/CFallSquareLayer.h"
#include "games/colorsquares/CFallSquareScene.h"
#include "games/colorsquares/FallSquareTags.h"
#include "games/falling/CTetrisChoose.h"
#include "games/falling/TetrisTags.h"
#include "games/hall/HallTags.h"
#include "tests/bot/Bot.h"

namespace bot {
namespace {

using Key = qe::EventKeyboard::KeyCode;

// Reads and plays the running layer through the test driver. open() walks from the start screen
// through the hall into the game, taps the guide away, answers the continue question and records
// the position in opened_, which openedKey() hands back later. actions() then offers key presses,
// while the score and key methods read the layer's well directly. These readers look the layer up
// afresh on each call and use it unchecked, so inGame() has to hold before they are called.
class ColorSquares : public GameAdapter {
public:
    std::string name() const override { return "colorsquares"; }

    // In about 15 runs of 100 the stored guide flag is left as it is; in the others it is set to
    // false before the flush.
    void prepare(Bot& bot) override {
        auto& store = qe::SettingsStore::getInstance();
        if (!bot.chance(0.15)) store.setBoolForKey(CFallSquareLayer::kGuideKey, false);
        store.flush();
    }

    // Null unless the running scene carries the game's tag and its named child really is a
    // CFallSquareLayer; open() polls this to learn that the scene change is done.
    static CFallSquareLayer* layer(Bot& bot) {
        qe::Scene* s = bot.driver().runningScene();
        if (!s || s->getTag() != CFallSquareScene::kTag) return nullptr;
        return dynamic_cast<CFallSquareLayer*>(s->getChildByName(fallsquare_names::kLayer));
    }

    bool open(Bot& bot) override {
        auto& d = bot.driver();
        // The tap is needed only from the scene with tag 0; from any other scene the wait below
        // decides, so a bot already in the hall goes on from there.
        if (bot.sceneTag() == 0 && !d.tapWidget(qe::testing::NodeRef::ofTag(588))) return false;
        if (!bot.waitFor([&] { return bot.sceneTag() == hall_tags::kScene; }, 5.f)) return false;
        if (!d.tapWidget(qe::testing::NodeRef::ofTag(hall_tags::kColorSquares))) return false;
        if (!bot.waitFor([&] { return layer(bot) != nullptr; }, 5.f)) return false;
        d.step(2);
        // Stops after 10 taps of 30 steps each, 300 steps in all, so a guide that stays up cannot
        // hold the run in this loop.
        for (int i = 0; i < 10 && d.findNode(byName(fallsquare_names::kGuide)); ++i) {
            d.tap({360, 640});
            d.step(30);
        }
        // A saved game asks whether to continue it: the player does, so nothing is lost.
        if (openPopup<CTetrisChoose>(bot)) {
            bot.note("continue the saved game");
            d.tapWidget(qe::testing::NodeRef::ofTag(tetris_choose_tags::kContinue));
            // The key is read before the 0.3 s advance, so whatever the game does in that time is
            // not part of it.
            opened_ = resumeKey(bot);
            d.advance(0.3f);
        } else if (inGame(bot)) {
            opened_ = resumeKey(bot);
        }
        return layer(bot) != nullptr;
    }

    bool inGame(Bot& bot) const override { return layer(bot) != nullptr; }
    bool busy(Bot& bot) const override { return layer(bot)->runningAnimations() > 0; }
    BackWhenIdle backWhenIdle() const override { return BackWhenIdle::LeavesForHall; }
    // Back on the continue question goes to the hall with the save kept (coming back checks it).
    std::string backLeaveFault(Bot& bot, qe::Node* overlay) const override {
        if (dynamic_cast<CTetrisChoose*>(overlay)) return "";
        return GameAdapter::backLeaveFault(bot, overlay);
    }

    std::vector<qe::Node*> overlays(Bot& bot) const override {
        auto out = GameAdapter::overlays(bot);
        // The guide goes in front of the base class's entries. While it is up the list is not
        // empty, so actions() offers nothing and resumable() is false.
        if (qe::Node* guide = bot.driver().findNode(byName(fallsquare_names::kGuide))) out.insert(out.begin(), guide);
        return out;
    }

    void actions(Bot& bot, std::vector<Action>& out) override {
        CFallSquareLayer* l = layer(bot);
        if (!overlays(bot).empty() || l->isOver() || l->isPaused()) return;
        const std::pair<Key, const char*> keys[] = {{Key::KEY_LEFT_ARROW, "left (turn)"},
                                                    {Key::KEY_RIGHT_ARROW, "right (turn)"},
                                                    {Key::KEY_DOWN_ARROW, "down (push)"},
                                                    {Key::KEY_SPACE, "space (drop)"}};
        for (const auto& [key, what] : keys) {
            Action a;
            a.label = std::string("key ") + what;
            a.weight = key == Key::KEY_SPACE ? 6 : 3;
            // "key = key" copies the structured binding, which C++17 does not let a lambda capture
            // by plain name. The wait of 0 to 19 steps is drawn when the action runs, not when it
            // is offered.
            a.run = [&bot, key = key] {
                bot.driver().pressKey(int(key));
                bot.driver().step(bot.pick(20));
            };
            out.push_back(a);
        }
        Action pause;
        pause.label = "key P";
        pause.run = [&bot] { bot.driver().pressKey(int(Key::KEY_P)); };
        out.push_back(pause);
    }

    int score(Bot& bot) const override { return layer(bot)->well().score(); }
    std::optional<int> shownScore(Bot& bot) const override {
        qe::ui::Widget* p = qe::ui::Helper::seekWidgetByTag(layer(bot), fallsquare_tags::kScorePanel);
        qe::ui::Widget* t = p ? qe::ui::Helper::seekWidgetByName(p, fallsquare_tags::kScoreText) : nullptr;
        auto text = t ? qe::testing::Driver::textOf(t) : std::nullopt;
        return text ? Bot::number(*text) : std::nullopt;
    }
    int best(Bot& bot) const override { return layer(bot)->well().bestScore(); }

    std::string resumeKey(Bot& bot) const override {
        const colorsquares::ColorWell& w = layer(bot)->well();
        // Each cell adds one character, first the well and then the store, row by row, so a cell
        // value of 3 becomes '3'. The group's row and the pause flag are left to stateKey(), so
        // two moments that differ just in those share one resume key.
        std::string key =
            "score " + std::to_string(w.score()) + " groups " + std::to_string(w.groupsDealt()) + " well ";
        for (int r = 0; r < colorsquares::kWellRows; ++r)
            for (int c = 0; c < colorsquares::kColumns; ++c) key += char('0' + w.well(r, c));
        key += " store ";
        for (int r = 0; r < colorsquares::kStoreRows; ++r)
            for (int c = 0; c < colorsquares::kColumns; ++c) key += char('0' + w.store(r, c));
        return key;
    }
    std::string stateKey(Bot& bot) const override {
        return resumeKey(bot) + " row " + std::to_string(layer(bot)->well().groupRow()) + " paused " +
               std::to_string(layer(bot)->isPaused());
    }
    bool resumable(Bot& bot) const override {
        CFallSquareLayer* l = layer(bot);
        return !l->isOver() && l->runningAnimations() == 0 && l->well().stage() == colorsquares::Stage::Falling &&
               overlays(bot).empty();
    }
    bool fresh(Bot& bot) const override { return layer(bot)->well().score() == 0; }
    std::string openedKey(Bot& bot) const override {
        (void)bot;
        return opened_;
    }
    std::vector<std::string> saveFiles() const override { return {CFallSquareLayer::kSaveFile}; }

private:
    // Written by open() with or without the continue question; an open() that fails before that
    // point leaves the former value in place.
    std::string opened_;
};

}  // namespace

std::unique_ptr<GameAdapter> makeColorSquares() { return std::make_unique<ColorSquares>(); }

}  // namespace bot
