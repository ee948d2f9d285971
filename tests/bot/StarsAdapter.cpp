// Star popping for the seeded player: taps groups (and now and then a lone star), buys the five
// items through their dialog, picks stars and colours for magic colour and the hammer.
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Driver.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Widget.h"
#include "games/common/GameItemUI.h"
#include "games/hall/HallTags.h"
#include "games/stars/MainLayerNames.h"
#include "games/stars/PlayScene.h"
#include "tests/bot/Bot.h"

namespace bot {
namespace {

namespace names = main_layer_names;

// Plays star popping for the bot. open() walks from the start menu to a board ready for taps, then
// actions() lists what can be done in the current state. Choosing an item takes several rounds:
// the item button records the item, its dialog is confirmed, and for magic colour and the hammer
// pickActions() offers the board taps that follow.
class Stars : public GameAdapter {
public:
    std::string name() const override { return "stars"; }

    void prepare(Bot& bot) override {
        // A first game shows the guide; a best score above 0 means it was seen.
        auto& store = qe::SettingsStore::getInstance();
        if (!bot.chance(0.15)) store.setIntegerForKey("starBestScore", 5);
        store.flush();
    }

    // The scene tag is tested before the instance is fetched, so this is null on other scenes.
    // open() and inGame() rely on that null.
    static PlayScene* play(Bot& bot) { return bot.sceneTag() == PlayScene::kTag ? PlayScene::getInstance() : nullptr; }
    // Dereferences play() without a test, so call it only while the play scene is running.
    static const StarGame& game(Bot& bot) { return play(bot)->game(); }

    bool open(Bot& bot) override {
        auto& d = bot.driver();
        // Scene tag 0 needs a tap on widget 588 first. On another scene the tap is skipped, and
        // the wait below decides whether the hall is reached.
        if (bot.sceneTag() == 0 && !d.tapWidget(qe::testing::NodeRef::ofTag(588))) return false;
        if (!bot.waitFor([&] { return bot.sceneTag() == hall_tags::kScene; }, 5.f)) return false;
        if (!d.tapWidget(qe::testing::NodeRef::ofTag(hall_tags::kStarPopping))) return false;
        if (!bot.waitFor([&] { return play(bot) != nullptr; }, 5.f)) return false;
        d.advance(0.5f);
        // The guide gets at most 12 taps, 0.4 seconds apart, so a guide that stays up costs 4.8
        // seconds and cannot hang the run. play() is asked again each time, since it may turn
        // null.
        for (int i = 0; i < 12 && play(bot) && play(bot)->isGuideShowing(); ++i) {
            d.tap(qe::Vec2{360, 640});
            d.advance(0.4f);
        }
        // Success means the scene is still there and no longer busy, so the first actions() call
        // sees a settled board.
        return bot.waitFor([&] { return play(bot) && !play(bot)->isBusy(); }, 10.f);
    }

    bool inGame(Bot& bot) const override { return play(bot) != nullptr; }
    // Has no null test of its own; inGame() must hold first.
    bool busy(Bot& bot) const override { return play(bot)->isBusy(); }

    bool paidButton(Bot& bot, qe::Node* button) const override {
        if (GameAdapter::paidButton(bot, button)) return true;
        // The item dialog's confirm, and the colour panel of a bought magic colour.
        if (button->getName() == "btn_ok") return true;
        // The item buttons, so that the bot knows which item its dialog is for.
        for (const char* item : {names::kLucky, names::kMagicColor, names::kRefresh, names::kUndo, names::kBreak})
            if (button->getName() == item) return true;
        for (const char* c : names::kColourButtons)
            if (button->getName() == c) return true;
        return false;
    }

    static int itemPrice(Bot& bot, StarGame::Item item) { return game(bot).itemPrice(item); }

