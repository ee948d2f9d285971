// The hexagon puzzle for the seeded player: drags offered shapes onto cells where they fit,
// buys new shapes, adds and removes cells through the board overlay.
#include <cmath>

#include "engine/platform/SettingsStore.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Driver.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Widget.h"
#include "games/common/CFreeOver.h"
#include "games/common/CPopAlive.h"
#include "games/hall/HallTags.h"
#include "games/hexagon/CHexagon.h"
#include "games/hexagon/CHexagonLayer.h"
#include "games/hexagon/CHexagonScene.h"
#include "games/hexagon/HexagonTags.h"
#include "tests/bot/Bot.h"

namespace bot {
namespace {

// Plays the hexagon board by dragging offered shapes, using props and answering popups, and names
// the faults peculiar to this game. actions() looks first at a prop in use, then at overlays, then
// at the dead end, and only after these offers drags, which dragShape() turns into finger paths.
// Prop actions carry a check of the gold they should cost. The state methods read the HexGame
// behind layer() and use the layer unchecked, so inGame() must be true before they are called.
class Hexagon : public GameAdapter {
public:
    std::string name() const override { return "hexagon"; }

    void prepare(Bot& bot) override {
        auto& store = qe::SettingsStore::getInstance();
        // The guide flag is left as stored in about 15 runs of 100, so that open() may meet the
        // guide as well.
        if (!bot.chance(0.15)) store.setBoolForKey(CHexagonLayer::kGuideKey, false);
        store.flush();
    }

    // The child is found by tag and then cast, so a node of another type under that tag gives null
    // too.
    static CHexagonLayer* layer(Bot& bot) {
        qe::Scene* s = bot.driver().runningScene();
        return s && s->getTag() == CHexagonScene::kTag
                   ? dynamic_cast<CHexagonLayer*>(s->getChildByTag(CHexagonLayer::kTag))
                   : nullptr;
    }

    bool open(Bot& bot) override {
        auto& d = bot.driver();
        if (bot.sceneTag() == 0 && !d.tapWidget(qe::testing::NodeRef::ofTag(588))) return false;
        if (!bot.waitFor([&] { return bot.sceneTag() == hall_tags::kScene; }, 5.f)) return false;
        if (!d.tapWidget(qe::testing::NodeRef::ofTag(hall_tags::kHexagon))) return false;
        if (!bot.waitFor([&] { return layer(bot) != nullptr; }, 5.f)) return false;
        d.step(2);
        // At most 10 taps with 30 steps after each; a guide still up after that does not make
        // open() fail, and overlays() goes on listing it.
        for (int i = 0; i < 10 && d.findNode(byName(hexagon_names::kGuide)); ++i) {
            d.tap({360, 640});
            d.step(30);
        }
        return layer(bot) != nullptr;
    }

    bool inGame(Bot& bot) const override { return layer(bot) != nullptr; }

    std::string staleScreen(Bot& bot) const override {
        CHexagonLayer* l = layer(bot);
        // The base class's list is used on purpose: this class's own would count the prop overlay
        // and the guide, and either of them would then hide a leftover picture.
        if (l->gameOverRunning() || !GameAdapter::overlays(bot).empty()) return "";
        if (bot.driver().findNode(byName(hexagon_names::kGameOverPicture)))
            return "the dead end's \"No More Moves\" picture is shown over a running game (score " +
                   std::to_string(l->game().score()) + ")";
        return "";
    }

    std::vector<qe::Node*> overlays(Bot& bot) const override {
        auto out = GameAdapter::overlays(bot);
        // The prop's board overlay, the dead end's "No More Moves" wait and the guide close on back.
        for (const char* n : {hexagon_names::kClip, hexagon_names::kGameOverPicture, hexagon_names::kGuide}) {
            // A "No More Moves" picture left over a running game is no wait (staleScreen reports it).
            if (n == hexagon_names::kGameOverPicture && !layer(bot)->gameOverRunning()) continue;
            // Each node found is put at the front, so the last name checked comes first: the
            // guide, then the picture, then the prop overlay, then the base class's entries.
            if (qe::Node* node = bot.driver().findNode(byName(n))) out.insert(out.begin(), node);
        }
        return out;
    }
    std::string backLeaveFault(Bot& bot, qe::Node* overlay) const override {
        // Back on the revive popup or on the dead end's picture has a fault name of its own; other
        // overlays follow the common rule. The overlay must not be null, as its name is read
        // whenever the cast fails.
        if (dynamic_cast<CPopAlive*>(overlay) || overlay->getName() == hexagon_names::kGameOverPicture)
            return "hexagon-back-on-revive-drops-game";
        return GameAdapter::backLeaveFault(bot, overlay);
    }
    bool paidButton(Bot& bot, qe::Node* button) const override {
        return GameAdapter::paidButton(bot, button) || propConfirmButton(button);
    }

