// The continue-or-new preview over a saved xiangqi game, as a returning player meets it: what it
// reads out (clock, side to move, counters, level or none) and which way round the board lies
// must be what the game shows once continued, for red or black human, two players, several
// levels and saved times. Runs on the fixed frame step with the computer's search held.
#include <gtest/gtest.h>

#include "challenge/TempPlayUILayer.h"
#include "chess_ui/LevelPictures.h"
#include "chess_ui/logic/PropAllowance.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "tests/chess_ui/ChessGameFixture.h"

namespace chessgame {
namespace {

namespace tags = playui_tags;

// Everything the play layout reads out, as a player sees it.
struct Readouts {
    std::string minutes, seconds, turnIcon, levelLabel, hintsLeft, undosLeft;
    bool levelShown = false, countersShown = false, hintGreyed = false, undoGreyed = false, soundPanelShown = false;
    float boardTurn = 0.f;

    static Readouts of(qe::ui::Widget* root, qe::Node* pieceLayer) {
        auto find = [root](int tag) { return qe::ui::Helper::seekWidgetByTag(root, tag); };
        auto text = [&](int tag) {
            auto* t = dynamic_cast<qe::ui::Text*>(find(tag));
            return t ? t->getString() : std::string("?");
        };
        auto shown = [&](int tag) { return find(tag) && find(tag)->isVisible(); };
        auto greyed = [&](int tag) { return find(tag) && find(tag)->getColor() != qe::Color3B(255, 255, 255); };
        Readouts r;
        r.minutes = text(tags::kMinutesLabel);
        r.seconds = text(tags::kSecondsLabel);
        if (auto* icon = dynamic_cast<qe::ui::ImageView*>(find(tags::kTurnIcon))) r.turnIcon = icon->getTextureFile();
        if (auto* level = dynamic_cast<qe::ui::Button*>(find(tags::kLevelButton)))
            r.levelLabel = level->getNormalFile();
        r.levelShown = shown(tags::kLevelPanel);
        r.countersShown = shown(tags::kHintCounter) && shown(tags::kUndoCounter);
        r.hintsLeft = text(tags::kHintCount);
        r.undosLeft = text(tags::kUndoCount);
        r.hintGreyed = greyed(tags::kHintButton);
        r.undoGreyed = greyed(tags::kUndoButton);
        r.soundPanelShown = shown(tags::kSoundPanel);
        r.boardTurn = pieceLayer ? pieceLayer->getRotation() : -1.f;
        return r;
    }
};

void expectSame(const Readouts& preview, const Readouts& game) {
    EXPECT_EQ(preview.minutes, game.minutes);
    EXPECT_EQ(preview.seconds, game.seconds);
    EXPECT_EQ(preview.turnIcon, game.turnIcon);
    EXPECT_EQ(preview.levelShown, game.levelShown);
    if (game.levelShown) {
        EXPECT_EQ(preview.levelLabel, game.levelLabel);
    }
    EXPECT_EQ(preview.countersShown, game.countersShown);
    EXPECT_EQ(preview.hintsLeft, game.hintsLeft);
    EXPECT_EQ(preview.undosLeft, game.undosLeft);
    EXPECT_EQ(preview.hintGreyed, game.hintGreyed);
    EXPECT_EQ(preview.undoGreyed, game.undoGreyed);
    EXPECT_EQ(preview.boardTurn, game.boardTurn);
}

class Preview : public FixedStepGame {
protected:
    TempPlayUILayer* preview() const {
        qe::Scene* s = driver.runningScene();
        qe::Node* menu = s ? s->getChildByTag(startui_tags::kStartLayer) : nullptr;
        if (!menu) return nullptr;
        for (qe::Node* child : menu->getChildren())
            if (auto* p = dynamic_cast<TempPlayUILayer*>(child)) return p;
        return nullptr;
    }
};

// After 1. h2e2 h9g7: red to move.
constexpr const char* kRedToMove = "r1bakabnr/9/1c4nc1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR w";
// After 1. h2e2: black to move.
constexpr const char* kBlackToMove = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR b";

TEST_F(Preview, ShowsTheSavedGameAsItWillContinue) {
    struct Case {
        const char* what;
        int mode;  // 0 against the computer, 1 two players
        int level;
        bool humanBlack;
        const char* fen;
        float seconds;
        bool noLimit;
        const char* minutes;
        const char* secs;
        const char* turnIcon;
        bool computerToMove;
    };
    const Case cases[] = {
        {"red human, level 1, red to move", 0, 1, false, kRedToMove, 754.2f, false, "12", "34", "playui/reds.png",
         false},
        {"black human, level 5, black to move", 0, 5, true, kBlackToMove, 65.1f, false, "01", "05", "playui/blackj.png",
         false},
        {"black human, level 7, the computer's red to move", 0, 7, true, kRedToMove, 5.5f, false, "00", "05",
         "playui/reds.png", true},
        {"red human, the computer's black to move, limits lifted", 0, 3, false, kBlackToMove, 3599.3f, true, "59", "59",
         "playui/blackj.png", true},
        {"two players, black to move", 1, 6, false, kBlackToMove, 6000.f, false, "100", "00", "playui/blackj.png",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        persistence::ChessSaveRecord rec;
        std::string error;
        const bool two = c.mode == 1;
        ASSERT_TRUE(savedRecordOf(c.fen, 3, rec, &error, two)) << error;
        rec.playInfo.time = c.seconds;
        rec.playInfo.startGame = true;
        if (c.humanBlack) {
            rec.redRole.roleKind = 0;
            rec.blackRole.roleKind = 1;
            rec.playInfo.roateChess = true;
        }
        rec.moves.push_back({rules::moveOf(square("h2"), square("e2")), 0, 0});
        qe::Clock::install(fakeClock);  // today is the game's today
        auto& store = qe::SettingsStore::getInstance();
        store.setIntegerForKey("playMode", c.level);
        store.setBoolForKey(SaveFileManager::kOperatedKeys[c.mode], true);
        // One hint used today: the counters read 1 and 2 unless the limits were lifted.
        store.setIntegerForKey(PropAllowance::kDayKey, 0);
        PropAllowance today;
        today.loadToday(store);
        store.setIntegerForKey(PropAllowance::kHintedLimitKey, 1);
        store.setBoolForKey(PropAllowance::kNoLimitKey, c.noLimit);
        store.flush();
        ASSERT_TRUE(writeSavedRecord(rec, &error, two)) << error;

        launchOnFixedStep();
        gateOpen = false;  // the computer's search waits: the game must still read as saved
        tapTag(two ? startui_tags::kTwoPlayers : startui_tags::kComputerGame);
        ASSERT_TRUE(waitFrames([&] { return preview() != nullptr; }, 60)) << "no preview";
        TempPlayUILayer* p = preview();
        Readouts seen = Readouts::of(p->getArt(), p->getPieceLayer());
        EXPECT_EQ(seen.minutes, c.minutes);
        EXPECT_EQ(seen.seconds, c.secs);
        EXPECT_EQ(seen.turnIcon, c.turnIcon);
        EXPECT_EQ(seen.levelShown, !two);
        if (!two) {
            EXPECT_EQ(seen.levelLabel, levelPicture("playui/levellabel", c.level));
        }
        EXPECT_EQ(seen.countersShown, !c.noLimit);
        EXPECT_EQ(seen.hintsLeft, "1");
        EXPECT_EQ(seen.undosLeft, "2");
        EXPECT_EQ(seen.hintGreyed, c.computerToMove);
        EXPECT_EQ(seen.boardTurn, c.humanBlack ? 180.f : 0.f);
        EXPECT_FALSE(seen.soundPanelShown);
        int pieces = 0;
        for (qe::Node* child : p->getPieceLayer()->getChildren()) {
            int pc = PieceSprites::codeOf(child);
            if (pc == 0) continue;
            ++pieces;
            EXPECT_EQ(pc, rec.board[size_t(child->getTag())]) << "square " << child->getTag();
            EXPECT_EQ(child->getRotation(), seen.boardTurn) << "pieces stand upright";
        }
        EXPECT_EQ(pieces, 32);

        tapTag(newgame_tags::kContinue);
        ASSERT_TRUE(waitFrames([&] { return play() != nullptr; }, 60)) << "the game did not open";
        frame();
        expectSame(seen, Readouts::of(play()->getPlayBkWidget(), play()->getPieceLayer()));
        EXPECT_EQ(play()->getSideToMove(), rec.side);

        gateOpen = true;
        driver.shutdown();
        app.reset();
        resetProcessState();
    }
}

// A player who taps at the preview's board and buttons, sends the game to the background and
// comes back still has the question; New Game then opens a fresh game, not the saved one.
TEST_F(Preview, TouchesAndTheBackgroundLeaveTheQuestionAndNewGameStartsFresh) {
    persistence::ChessSaveRecord rec;
    std::string error;
    ASSERT_TRUE(savedRecordOf(kBlackToMove, 3, rec, &error)) << error;
    rec.playInfo.time = 125.f;
    rec.moves.push_back({rules::moveOf(square("h2"), square("e2")), 0, 0});
    qe::SettingsStore::getInstance().setBoolForKey(SaveFileManager::kOperatedKeys[0], true);
    qe::SettingsStore::getInstance().flush();
    ASSERT_TRUE(writeSavedRecord(rec, &error)) << error;
    launchOnFixedStep();
    tapTag(startui_tags::kComputerGame);
    ASSERT_TRUE(waitFrames([&] { return preview() != nullptr; }, 60));
    TempPlayUILayer* p = preview();
    for (qe::Vec2 at : {qe::Vec2{360.f, 66.f}, qe::Vec2{600.f, 337.f}, qe::Vec2{628.f, 1232.f}, qe::Vec2{92.f, 1232.f}})
        tapAt(at);  // hint, the board, sound, back: all under the question
    driver.enterBackground();
    frame();
    driver.enterForeground();
    for (int i = 0; i < 10; ++i) frame();
    ASSERT_EQ(preview(), p) << "the preview went away";
    EXPECT_EQ(sceneTag(), startui_tags::kStartScene);
    EXPECT_FALSE(Readouts::of(p->getArt(), p->getPieceLayer()).soundPanelShown);
    EXPECT_EQ(Readouts::of(p->getArt(), p->getPieceLayer()).minutes, "02");

    tapTag(newgame_tags::kNewGame);
    ASSERT_TRUE(waitFrames([&] { return play() != nullptr; }, 60));
    frame();
    EXPECT_TRUE(play()->getUndoStack().empty()) << "a new game";
    const Readouts fresh = Readouts::of(play()->getPlayBkWidget(), play()->getPieceLayer());
    EXPECT_EQ(fresh.minutes, "00");
    EXPECT_EQ(fresh.seconds, "00");
    EXPECT_EQ(fresh.turnIcon, "playui/reds.png");
}

}  // namespace
}  // namespace chessgame
