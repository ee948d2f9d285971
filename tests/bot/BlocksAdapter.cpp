// Block placing for the seeded player: drags the offered shapes onto cells where they fit (and
// now and then where they do not), buys new shapes, adds and removes cells.
#include <algorithm>
#include <cmath>

#include "engine/platform/Director.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Driver.h"
#include "engine/ui/Helper.h"
#include "games/blocks/FreeScene.h"
#include "games/blocks/FreeSceneTags.h"
#include "games/hall/HallTags.h"
#include "tests/bot/Bot.h"

namespace bot {
namespace {

namespace tags = free_scene_tags;

// Holds no data of its own: each call finds the running scene again through free(), so nothing
// points to a scene that has been replaced. The query methods use that result without a null
// check, and so they may be called only after inGame() has returned true with no frame run in
// between.
class Blocks : public GameAdapter {
public:
    std::string name() const override { return "blocks"; }

    // Bot calls this once, after the first launch and before open(), so that the flag is stored
    // before the game is entered. Later launches keep whatever the game has made of it.
    void prepare(Bot& bot) override {
        // The guided first game now and then; usually the guide was seen before.
        auto& store = qe::SettingsStore::getInstance();
        store.setBoolForKey("stf_isGuide", bot.chance(0.15));
        store.flush();
    }

    // The scene and its child layer carry the same tag, so the scene is checked first and the
    // child then cast. The result is null in the hall, in the menu or during a scene change, which
    // makes it the test for being in the game.
    static FreeScene* free(Bot& bot) {
        qe::Scene* s = bot.driver().runningScene();
        return s && s->getTag() == tags::kLayerTag ? dynamic_cast<FreeScene*>(s->getChildByTag(tags::kLayerTag))
                                                   : nullptr;
    }

    // Goes from the scene with tag 0 to the hall and on to the game. The first tap is skipped when
    // another scene is running, so Bot::reopen can call this from the hall as well. A failed tap
    // or wait ends the attempt with false.
    bool open(Bot& bot) override {
        auto& d = bot.driver();
        if (bot.sceneTag() == 0 && !d.tapWidget(qe::testing::NodeRef::ofTag(588))) return false;
        if (!bot.waitFor([&] { return bot.sceneTag() == hall_tags::kScene; }, 5.f)) return false;
        if (!d.tapWidget(qe::testing::NodeRef::ofTag(hall_tags::kBlockPlacing))) return false;
        if (!bot.waitFor([&] { return free(bot) != nullptr; }, 5.f)) return false;
        d.advance(1.1f);  // the fade from the hall takes no touches
        return bot.waitFor([&] { return free(bot) && !free(bot)->isBusy(); }, 3.f);
    }

    bool inGame(Bot& bot) const override { return free(bot) != nullptr; }
    // An empty string means nothing is wrong. A finished game, an offer that fits nowhere and an
    // open popup are left out first, as the mark proves nothing there. The base class's overlays()
    // is asked because the override below counts the mark itself, which would hide the very case
    // looked for.
    std::string staleScreen(Bot& bot) const override {
        FreeScene* f = free(bot);
        if (f->isOver() || !f->game().anyFits() || !GameAdapter::overlays(bot).empty()) return "";
        if (qe::Node* mark = f->getChildByName(tags::kEndMarkName); mark && shown(mark))
            return "the dead end's mark is shown over a game that goes on (score " + std::to_string(f->game().score) +
                   ")";
        return "";
    }
    bool guided(Bot& bot) const override { return free(bot)->guideStep() >= 0; }
    bool busy(Bot& bot) const override { return free(bot)->isBusy(); }

    // Bot takes the last entry as the top-most popup. The mask and the mark are therefore put at
    // the front of the list, so that a real popup stays last.
    std::vector<qe::Node*> overlays(Bot& bot) const override {
        auto out = GameAdapter::overlays(bot);
        // The prop's mask, and the dead end's mark during its wait, are closed by back as popups are.
        for (const char* name : {tags::kPropMaskName, tags::kEndMarkName})
            if (qe::Node* n = free(bot)->getChildByName(name); n && shown(n)) out.insert(out.begin(), n);
        return out;
    }

    // Bot takes these buttons out of its generic taps, which have no check for a price. The
    // confirm button is pressed through propConfirmActions instead.
    bool paidButton(Bot& bot, qe::Node* button) const override {
        return GameAdapter::paidButton(bot, button) || propConfirmButton(button);
    }

    // The middle of a cell in world coordinates: the inset counts once, then whole pitches, then
    // half a pitch. Row 2 lies 2.5 pitches above the inset, as rows grow with y.
    qe::Vec2 cellPoint(FreeScene* f, int row, int column) const {
        return f->boardOrigin() +
               qe::Vec2{float(FreeBoard::kInset + FreeBoard::kPitch * column + FreeBoard::kPitch / 2),
                        float(FreeBoard::kInset + FreeBoard::kPitch * row + FreeBoard::kPitch / 2)};
    }

