// Falling blocks for the seeded player: turns, shifts and drops each piece with the desktop keys
// (and now and then the on-screen buttons), pauses with P, answers the continue question.
#include "engine/event/Event.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Driver.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Widget.h"
#include "games/falling/CTetrisChoose.h"
#include "games/falling/CTetrisGame.h"
#include "games/falling/CTetrisGameScene.h"
#include "games/falling/TetrisTags.h"
#include "games/hall/HallTags.h"
#include "tests/bot/Bot.h"

namespace bot {
namespace {

using Key = qe::EventKeyboard::KeyCode;
namespace tags = tetris_tags;

// Plays the falling-block game with whole placements, held buttons and the pause key, and reads
// its state straight from TetrisGameLogic. open() goes through the hall, answers the continue
// question and keeps the position found in opened_ for openedKey(). actions() offers moves only in
// the falling state with no overlay up. game() is looked up again on each call and logic()
// dereferences it, so the state methods need inGame() to be true first.
class Falling : public GameAdapter {
public:
    std::string name() const override { return "falling"; }

    // Null while any other kind of scene is running, which is how open() notices that the change
    // from the hall has happened.
    static CTetrisGame* game(Bot& bot) {
        auto* s = dynamic_cast<CTetrisGameScene*>(bot.driver().runningScene());
        return s ? s->game() : nullptr;
    }
    static const TetrisGameLogic& logic(Bot& bot) { return game(bot)->logic(); }

    bool open(Bot& bot) override {
        auto& d = bot.driver();
        // The tap is made only from the scene with tag 0. From elsewhere the bot just waits up to
        // 5 seconds for the hall and fails if it does not come.
        if (bot.sceneTag() == 0 && !d.tapWidget(qe::testing::NodeRef::ofTag(588))) return false;
        if (!bot.waitFor([&] { return bot.sceneTag() == hall_tags::kScene; }, 5.f)) return false;
        if (!d.tapWidget(qe::testing::NodeRef::ofTag(hall_tags::kFallingBlocks))) return false;
        if (!bot.waitFor([&] { return game(bot) != nullptr; }, 5.f)) return false;
        d.advance(1.1f);  // the fade from the hall
        // A saved game asks whether to continue it: the player does, so nothing is lost.
        if (openPopup<CTetrisChoose>(bot)) {
            bot.note("continue the saved game");
            d.tapWidget(qe::testing::NodeRef::ofTag(tetris_choose_tags::kContinue));
            // Read before the 0.3 s advance, so later changes in the well or the score do not get
            // into the key of the opened game.
            opened_ = resumeKey(bot);
            d.advance(0.3f);
        } else if (inGame(bot)) {
            opened_ = resumeKey(bot);
        }
        return game(bot) != nullptr;
    }

    bool inGame(Bot& bot) const override { return game(bot) != nullptr; }
    BackWhenIdle backWhenIdle() const override { return BackWhenIdle::LeavesForHall; }
    // Back on the continue question goes to the hall with the save kept (coming back checks it).
    std::string backLeaveFault(Bot& bot, qe::Node* overlay) const override {
        if (dynamic_cast<CTetrisChoose*>(overlay)) return "";
        return GameAdapter::backLeaveFault(bot, overlay);
    }

    static qe::Vec2 buttonAt(Bot& bot, int tag) {
        qe::Node* b = game(bot)->getChildByTag(tag);
        // The centre is taken in the button's own coordinates and then converted: a button of 80
        // by 60 gives the point (40, 30) before the conversion. A missing button gives a default
        // Vec2 instead of a null access.
        return b ? b->convertToWorldSpace(qe::Vec2{b->getContentSize().width / 2, b->getContentSize().height / 2})
                 : qe::Vec2{};
    }

