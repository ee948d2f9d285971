// Taps at random moments of the computer's turn while its search really runs on its worker:
// undo, hint, the menu opened and closed, the back key (and back into the game). Meant for the
// thread sanitizer: the interface thread must never touch what the worker owns while it runs.
// Bounded by a count of turns and by wall time; a failing run replays its taps from the seed it
// prints (QELVAR_STRESS_SEED), the worker's timing aside.
#include <chrono>
#include <thread>

#include "app/StartUITags.h"
#include "challenge/MenuTags.h"
#include "challenge/NewGameTags.h"
#include "tests/chess_ui/ChessGameFixture.h"

namespace {

using namespace chessgame;

class TurnStress : public ChessGame {
protected:
    // A frame, with a little wall time for the worker to get somewhere between frames.
    void frame() {
        driver.step(1);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    bool frames(const std::function<bool()>& done, int count) {
        for (int i = 0; i < count; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    void tapTag(int tag) {
        if (qe::ui::Widget* w = driver.findTouchableWidget(tagRef(tag))) {
            qe::Vec2 p =
                w->convertToWorldSpace(qe::Vec2{w->getContentSize().width / 2, w->getContentSize().height / 2});
            driver.press(p);
            frame();
            driver.release(p);
            frame();
        }
    }
    bool humanToMove() {
        PlayUIWs* p = play();
        return p && p->isSettled() && p->curRole()->isHuman() && !p->curRole()->getHinted();
    }
    // Back on the board after the back key: continue the saved game.
    void reopen() {
        frames([&] { return sceneTag() == startui_tags::kStartScene; }, 120);
        tapTag(startui_tags::kComputerGame);
        frames([&] { return play() || driver.findTouchableWidget(tagRef(newgame_tags::kContinue)); }, 120);
        if (driver.findTouchableWidget(tagRef(newgame_tags::kContinue))) tapTag(newgame_tags::kContinue);
        frames([&] { return play() != nullptr; }, 120);
    }
    // A new game; every other one the human takes black and the computer opens.
    void newGame(std::mt19937& rng) {
        tapTag(playui_tags::kNewGameButton);
        frames([] { return false; }, 3);
        if (play() && rng() % 2) play()->isRoleChange(0, 1);
    }
    // A legal move of the side to move, by touch.
    bool playAnyMove(std::mt19937& rng) {
        PositionStructMD pos;
        pos.Startup(nullptr);
        for (const _move_pccapture& m : play()->getUndoStack()) pos.MakeMove(m.mv);
        int mvs[128], legal[128], n = pos.GenerateMoves(mvs, 0), count = 0;
        for (int i = 0; i < n; ++i)
            if (pos.MakeMove(mvs[i])) {
                pos.UndoMakeMove();
                legal[count++] = mvs[i];
            }
        if (count == 0) return false;
        int mv = legal[rng() % count];
        for (int sq : {rules::moveSrc(mv), rules::moveDst(mv)}) {
            qe::Vec2 p = pointOf(sq);
            driver.press(p);
            frame();
            driver.release(p);
            frame();
        }
        return true;
    }
};

TEST_F(TurnStress, RandomTapsDuringTheComputersTurn) {
    uint32_t seed = 20261225;
    if (const char* env = std::getenv("QELVAR_STRESS_SEED")) seed = uint32_t(std::strtoul(env, nullptr, 10));
    std::printf("turn stress seed %u (replay: QELVAR_STRESS_SEED=%u)\n", seed, seed);
    std::mt19937 rng(seed);
    qe::SettingsStore::getInstance().setIntegerForKey("playMode", 2);
    qe::SettingsStore::getInstance().flush();
    launch();
    openGame(startui_tags::kComputerGame);
    play()->isRoleChange(0, 1);  // the first game: the human plays black
    ChessRole::resetSearchCount();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(12);
    int interrupted = 0;
    for (int turn = 0; turn < 30 && std::chrono::steady_clock::now() < deadline; ++turn) {
        SCOPED_TRACE("turn " + std::to_string(turn));
        if (!play()) reopen();
        ASSERT_NE(play(), nullptr);
        if (play()->getSearchEngineWs()->getGameOver()) break;
        ASSERT_TRUE(frames([&] { return humanToMove(); }, 3000)) << "the human never got the move";
        if ((play()->getUndoStack().size() == 1 && rng() % 2) || rng() % 3 == 0) {
            // Undo as soon as the move is back: with one move made (the computer opened as red)
            // the computer is to move again and thinks while the undo finishes.
            tapTag(playui_tags::kUndoButton);
            frames([] { return false; }, int(rng() % 40));
            ++interrupted;
            continue;
        }
        if (!playAnyMove(rng)) break;
        // Somewhere in the computer's turn: its slide may not even have begun, or it may be done.
        frames([&] { return play()->isComputerThinking(); }, 60);
        frames([] { return false; }, int(rng() % 12));
        switch (rng() % 5) {
            case 0: tapTag(playui_tags::kUndoButton); break;
            case 1: tapTag(playui_tags::kHintButton); break;
            case 2:
                tapTag(playui_tags::kMenuButton);
                frames([] { return false; }, int(rng() % 6));
                tapTag(menu_tags::kClose);
                break;
            case 3:
                driver.pressBack();
                reopen();
                break;
            case 4: newGame(rng); break;
        }
        ++interrupted;
    }
    std::printf("turn stress: %d turns interrupted\n", interrupted);
    EXPECT_GT(interrupted, 3);
    ASSERT_NE(play(), nullptr);
    ASSERT_TRUE(frames([&] { return humanToMove() || play()->getSearchEngineWs()->getGameOver(); }, 3000));
    EXPECT_LE(ChessRole::mostSearchesAtOnce(), 1) << "two searches ran at once";
}

}  // namespace