    // Drags the shape of `slot` so that it lands with its origin on `origin`, as a finger does:
    // the shape is taken near its slot's middle and lifted above the finger.
    static void dragTo(Bot& bot, int slot, BoardCell origin) {
        // This runs from a stored action, so the scene and the offer are looked up afresh, and a
        // slot that is empty by now is left alone.
        FreeScene* f = free(bot);
        if (!f || !f->game().offered(slot)) return;
        const Shapes* s = f->game().offered(slot);
        const qe::Vec2 home = f->slotHome(slot);
        const float vw = qe::Director::getInstance()->getVisibleSize().width;
        // The slots share a strip 720 wide in the middle of the screen, 240 for each. With a
        // visible width of 720, slot 2 starts at 240 and the press is held between 241 and 479,
        // inside its own slot.
        const float left = vw / 2 - 360 + 240.f * float(slot - 1);
        const qe::Vec2 press{std::clamp(home.x + 10, left + 1, left + 239), home.y + 5};
        // How far the finger is from the shape's home sideways. The target is moved by the same
        // amount, or the shape would land beside the cell.
        const float offset = press.x - home.x;
        const float h = float(s->height(FreeBoard::kPitch));
        // Tall shapes are lifted by a share of their own height, others by a fixed amount. A
        // height of 210 gives 58 (58.8 cut), a height of 100 gives 70 (70.56 cut).
        const float lift = h > 126 ? std::trunc(h * 0.56f * 0.5f) : std::trunc(126 * 0.56f);
        const qe::Vec2 panel = f->boardOrigin() + qe::Vec2{float(FreeBoard::kInset + FreeBoard::kPitch * origin.column),
                                                           float(FreeBoard::kInset + FreeBoard::kPitch * origin.row)};
        const qe::Vec2 to{panel.x + offset, panel.y - lift};
        auto& d = bot.driver();
        d.press(press);
        d.step();
        // Six equal moves with a frame after each let the scene follow the drag, and the last one
        // ends at the release point.
        for (int i = 1; i <= 6; ++i) {
            d.move(press + (to - press) * (float(i) / 6));
            d.step();
        }
        d.release(to);
        d.step();
    }

    // The three situations exclude each other and are tested in this order: something open over
    // the board, the guided game, free play. The first two return early, so no ordinary move is
    // offered while it could not be made.
    void actions(Bot& bot, std::vector<Action>& out) override {
        FreeScene* f = free(bot);
        const auto open = overlays(bot);
        const int gold = bot.host().gold();
        if (!open.empty()) {
            reviveActions(bot, out);
            propConfirmActions(bot, FreeScene::kPropPrice, out);
            if (f->propMode() != 0) addPropTaps(bot, f, gold, out);
            return;
        }
        if (f->guideStep() >= 0) {
            // The guided first game takes only the move its hand shows.
            const int step = f->guideStep();
            const BoardCell at = freeGuideTarget(step);
            Action a;
            a.label = "guide: drag shape " + std::to_string(step + 1) + " to row " + std::to_string(at.row) +
                      " column " + std::to_string(at.column);
            // The lambda runs after this method has returned, so the step and the cell are copied.
            // The guide counts from 0 and the slots from 1: step 0 drags shape 1.
            a.run = [&bot, step, at] { dragTo(bot, step + 1, at); };
            out.push_back(a);
            return;
        }
        // Moves: a few cells where each offered shape fits, and now and then one where it does not.
        for (int slot = 1; slot <= FreeGame::kSlots; ++slot) {
            const Shapes* s = f->game().offered(slot);
            if (!s) continue;
            // Every cell is tried as the shape's origin with the game's own rule, so the two lists
            // together cover the whole board.
            std::vector<BoardCell> fits, misses;
            for (int r = 0; r < FreeBoard::kRows; ++r)
                for (int c = 0; c < FreeBoard::kColumns; ++c)
                    (f->game().board.moveIsSuccess(*s, r, c) ? fits : misses).push_back({r, c});
            // Cells are drawn with repetition, so the same one may be listed twice. With three
            // entries of weight 8, a shape that fits somewhere adds 24 to the draw.
            for (int k = 0; k < 3 && !fits.empty(); ++k) {
                const BoardCell at = fits[size_t(bot.pick(int(fits.size())))];
                Action a;
                a.label = "drag shape " + std::to_string(slot) + " (id " + std::to_string(s->shapeId) + ") to row " +
                          std::to_string(at.row) + " column " + std::to_string(at.column);
                a.weight = 8;
                a.run = [&bot, slot, at] { dragTo(bot, slot, at); };
                out.push_back(a);
            }
            if (!misses.empty()) {
                const BoardCell at = misses[size_t(bot.pick(int(misses.size())))];
                Action a;
                a.label = "drag shape " + std::to_string(slot) + " where it does not fit (row " +
                          std::to_string(at.row) + " column " + std::to_string(at.column) + ")";
                a.run = [&bot, slot, at] { dragTo(bot, slot, at); };
                out.push_back(a);
            }
        }
        propButtonActions(bot, tags::kRefreshButton, tags::kAddCellButton, tags::kDelCellButton, out);
    }