    // States are handled from the top down: an open overlay hides the rest, then a pending pick,
    // then normal play. Each of the first two returns early, so board taps are not offered under a
    // dialog or in the middle of a pick.
    void actions(Bot& bot, std::vector<Action>& out) override {
        const StarGame& g = game(bot);
        const int gold = bot.host().gold();
        auto open = overlays(bot);
        if (!open.empty()) {
            reviveActions(bot, out);
            // kItemCount means no item button has been tapped yet. The dialog's item and price
            // would then be unknown, so no confirm is offered.
            if (dynamic_cast<GameItemUI*>(open.back()) && lastItem_ != StarGame::kItemCount) {
                const StarGame::Item item = lastItem_;
                const int price = itemPrice(bot, item);
                const bool picks = item == StarGame::kMagicColor || item == StarGame::kBreak;
                Action a;
                a.label = "item dialog: confirm item " + std::to_string(int(item)) + " (price " +
                          std::to_string(price) + ", gold " + std::to_string(gold) + ")";
                a.kind = Action::Kind::Prop;
                a.weight = 4;
                a.run = [&bot] { bot.driver().tapWidget(byName("btn_ok")); };
                // Magic colour and the hammer take their gold when the pick is applied.
                a.gold = [price, picks](int delta) -> std::string {
                    // No change is accepted for every item here. At price 20, a delta of -20 is
                    // right for an item that acts at once, but a fault for the two that charge at
                    // the pick.
                    if (delta == 0) return "";
                    if (picks) return "stars-item-charged-before-the-pick";
                    return delta == -price ? "" : "stars-item-price";
                };
                out.push_back(a);
            }
            return;
        }
        if (g.isPicking()) {
            pickActions(bot, out);
            return;
        }
        if (g.state() != StarGame::kPlaying) return;
        // Groups of two or more, a few of them, and now and then a lone star.
        StarBoard::Cells group;
        std::vector<int> groups, lone;
        // Marking the whole group as seen lists it once, under its lowest cell. If cells 3, 4 and
        // 13 form a group, only 3 is stored and the scan passes over the other two.
        std::array<bool, StarBoard::kCells> seen{};
        for (int cell = 0; cell < StarBoard::kCells; ++cell) {
            if (seen[size_t(cell)] || !g.board().hasStar(cell)) continue;
            g.board().group(cell, group);
            for (int i = 0; i < static_cast<int>(group.size); ++i) seen[group.items[i]] = true;
            (group.size >= 2 ? groups : lone).push_back(cell);
        }
        // Up to four draws are made with replacement, so one group may be offered twice and then
        // counts double in the bot's choice.
        for (int k = 0; k < 4 && !groups.empty(); ++k) {
            const int cell = groups[size_t(bot.pick(int(groups.size())))];
            // The scan left its last group in this buffer, so it is filled again for the size in
            // the label.
            g.board().group(cell, group);
            Action a;
            a.label = "tap star " + std::to_string(cell) + " (group of " + std::to_string(group.size) + ")";
            a.weight = 8;
            // The cell number is captured and its screen point is worked out when the tap runs,
            // not when the action is listed.
            a.run = [&bot, cell] { bot.driver().tap(play(bot)->cellWorldPoint(cell)); };
            out.push_back(a);
        }
        if (!lone.empty()) {
            const int cell = lone[size_t(bot.pick(int(lone.size())))];
            Action a;
            a.label = "tap the lone star " + std::to_string(cell);
            // No weight is set, so a lone star keeps the default of Action instead of the 8 given
            // to groups.
            a.run = [&bot, cell] { bot.driver().tap(play(bot)->cellWorldPoint(cell)); };
            out.push_back(a);
        }
        const std::pair<const char*, StarGame::Item> items[] = {{names::kLucky, StarGame::kLucky},
                                                                {names::kMagicColor, StarGame::kMagicColor},
                                                                {names::kRefresh, StarGame::kRefresh},
                                                                {names::kUndo, StarGame::kUndo},
                                                                {names::kBreak, StarGame::kBreak}};
        for (const auto& [button, item] : items) {
            Action a;
            a.label = std::string("item button ") + button;
            a.kind = Action::Kind::Prop;
            a.weight = 2;
            // The item is stored before the tap, because the dialog that opens is handled by a
            // later actions() call, which reads lastItem_ to know the price. The init captures
            // copy the structured bindings.
            a.run = [this, &bot, button = button, item = item] {
                lastItem_ = item;
                bot.driver().tapWidget(byName(button));
            };
            out.push_back(a);
        }
    }

