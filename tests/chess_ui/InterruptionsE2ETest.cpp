// A game interrupted the way players interrupt it, at every moment a move is in flight: each
// in-flight state (a slide, a search, an undo) crossed with each interruption (menu, setup, new
// game, side swap, background, quit and relaunch). After each the game must still be a game:
// the board is the replay of its moves, the sides alternate, the clock runs only for the side
// that thinks, at most one search ever runs, the player can move and the computer answers, and
// New Game works. Runs on the fixed frame step; a held worker stands for a search in flight.
#include "app/StartUITags.h"
#include "challenge/MenuTags.h"
#include "challenge/NewGameTags.h"
#include "challenge/SetUpTags.h"
#include "engine/scene/Sprite.h"
#include "tests/chess_ui/ChessGameFixture.h"

namespace {

using namespace chessgame;
namespace play_tags = playui_tags;

enum class InFlight { HumanSlide, ComputerSearch, ComputerSlide, HintSearch, HintSlide, UndoOnePly, UndoTwoPlies };
enum class Interruption { Menu, SetUp, SetUpLevel, NewGame, SwapSides, Background, Relaunch };

const char* name(InFlight s) {
    switch (s) {
        case InFlight::HumanSlide: return "HumanSlide";
        case InFlight::ComputerSearch: return "ComputerSearch";
        case InFlight::ComputerSlide: return "ComputerSlide";
        case InFlight::HintSearch: return "HintSearch";
        case InFlight::HintSlide: return "HintSlide";
        case InFlight::UndoOnePly: return "UndoOnePly";
        case InFlight::UndoTwoPlies: return "UndoTwoPlies";
    }
    return "?";
}

const char* name(Interruption i) {
    switch (i) {
        case Interruption::Menu: return "Menu";
        case Interruption::SetUp: return "SetUp";
        case Interruption::SetUpLevel: return "SetUpLevel";
        case Interruption::NewGame: return "NewGame";
        case Interruption::SwapSides: return "SwapSides";
        case Interruption::Background: return "Background";
        case Interruption::Relaunch: return "Relaunch";
    }
    return "?";
}

using Case = std::tuple<InFlight, Interruption>;

class Interrupted : public FixedStepGame, public ::testing::WithParamInterface<Case> {
protected:
    static constexpr int kSlideFrames = 10;  // a third into a 0.5 s slide
    static constexpr int kBudgetFrames = 900;

    void openBoard() {
        tapTag(startui_tags::kComputerGame);
        ASSERT_TRUE(waitFrames([&] { return play() != nullptr; }, 180)) << "the board did not open";
        waitFrames([] { return false; }, 5);
    }

    bool humanToMove() {
        PlayUIWs* p = play();
        return p && p->isSettled() && p->curRole()->isHuman() && !p->curRole()->getHinted();
    }

    // The human's central cannon, then (with the gate open) the computer's answer.
    void openingAndAnswer() {
        humanMove("h2e2");
        ASSERT_TRUE(waitFrames([&] { return play()->getUndoStack().size() == 2 && humanToMove(); }, kBudgetFrames));
    }

    void reach(InFlight state) {
        PlayUIWs* p = play();
        switch (state) {
            case InFlight::HumanSlide:
                humanMove("h2e2");
                waitFrames([] { return false; }, kSlideFrames);
                ASSERT_NE(play()->getSlidingMove(), nullptr);
                break;
            case InFlight::ComputerSearch:
                gateOpen = false;
                humanMove("h2e2");
                ASSERT_TRUE(waitFrames([&] { return play()->isComputerThinking(); }, 120));
                break;
            case InFlight::ComputerSlide:
                humanMove("h2e2");
                ASSERT_TRUE(waitFrames([&] { return play()->getSlidingMove() && play()->getSlidingMove()->side == 1; },
                                       kBudgetFrames));
                waitFrames([] { return false; }, kSlideFrames);
                break;
            case InFlight::HintSearch:
                gateOpen = false;
                tapTag(play_tags::kHintButton);
                ASSERT_TRUE(waitFrames([&] { return play()->isComputerThinking(); }, 60));
                ASSERT_TRUE(play()->curRole()->getHinted());
                break;
            case InFlight::HintSlide:
                tapTag(play_tags::kHintButton);
                ASSERT_TRUE(waitFrames([&] { return play()->getSlidingMove() != nullptr; }, kBudgetFrames));
                waitFrames([] { return false; }, kSlideFrames);
                break;
            case InFlight::UndoOnePly:
                gateOpen = false;
                humanMove("h2e2");
                ASSERT_TRUE(waitFrames([&] { return play()->isComputerThinking(); }, 120));
                tapTag(play_tags::kUndoButton);
                waitFrames([] { return false; }, kSlideFrames);
                ASSERT_TRUE(play()->getUndoStack().empty()) << "the undo is under way";
                break;
            case InFlight::UndoTwoPlies:
                openingAndAnswer();
                tapTag(play_tags::kUndoButton);
                waitFrames([] { return false; }, kSlideFrames);
                ASSERT_TRUE(play()->getUndoStack().empty()) << "the undo is under way";
                break;
        }
        (void)p;
    }

