#pragma once
// The xiangqi game as a player meets it, for the end-to-end tests: the application launched over
// the headless driver, the board opened from the start menu, touches on board squares. ChessGame
// runs frames paced to the wall clock (the computer thinks on real time); FixedStepGame runs the
// fixed frame step with a fake clock and waits for the worker at each frame, so a run replays
// exactly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "app/AppEntry.h"
#include "app/SoundManager.h"
#include "app/StartUITags.h"
#include "challenge/GameOverTags.h"
#include "challenge/KillOkOrUndoTags.h"
#include "challenge/NewGameTags.h"
#include "challenge/SetUpTags.h"
#include "chess_ui/BoardGeometry.h"
#include "chess_ui/PieceSprites.h"
#include "chess_ui/PlayUITags.h"
#include "chess_ui/PlayUIWs.h"
#include "chess_ui/logic/ChessRole.h"
#include "economy/MyUserHelper.h"
#include "engine/core/Clock.h"
#include "engine/event/EventListener.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Driver.h"
#include "engine/ui/Widget.h"
#include "persistence/LockManager.h"
#include "persistence/SaveFileManager.h"
#include "rules/Notation.h"
#include "rules/PositionStructMD.h"
#include "rules/PositionTables.h"
#include "search/SearchEngineWsMD.h"
#include "search/SearchState.h"
#include "tests/chess_ui/SavedGameFixture.h"
#include "tests/support/AppFixture.h"

using qe::testing::Driver;
using qe::testing::NodeRef;

namespace chessgame {

inline NodeRef tagRef(int tag) { return NodeRef::ofTag(tag); }

inline int square(const char* iccs) {  // "h2" -> board square
    int col = iccs[0] - 'a' + 3;
    int row = 12 - (iccs[1] - '0');
    return row * 16 + col;
}

class ChessGame : public qelvar_test::AppFixture {
protected:
    ChessGame() : AppFixture("qelvar-chess") {}

    void SetUp() override {
        AppFixture::SetUp();
        // Short budgets keep the suite fast; the weakest level answers in milliseconds.
        qe::SettingsStore::getInstance().setIntegerForKey("playMode", 1);
        qe::SettingsStore::getInstance().setBoolForKey("firststart", true);  // no first-game guide
        qe::SettingsStore::getInstance().flush();
    }

    void resetProcessState() override {
        AppFixture::resetProcessState();
        g_bGoodComment = false;  // a long game offers the rating dialog on the next start menu
    }

    void launch() {
        Driver::Options o;
        o.realtime = true;  // the computer thinks on a real thread
        ASSERT_TRUE(startApp(appOptions(), o));
        ASSERT_TRUE(driver.waitUntil([&] { return sceneTag() == startui_tags::kStartScene; }, 2.f));
    }

    PlayUIWs* play() const {
        qe::Scene* s = driver.runningScene();
        if (!s || s->getTag() != playui_tags::kPlayScene) return nullptr;
        return dynamic_cast<PlayUIWs*>(s->getChildByTag(playui_tags::kPlayLayer));
    }

    void openGame(int buttonTag) {
        std::string why;
        ASSERT_TRUE(driver.tapWidget(tagRef(buttonTag), &why)) << why;
        ASSERT_TRUE(driver.waitUntil([&] { return play() != nullptr; }, 3.f)) << "the board did not open";
        driver.advance(0.5f);
    }

    // Design point of a board square as the player sees it: the piece layer's own turn (when the
    // human plays black) carries the square to the other side of the screen.
    qe::Vec2 pointOf(int sq) { return play()->getPieceLayer()->convertToWorldSpace(chessboard::indexToPos(sq)); }

    void humanMove(const char* iccs) {
        driver.tap(pointOf(square(iccs)));
        driver.tap(pointOf(square(iccs + 2)));
    }

    bool waitForHumanTurn(float seconds) {
        return driver.waitUntil(
            [&] {
                PlayUIWs* p = play();
                return p && p->curRole()->isHuman() && !p->isComputerThinking() && p->getSlidingMove() == nullptr;
            },
            seconds);
    }