    // A bought magic colour or hammer waits for the star (and the colour) to change.
    void pickActions(Bot& bot, std::vector<Action>& out) {
        const StarGame& g = game(bot);
        const StarGame::Item item = g.pickingItem();
        const int price = g.itemPrice(item);
        const int gold = bot.host().gold();
        // Builds the gold rule for one tap; effect tells whether that tap applies the item. At
        // price 30 and gold 100, a tap with effect must cost 30 and one without must cost nothing.
        // With gold 10, a tap with effect must cost nothing either.
        auto goldRule = [price, gold](bool effect) {
            return [price, gold, effect](int delta) -> std::string {
                if (!effect) return delta == 0 ? "" : "stars-item-charged-for-nothing";
                if (gold < price) return delta == 0 ? "" : "stars-item-charged-without-gold";
                return delta == -price ? "" : "stars-item-price";
            };
        };
        std::vector<int> stars;
        for (int cell = 0; cell < StarBoard::kCells; ++cell)
            if (g.board().hasStar(cell)) stars.push_back(cell);
        if (!stars.empty()) {
            const int cell = stars[size_t(bot.pick(int(stars.size())))];
            Action a;
            a.label = std::string(item == StarGame::kBreak ? "hammer on star " : "pick star ") + std::to_string(cell);
            a.kind = Action::Kind::Prop;
            a.weight = 4;
            a.run = [&bot, cell] { bot.driver().tap(play(bot)->cellWorldPoint(cell)); };
            // Hitting a star applies the hammer at once. For magic colour the same tap only
            // selects the star, so it must be free until a colour is chosen.
            a.gold = goldRule(item == StarGame::kBreak);
            out.push_back(a);
        }
        // Colours are offered only once a star is picked; a negative cell means none is.
        if (item == StarGame::kMagicColor && g.pickedCell() >= 0) {
            for (int c = 0; c < 5; ++c) {
                // The star's present colour is left out. A star of colour 2 gives the choices 0,
                // 1, 3 and 4.
                if (c == g.board().at(g.pickedCell())) continue;
                Action a;
                a.label = "magic colour: colour " + std::to_string(c);
                a.kind = Action::Kind::Prop;
                a.weight = 2;
                a.run = [&bot, c] { bot.driver().tapWidget(byName(names::kColourButtons[c])); };
                a.gold = goldRule(true);
                out.push_back(a);
            }
        }
    }

    int score(Bot& bot) const override { return game(bot).total(); }
    // Empty when the label is missing, has no text or does not hold a number, so callers can tell
    // an unreadable score from a score of 0.
    std::optional<int> shownScore(Bot& bot) const override {
        qe::ui::Widget* w = qe::ui::Helper::seekWidgetByName(play(bot), names::kCurrentNum);
        auto t = w ? qe::testing::Driver::textOf(w) : std::nullopt;
        return t ? Bot::number(*t) : std::nullopt;
    }
    int best(Bot& bot) const override { return game(bot).best(); }

    // An unreadable level gives "?", which keeps the keys below usable and makes fresh() false.
    static std::string level(Bot& bot) {
        qe::ui::Widget* w = qe::ui::Helper::seekWidgetByName(play(bot), names::kLevelNum);
        return w ? qe::testing::Driver::textOf(w).value_or("?") : "?";
    }
    // The game is saved at each tap before its group goes: a relaunch brings back that board.
    std::string resumeKey(Bot& bot) const override { return "level " + level(bot) + " board " + game(bot).position(); }
    // Every cell becomes one letter, shifted by one so that -1 gives 'a', 0 gives 'b' and 4 gives
    // 'f'. The pending item and picked cell are added because the same board behaves differently
    // during a pick.
    std::string stateKey(Bot& bot) const override {
        std::string key = "total " + std::to_string(game(bot).total()) + " ";
        for (int c = 0; c < StarBoard::kCells; ++c) key += char('a' + game(bot).board().at(c) + 1);
        return key + " picking " + std::to_string(int(game(bot).pickingItem())) + " " +
               std::to_string(game(bot).pickedCell());
    }
    // A relaunch is comparable only when play is settled: no animation, pick or popup under way, a
    // position to compare and some score.
    bool resumable(Bot& bot) const override {
        const StarGame& g = game(bot);
        // A board nothing was scored on yet (the fresh game after a damaged save) may be dealt anew:
        // nothing is lost there.
        return g.state() == StarGame::kPlaying && !play(bot)->isBusy() && !g.isPicking() &&
               casualOverlays(bot.driver()).empty() && !g.position().empty() && g.total() > 0;
    }
    // A total of 0 is not enough, so the level label must read 1 as well.
    bool fresh(Bot& bot) const override { return game(bot).total() == 0 && level(bot) == "1"; }
    std::vector<std::string> saveFiles() const override { return {"standard.data"}; }

private:
    // Written only when an item button action runs, and kept after the dialog closes until another
    // item button is tapped.
    StarGame::Item lastItem_ = StarGame::kItemCount;
};

}  // namespace

std::unique_ptr<GameAdapter> makeStars() { return std::make_unique<Stars>(); }

}  // namespace bot