    void interrupt(Interruption how) {
        switch (how) {
            case Interruption::Menu:
                tapTag(play_tags::kMenuButton);
                waitFrames([] { return false; }, 5);
                tapTag(menu_tags::kClose);
                break;
            case Interruption::SetUp:
                tapTag(play_tags::kLevelButton);
                waitFrames([] { return false; }, 5);
                tapTag(setup_tags::kHideLevels);
                break;
            case Interruption::SetUpLevel:
                tapTag(play_tags::kLevelButton);
                waitFrames([] { return false; }, 5);
                tapTag(setup_tags::kLevelButtons[2]);
                break;
            case Interruption::NewGame:
                tapTag(play_tags::kMenuButton);
                waitFrames([] { return false; }, 5);
                tapTag(menu_tags::kNewGame);
                break;
            case Interruption::SwapSides:
                tapTag(play_tags::kMenuButton);
                waitFrames([] { return false; }, 5);
                tapTag(menu_tags::kSwapSides);
                tapTag(menu_tags::kClose);
                break;
            case Interruption::Background:
                driver.enterBackground();
                frame();
                driver.enterForeground();
                break;
            case Interruption::Relaunch:
                // The process is killed mid-move: what was saved is all that is left.
                driver.enterBackground();
                gateOpen = true;
                stopApp();
                launchOnFixedStep();
                tapTag(startui_tags::kComputerGame);
                waitFrames(
                    [&] { return play() != nullptr || driver.findTouchableWidget(tagRef(newgame_tags::kContinue)); },
                    180);
                if (driver.findTouchableWidget(tagRef(newgame_tags::kContinue))) tapTag(newgame_tags::kContinue);
                ASSERT_TRUE(waitFrames([&] { return play() != nullptr; }, 180)) << "the game did not reopen";
                break;
        }
        gateOpen = true;
        waitFrames([] { return false; }, 5);
    }

    // The position the recorded moves lead to from the opening position.
    PositionStructMD replay(const std::deque<_move_pccapture>& moves) {
        PositionStructMD pos;
        pos.Startup(nullptr);
        for (const _move_pccapture& m : moves) EXPECT_TRUE(pos.MakeMove(m.mv)) << "recorded move " << m.mv;
        return pos;
    }

    void expectAGame(const char* when) {
        SCOPED_TRACE(when);
        PlayUIWs* p = play();
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(waitFrames([&] { return humanToMove(); }, kBudgetFrames))
            << "the player never gets the move back (computer thinking " << p->isComputerThinking() << ")";
        p = play();
        const auto& moves = p->getUndoStack();
        PositionStructMD expected = replay(moves);
        const PositionStructMD* pos = p->getPosStruct();
        for (int sq = 0; sq < 256; ++sq) ASSERT_EQ(pos->ucpcSquares[sq], expected.ucpcSquares[sq]) << "square " << sq;
        EXPECT_EQ(pos->side, expected.side) << "the side to move is the replay's";
        EXPECT_EQ(p->getSideToMove(), pos->side) << "the turn icon shows the side to move";
        for (size_t i = 0; i < moves.size(); ++i) EXPECT_EQ(moves[i].side, int(i % 2)) << "move " << i;
        expectSpritesMatchTheBoard(p);
        auto* clockSprite = dynamic_cast<qe::Sprite*>(p->getChildByName("clock"));
        ASSERT_NE(clockSprite, nullptr);
        EXPECT_FALSE(clockSprite->isVisible()) << "the thinking clock shows on the human's turn";
        EXPECT_FALSE(p->getRedChessRole()->getClock() || p->getBlkChessRole()->getClock());
        EXPECT_LE(ChessRole::mostSearchesAtOnce(), 1) << "two searches ran at once";
    }

    // The human plays a legal move by touch and the computer answers within its budget.
    void expectPlayable() {
        PlayUIWs* p = play();
        size_t before = p->getUndoStack().size();
        PositionStructMD pos = replay(p->getUndoStack());
        int mvs[128];
        int n = pos.GenerateMoves(mvs, 0);
        int mv = 0;
        for (int i = 0; i < n && !mv; ++i) {
            if (pos.MakeMove(mvs[i])) {
                pos.UndoMakeMove();
                mv = mvs[i];
            }
        }
        ASSERT_NE(mv, 0) << "no legal move";
        tapAt(pointOf(rules::moveSrc(mv)));
        tapAt(pointOf(rules::moveDst(mv)));
        ASSERT_TRUE(waitFrames([&] { return play()->getUndoStack().size() > before; }, 120))
            << "the touch moved nothing";
        ASSERT_TRUE(
            waitFrames([&] { return play()->getUndoStack().size() >= before + 2 && humanToMove(); }, kBudgetFrames))
            << "the computer did not answer";
    }