    void writeSavedGame(const char* fen, int level, bool twoPlayers = false) {
        std::string error;
        ASSERT_TRUE(::writeSavedGame(fen, 3, &error, twoPlayers)) << error;
        qe::SettingsStore::getInstance().setIntegerForKey("playMode", level);
        qe::SettingsStore::getInstance().flush();
    }

    // The human opens with the central cannon and waits for the computer's answer.
    void playOpeningAndAnswer() {
        humanMove("h2e2");
        ASSERT_TRUE(driver.waitUntil([&] { return play()->getUndoStack().size() == 2; }, 20.f))
            << "the computer did not answer";
        ASSERT_TRUE(waitForHumanTurn(5.f));
    }

    bool fileExists(const std::string& name) const { return std::filesystem::exists(dir + "/" + name); }
};

class FixedStepGame : public ChessGame {
protected:
    void launchOnFixedStep() {
        qe::Clock::install(fakeClock);
        // Held workers wait here until the test opens the gate or the game asks them to stop.
        ChessRole::setSearchGate([this](const std::function<bool()>& stopRequested) {
            while (!gateOpen.load() && !stopRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        ChessRole::resetSearchCount();
        ASSERT_TRUE(startApp(appOptions()));
        ASSERT_TRUE(waitFrames([&] { return sceneTag() == startui_tags::kStartScene; }, 120));
    }
    void TearDown() override {
        ChessGame::TearDown();
        ChessRole::setSearchGate(nullptr);
        qe::Clock::install(nullptr);
    }

    // One frame, then the worker (if one started) runs to its end before the next frame.
    void frame() {
        driver.step(1);
        if (PlayUIWs* p = play(); p && gateOpen.load()) p->waitForWorkers();
        fakeClock->advanceMs(17);
    }
    bool waitFrames(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    void tapAt(const qe::Vec2& p) {
        driver.press(p);
        frame();
        driver.release(p);
        frame();
    }
    void tapTag(int tag) {
        if (qe::ui::Widget* w = driver.findTouchableWidget(tagRef(tag)))
            tapAt(w->convertToWorldSpace(qe::Vec2{w->getContentSize().width / 2, w->getContentSize().height / 2}));
    }

    // Every piece sprite stands on the square its tag names, with the piece the board holds there,
    // and every piece of the board has its sprite.
    void expectSpritesMatchTheBoard(PlayUIWs* p) {
        const PositionStructMD* pos = p->getPosStruct();
        int sprites = 0, pieces = 0;
        for (qe::Node* child : p->getPieceLayer()->getChildren()) {
            int pc = PieceSprites::codeOf(child);
            if (pc == 0) continue;
            ++sprites;
            int sq = child->getTag();
            ASSERT_TRUE(sq > 0 && sq < 256) << "sprite tag " << sq;
            EXPECT_EQ(pos->ucpcSquares[sq], pc) << "the sprite tagged " << sq << " shows another piece";
            // On its point, or raised above it when it is the selected piece.
            qe::Vec2 d = child->getPosition() - chessboard::indexToPos(sq);
            qe::Vec2 r = d - PieceSprites::raiseOffset(p->getRoateChess());
            bool onPoint = std::abs(d.x) + std::abs(d.y) < 1.f;
            bool raised = child == p->getSearchEngineWs()->getSelNode() && std::abs(r.x) + std::abs(r.y) < 1.f;
            EXPECT_TRUE(onPoint || raised) << "the sprite tagged " << sq << " stands elsewhere";
        }
        for (int sq = 0; sq < 256; ++sq) pieces += pos->ucpcSquares[sq] != 0;
        EXPECT_EQ(sprites, pieces);
    }

    // A clock that moves one frame per frame; atomic, as a held worker may read it while the
    // test moves it.
    class FrameClock : public qe::Clock {
    public:
        int64_t monotonicMs() const override { return mono.load(); }
        int64_t wallSeconds() const override { return 1798000000 + mono.load() / 1000; }
        void advanceMs(int64_t ms) { mono.fetch_add(ms); }

    private:
        std::atomic<int64_t> mono{1000};
    };
    std::shared_ptr<FrameClock> fakeClock = std::make_shared<FrameClock>();
    std::atomic<bool> gateOpen{true};
};

}  // namespace chessgame