    void actions(Bot& bot, std::vector<Action>& out) override {
        if (!overlays(bot).empty()) return;  // the popups' buttons are the engine's random taps
        if (logic(bot).runState != TetrisGameLogic::kFalling) return;
        // A placement: turns, shifts, then the drop onto the shadow.
        for (int k = 0; k < 3; ++k) {
            // Turns run from 0 to 3 and shifts from -5 to 5: a pick of 2 gives -3, three presses
            // to the left. Both are drawn while offering, so that the label names exactly what
            // will be run.
            const int turns = bot.pick(4);
            const int shift = bot.pick(11) - 5;
            Action a;
            a.label = "piece: turn " + std::to_string(turns) + ", shift " + std::to_string(shift) + ", drop";
            a.weight = 6;
            a.run = [&bot, turns, shift] {
                auto& d = bot.driver();
                for (int i = 0; i < turns; ++i) d.pressKey(int(Key::KEY_UP_ARROW));
                for (int i = 0; i < std::abs(shift); ++i)
                    d.pressKey(int(shift < 0 ? Key::KEY_LEFT_ARROW : Key::KEY_RIGHT_ARROW));
                // The drop has to be the last key, since it ends the player's control of this
                // piece; turns or shifts sent after it would no longer place it.
                d.pressKey(int(Key::KEY_SPACE));
                d.step(2);
            };
            out.push_back(a);
        }
        const std::pair<int, const char*> buttons[] = {
            {tags::kTurn, "turn"}, {tags::kLeft, "left"}, {tags::kRight, "right"}, {tags::kDown, "down"}};
        for (const auto& [tag, what] : buttons) {
            Action a;
            a.label = std::string("hold the ") + what + " button";
            // The tag is copied by "tag = tag" because C++17 does not allow a structured binding
            // to be captured by plain name; the button itself is looked up when the action runs.
            a.run = [&bot, tag = tag] {
                const qe::Vec2 at = buttonAt(bot, tag);
                bot.driver().press(at);
                // The button stays down for 1 to 20 steps, so both a short tap and a long hold
                // occur. The release uses the same point as the press, and one more step follows
                // it.
                bot.driver().step(1 + bot.pick(20));
                bot.driver().release(at);
                bot.driver().step();
            };
            out.push_back(a);
        }
        Action pause;
        pause.label = "key P";
        pause.run = [&bot] { bot.driver().pressKey(int(qe::EventKeyboard::KeyCode::KEY_P)); };
        out.push_back(pause);
    }

    int score(Bot& bot) const override { return logic(bot).score; }
    // Gives no value when the label is missing or has no text, so a score that cannot be read is
    // not mistaken for 0.
    std::optional<int> shownScore(Bot& bot) const override {
        qe::ui::Widget* w = qe::ui::Helper::seekWidgetByTag(game(bot), tags::kScoreLabel);
        auto t = w ? qe::testing::Driver::textOf(w) : std::nullopt;
        return t ? Bot::number(*t) : std::nullopt;
    }
    int best(Bot& bot) const override { return logic(bot).bestScore; }

    // The game is saved with each new piece: the settled well, the score, lines and level.
    std::string resumeKey(Bot& bot) const override {
        const TetrisGameLogic& l = logic(bot);
        std::string key = "score " + std::to_string(l.score) + " lines " + std::to_string(l.lines) + " level " +
                          std::to_string(l.level) + " well ";
        // Each cell becomes one character, '0' for an empty one, in the order of the board array.
        // The piece still falling is left out here; stateKey() adds its position and the run
        // state.
        for (int8_t c : l.board) key += char('0' + c);
        return key;
    }
    // Unlike the resume key, this one changes as a piece shifts or falls a row, so it shows that a
    // key press had an effect.
    std::string stateKey(Bot& bot) const override {
        const TetrisGameLogic& l = logic(bot);
        return resumeKey(bot) + " piece " + std::to_string(l.piecePos.x) + "," + std::to_string(l.piecePos.y) +
               " state " + std::to_string(l.runState);
    }
    bool resumable(Bot& bot) const override {
        return logic(bot).runState == TetrisGameLogic::kFalling && casualOverlays(bot.driver()).empty();
    }
    bool fresh(Bot& bot) const override {
        const TetrisGameLogic& l = logic(bot);
        // Both parts are needed: a well cleared to the last cell still has its points, and blocks
        // may have settled before any points were made.
        for (int8_t c : l.board)
            if (c) return false;
        return l.score == 0;
    }
    std::string openedKey(Bot& bot) const override {
        (void)bot;
        return opened_;
    }
    std::vector<std::string> saveFiles() const override { return {"CTetrisGame.dat"}; }

private:
    // Set only in open(), once the game is up; empty until then.
    std::string opened_;
};

}  // namespace

// The class sits in an unnamed namespace, so this function is how other files get the adapter.
std::unique_ptr<GameAdapter> makeFalling() { return std::make_unique<Falling>(); }

}  // namespace bot