    void expectNewGameWorks() {
        PlayUIWs* old = play();
        tapTag(play_tags::kNewGameButton);
        ASSERT_TRUE(waitFrames([&] { return play() != nullptr && play() != old; }, 60)) << "New Game was refused";
        EXPECT_TRUE(play()->getUndoStack().empty());
        PositionStructMD start;
        start.Startup(nullptr);
        for (int sq = 0; sq < 256; ++sq) ASSERT_EQ(play()->getPosStruct()->ucpcSquares[sq], start.ucpcSquares[sq]);
    }
};

TEST_P(Interrupted, StaysAPlayableGame) {
    auto [state, how] = GetParam();
    qe::SettingsStore::getInstance().setIntegerForKey("playMode", 1);
    qe::SettingsStore::getInstance().flush();
    launchOnFixedStep();
    openBoard();
    reach(state);
    if (HasFatalFailure()) return;
    interrupt(how);
    if (HasFatalFailure()) return;
    if (how == Interruption::SwapSides && play()->getRoateChess()) {
        // The human plays black now: the computer opens or answers as red first.
        ASSERT_TRUE(waitFrames([&] { return humanToMove(); }, kBudgetFrames));
    }
    expectAGame("after the interruption");
    if (HasFatalFailure()) return;
    expectPlayable();
    if (HasFatalFailure()) return;
    expectAGame("after a move more");
    if (HasFatalFailure()) return;
    expectNewGameWorks();
}

INSTANTIATE_TEST_SUITE_P(
    EveryMoment, Interrupted,
    ::testing::Combine(::testing::Values(InFlight::HumanSlide, InFlight::ComputerSearch, InFlight::ComputerSlide,
                                         InFlight::HintSearch, InFlight::HintSlide, InFlight::UndoOnePly,
                                         InFlight::UndoTwoPlies),
                       ::testing::Values(Interruption::Menu, Interruption::SetUp, Interruption::SetUpLevel,
                                         Interruption::NewGame, Interruption::SwapSides, Interruption::Background,
                                         Interruption::Relaunch)),
    [](const ::testing::TestParamInfo<Case>& info) {
        return std::string(name(std::get<0>(info.param))) + "_" + name(std::get<1>(info.param));
    });

// The process ends while a move slides (with or without going to the background first): the
// relaunched game has that move made.
using QuitMidSlide = Interrupted;

TEST_P(QuitMidSlide, KeepsTheSlidingMove) {
    auto [state, how] = GetParam();
    qe::SettingsStore::getInstance().setIntegerForKey("playMode", 1);
    qe::SettingsStore::getInstance().flush();
    launchOnFixedStep();
    openBoard();
    reach(state);
    if (HasFatalFailure()) return;
    ASSERT_NE(play()->getSlidingMove(), nullptr);
    const _move_pccapture sliding = *play()->getSlidingMove();
    const size_t made = play()->getUndoStack().size() + 1;
    if (how == Interruption::Relaunch) {
        interrupt(how);
    } else {
        // Killed outright: nothing runs between the move and the end.
        stopApp();
        launchOnFixedStep();
        tapTag(startui_tags::kComputerGame);
        waitFrames([&] { return play() != nullptr || driver.findTouchableWidget(tagRef(newgame_tags::kContinue)); },
                   180);
        if (driver.findTouchableWidget(tagRef(newgame_tags::kContinue))) tapTag(newgame_tags::kContinue);
        ASSERT_TRUE(waitFrames([&] { return play() != nullptr; }, 180)) << "the game did not reopen";
    }
    if (HasFatalFailure()) return;
    const auto& moves = play()->getUndoStack();
    ASSERT_GE(moves.size(), made) << "the move made just before the quit is lost";
    EXPECT_EQ(moves[made - 1].mv, sliding.mv);
    EXPECT_EQ(moves[made - 1].side, sliding.side);
    expectAGame("after the relaunch");
}

INSTANTIATE_TEST_SUITE_P(SlidingMoves, QuitMidSlide,
                         ::testing::Combine(::testing::Values(InFlight::HumanSlide, InFlight::ComputerSlide,
                                                              InFlight::HintSlide),
                                            ::testing::Values(Interruption::Relaunch, Interruption::Background)),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             bool killed = std::get<1>(info.param) == Interruption::Background;
                             return std::string(name(std::get<0>(info.param))) + (killed ? "_Killed" : "_Relaunch");
                         });

// The application leaves while the mating move slides: the game ends then, its result on record,
// and the position before the mate is no saved game to play it again from.
using QuitMidMate = FixedStepGame;

TEST_F(QuitMidMate, TheMatingMoveKeepsItsResult) {
    writeSavedGame("4k4/R8/9/9/9/9/9/9/1R7/3K5 w", 1);
    launchOnFixedStep();
    tapTag(startui_tags::kComputerGame);
    ASSERT_TRUE(waitFrames([&] { return play() != nullptr; }, 180)) << "the board did not open";
    waitFrames([] { return false; }, 5);
    tapAt(pointOf(square("b1")));
    tapAt(pointOf(square("b9")));
    waitFrames([] { return false; }, 10);
    ASSERT_NE(play()->getSlidingMove(), nullptr) << "the mating move slides";
    driver.enterBackground();
    stopApp();
    EXPECT_EQ(SaveFileManager::getInstance()->readHeroRankInfo()[0], 1) << "the win is on the level-1 row";
    EXPECT_FALSE(fileExists("curChessInfo.dat")) << "the mated game is no saved game";
}

}  // namespace