    // Drags the shape of `slot` as a finger does so that its pattern origin lands on `anchor`:
    // the finger takes the shape by its cell nearest the middle, the shape jumps above the
    // finger and follows it.
    static void dragShape(Bot& bot, int slot, int anchor) {
        CHexagonLayer* l = layer(bot);
        // The slot is looked up again when the drag runs, because the shape offered there earlier
        // may be gone; then nothing is dragged.
        CHexagonGroup* s = l ? l->offeredShape(slot) : nullptr;
        if (!s) return;
        std::array<int, hexgame::kMaxShapeCells> cells{};
        // Checks the fit once more on the present board and fills cells with the board cells the
        // shape would cover. Entry i must belong to the same part of the shape as mine[i], since
        // one index is used for both below.
        if (!l->game().board().fitsAt(hexgame::shapeDef(s->GetShapeId()), anchor, &cells)) return;
        const auto mine = s->shapeCells();
        // The part with the smallest horizontal distance from the middle is taken, and on a tie
        // the earlier one: x values of -20, 0 and 20 give index 1.
        int pick = 0;
        for (int i = 1; i < s->GetCount(); ++i)
            if (std::abs(mine[i]->getPositionX()) < std::abs(mine[pick]->getPositionX())) pick = i;
        const qe::Vec2 cell = mine[pick]->getPosition();
        // The shape rests at home drawn at kOfferScale, so the part's offset is scaled to find
        // where the finger meets it.
        const qe::Vec2 touch = s->home + cell * CHexagonGroup::kOfferScale;
        // Where the shape's origin stands once taken: centred on home.x again and 67.5 above the
        // finger, now at full size.
        const qe::Vec2 lifted{s->home.x, touch.y + 67.5f};
        // The finger travels as far as the shape must. With home (100, 200), a part at (0, 0) and
        // a target cell at (300, 700), touch is (100, 200) and lifted (100, 267.5); the way is
        // (200, 432.5) and the finger ends at (300, 632.5).
        const qe::Vec2 to = touch + (l->boardCellWorld(cells[pick]) - cell - lifted);
        bot.driver().drag(touch, to, 0.2f);
        bot.driver().step(2);
    }

    void actions(Bot& bot, std::vector<Action>& out) override {
        CHexagonLayer* l = layer(bot);
        // The amount is noted when the actions are offered, and the gold check compares against it
        // later, so it must still be right when the action runs.
        const int gold = bot.host().gold();
        auto open = overlays(bot);
        // This test has to come before the one for open overlays: the prop's board overlay is
        // itself in that list, and the cell taps would never be offered.
        if (l->propAction() != 0) {
            // The overlay takes a board cell: the price goes with the cell's change.
            const bool adding = l->propAction() == CHexagonLayer::kPropAddCell;
            // When adding, empty cells are good and occupied ones bad; when removing, it is the
            // other way round. The comparison with adding covers both cases.
            std::vector<int> good, bad;
            for (int i = 0; i < hexgame::kBoardCells; ++i)
                (l->game().board().occupied(i) != adding ? good : bad).push_back(i);
            auto add = [&](int index, bool takes) {
                Action a;
                a.label = std::string(adding ? "add" : "remove") + " a cell at " + std::to_string(index) +
                          (takes ? "" : " (refused)");
                a.kind = Action::Kind::Prop;
                a.weight = takes ? 6 : 1;
                const qe::Vec2 p = l->boardCellWorld(index);
                a.run = [&bot, p] { bot.driver().tap(p); };
                // Names the fault if the change in gold is wrong. If the price were 50, a fitting
                // cell with 80 gold must give -50, with 30 gold 0, and a refused cell 0 however
                // much gold there is.
                a.gold = [takes, gold](int delta) -> std::string {
                    if (!takes) return delta == 0 ? "" : "hexagon-prop-charged-for-nothing";
                    if (gold < CHexagonLayer::kPropPrice) return delta == 0 ? "" : "hexagon-prop-charged-without-gold";
                    return delta == -CHexagonLayer::kPropPrice ? "" : "hexagon-prop-price";
                };
                out.push_back(a);
            };
            // One cell of each sort is offered. The tests for empty lists matter because a full or
            // bare board leaves one of them without an entry to pick.
            if (!good.empty()) add(good[size_t(bot.pick(int(good.size())))], true);
            if (!bad.empty()) add(bad[size_t(bot.pick(int(bad.size())))], false);
            return;
        }
        if (!open.empty()) {
            // With a popup up only these two shared helpers may add actions; drags wait until it
            // has closed.
            reviveActions(bot, out);
            propConfirmActions(bot, CHexagonLayer::kPropPrice, out);
            return;
        }
        if (l->gameOverRunning()) return;
        for (int slot = 0; slot < 3; ++slot) {
            CHexagonGroup* s = l->offeredShape(slot);
            if (!s) continue;
            std::vector<int> fits;
            for (int a = 0; a < hexgame::kBoardCells; ++a)
                if (l->game().board().fitsAt(hexgame::shapeDef(s->GetShapeId()), a)) fits.push_back(a);
            // Up to three anchors per slot, picked with repeats, so three slots give at most nine
            // drags. A shape that fits nowhere gives none.
            for (int k = 0; k < 3 && !fits.empty(); ++k) {
                const int anchor = fits[size_t(bot.pick(int(fits.size())))];
                Action a;
                a.label = "drag shape " + std::to_string(slot) + " (type " + std::to_string(s->GetShapeId()) +
                          ") to cell " + std::to_string(anchor);
                a.weight = 8;
                // Slot and anchor are captured instead of the shape's pointer, which may no longer
                // be valid when the action runs.
                a.run = [&bot, slot, anchor] { dragShape(bot, slot, anchor); };
                out.push_back(a);
            }
        }
        propButtonActions(bot, hexagon_tags::kPropRefresh, hexagon_tags::kPropAddCell, hexagon_tags::kPropDelCell, out);
    }