    // With the add or remove mask open: a cell the prop takes (its price goes with the effect), or
    // one it refuses (nothing happens).
    void addPropTaps(Bot& bot, FreeScene* f, int gold, std::vector<Action>& out) {
        // Mode 1 adds cells, and another non-zero mode is taken as removing. The comparison below
        // then serves both: adding wants an empty cell, removing a filled one.
        const bool adding = f->propMode() == 1;
        std::vector<BoardCell> good, bad;
        for (int r = 0; r < FreeBoard::kRows; ++r)
            for (int c = 0; c < FreeBoard::kColumns; ++c)
                (f->game().board.empty(r, c) == adding ? good : bad).push_back({r, c});
        auto add = [&](const BoardCell& at, bool takes) {
            Action a;
            a.label = std::string(adding ? "add" : "remove") + " a cell at row " + std::to_string(at.row) + " column " +
                      std::to_string(at.column) + (takes ? "" : " (refused)");
            a.kind = Action::Kind::Prop;
            a.weight = takes ? 6 : 1;
            const qe::Vec2 p = cellPoint(f, at.row, at.column);
            a.run = [&bot, p] { bot.driver().tap(p); };
            // Returns the name of the fault, or an empty string if the change is right. The gold
            // is the amount held when the action was listed: a refused cell or too little gold
            // must cost nothing, otherwise exactly the price must go.
            a.gold = [takes, gold](int delta) -> std::string {
                if (!takes) return delta == 0 ? "" : "blocks-prop-charged-for-nothing";
                if (gold < FreeScene::kPropPrice) return delta == 0 ? "" : "blocks-prop-charged-without-gold";
                return delta == -FreeScene::kPropPrice ? "" : "blocks-prop-price";
            };
            out.push_back(a);
        };
        // pick() answers 0 for an empty list too, so the list has to be tested before it is
        // indexed.
        if (!good.empty()) add(good[size_t(bot.pick(int(good.size())))], true);
        if (!bad.empty()) add(bad[size_t(bot.pick(int(bad.size())))], false);
    }

    int score(Bot& bot) const override { return free(bot)->game().score; }
    // No label, or a label without digits, gives no value, and Bot::checkScore then has nothing to
    // compare.
    std::optional<int> shownScore(Bot& bot) const override {
        qe::ui::Widget* w = qe::ui::Helper::seekWidgetByTag(free(bot), tags::kScoreLabel);
        auto t = w ? qe::testing::Driver::textOf(w) : std::nullopt;
        return t ? Bot::number(*t) : std::nullopt;
    }
    int best(Bot& bot) const override { return free(bot)->game().bestScore; }

    // Bot compares this text before and after a relaunch, so it holds what must come back: the
    // score, the cells in order and the offered shapes.
    std::string resumeKey(Bot& bot) const override {
        const FreeGame& g = free(bot)->game();
        std::string key = "score " + std::to_string(g.score) + " board ";
        for (int8_t c : g.board.cells) key += char('0' + c);
        key += " offer";
        for (int slot = 1; slot <= FreeGame::kSlots; ++slot) key += " " + std::to_string(g.offeredId(slot));
        return key;
    }
    // Only a game at rest is expected to come back unchanged. An open prop mask is caught by
    // propMode() and the dead end by anyFits(), so the plain popup list is enough here.
    bool resumable(Bot& bot) const override {
        FreeScene* f = free(bot);
        return !f->isBusy() && !f->isOver() && f->propMode() == 0 && f->guideStep() < 0 && f->game().anyFits() &&
               casualOverlays(bot.driver()).empty();
    }
    bool fresh(Bot& bot) const override {
        const FreeGame& g = free(bot)->game();
        // A damaged save of a guided first game starts the guide again, on its own board.
        return g.score == 0 && (!g.board.anyFilled() || free(bot)->guideStep() >= 0);
    }
    // Bot may damage the files named here, and it plants its own text in the save files of the
    // other games.
    std::vector<std::string> saveFiles() const override { return {"data.json"}; }
};

}  // namespace

std::unique_ptr<GameAdapter> makeBlocks() { return std::make_unique<Blocks>(); }

}  // namespace bot