    // Looks for the text inside the given panel only, as the name could occur in other panels. A
    // missing panel, text or string gives no value.
    static std::optional<int> panelNumber(Bot& bot, int panel) {
        qe::ui::Widget* p = qe::ui::Helper::seekWidgetByTag(layer(bot), panel);
        qe::ui::Widget* t = p ? qe::ui::Helper::seekWidgetByName(p, hexagon_tags::kScoreText) : nullptr;
        auto text = t ? qe::testing::Driver::textOf(t) : std::nullopt;
        return text ? Bot::number(*text) : std::nullopt;
    }
    int score(Bot& bot) const override { return layer(bot)->game().score(); }
    std::optional<int> shownScore(Bot& bot) const override { return panelNumber(bot, hexagon_tags::kScorePanel); }
    int best(Bot& bot) const override { return layer(bot)->game().bestScore(); }

    std::string resumeKey(Bot& bot) const override {
        const hexgame::HexGame& g = layer(bot)->game();
        std::string key = "score " + std::to_string(g.score()) + " board ";
        // One character per board cell, '0' plus its colour, at a fixed place in the key;
        // relaunchFault() relies on this to count changed cells.
        for (int i = 0; i < hexgame::kBoardCells; ++i) key += char('0' + g.board().colourAt(i));
        key += " offer";
        for (int i = 0; i < g.offeredCount(); ++i) key += " " + std::to_string(g.offered(i).type);
        return key;
    }
    std::string relaunchFault(const std::string& before, const std::string& after) const override {
        // One board cell back, the score the same: the last prop's cell change was not saved.
        if (before.size() == after.size()) {
            int differ = 0;
            // Compares the keys place by place: a board part of "0120" before and "0100" after
            // differs in one place and gets the prop's fault name. Keys of unequal length, or with
            // no or several differences, go to the base class.
            for (size_t i = 0; i < before.size(); ++i) differ += before[i] != after[i];
            if (differ == 1) return "hexagon-prop-cell-not-saved";
        }
        return GameAdapter::relaunchFault(before, after);
    }
    bool resumable(Bot& bot) const override {
        CHexagonLayer* l = layer(bot);
        // The first offer of a new game is saved with the first placement; before it nothing is lost.
        return !l->gameOverRunning() && l->propAction() == 0 && overlays(bot).empty() && !l->game().board().isEmpty();
    }
    // Needs an empty board as well as no points; resumable() refuses an empty board, so a fresh
    // game is never resumable.
    bool fresh(Bot& bot) const override {
        const hexgame::HexGame& g = layer(bot)->game();
        return g.score() == 0 && g.board().isEmpty();
    }
    std::vector<std::string> saveFiles() const override { return {CHexagonLayer::kSaveFile}; }
};

}  // namespace

std::unique_ptr<GameAdapter> makeHexagon() { return std::make_unique<Hexagon>(); }

}  // namespace bot
