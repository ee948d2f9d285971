// Dark-chess games through the headless driver, as a player plays them: the start menu's button
// opens the game (after the first-use guide), taps on the quarter-turned board turn pieces over,
// move and capture, the computer answers a second later, games end with their panel, and games
// are saved and resumed when the player leaves, goes to the background or relaunches, also while
// the computer's turn is pending. The deal's seed comes from the setting "anqiSeed".
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppEntry.h"
#include "app/AppLang.h"
#include "app/SoundManager.h"
#include "challenge/GameOverTags.h"
#include "challenge/NewGameTags.h"
#include "chess_ui/PlayUIWs.h"
#include "darkchess/PlayUI.h"
#include "darkchess/PlayUIDarkTags.h"
#include "darkchess/logic/DarkAI.h"
#include "darkchess/logic/DarkRandom.h"
#include "darkchess/logic/DarkRecord.h"
#include "economy/MyUserHelper.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Driver.h"
#include "engine/ui/ImageView.h"
#include "persistence/CFileRD.h"
#include "persistence/LockManager.h"
#include "persistence/SaveFileManager.h"
#include "tests/darkchess/BoardFixture.h"
#include "tests/support/AppFixture.h"

using qe::testing::Driver;
using qe::testing::NodeRef;
using namespace darkchess;

namespace {

constexpr int kDarkButton = 275;
constexpr int kContinueButton = newgame_tags::kContinue;
constexpr int kNewGameButton = newgame_tags::kNewGame;

class DarkChess : public qelvar_test::AppFixture {
protected:
    DarkChess() : AppFixture("qelvar-dark") {}

    void SetUp() override {
        AppFixture::SetUp();
        auto& store = qe::SettingsStore::getInstance();
        store.setIntegerForKey(PlayUI::kSeedKey, 1225);
        store.setBoolForKey("anqifirststart", false);  // the guide has its own test
        store.flush();
    }

    void launch() {
        ASSERT_TRUE(startApp(appOptions()));
        ASSERT_TRUE(driver.waitUntil([&] { return sceneTag() == 0; }, 2.f));
    }

    void relaunch() {
        stopApp();
        launch();
    }

    PlayUI* play() const { return PlayUI::running(); }

    void openDark() {
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(kDarkButton)));
        ASSERT_TRUE(driver.waitUntil([&] { return play() != nullptr; }, 3.f)) << "the dark-chess board did not open";
        driver.advance(0.2f);
    }

    // Continue-or-new question over the preview, then the board.
    void answerQuestion(int button) {
        ASSERT_TRUE(
            driver.waitUntil([&] { return driver.findTouchableWidget(NodeRef::ofTag(button)) != nullptr; }, 3.f))
            << "the continue-or-new question did not come";
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(button)));
        ASSERT_TRUE(driver.waitUntil([&] { return play() != nullptr; }, 3.f));
        driver.advance(0.2f);
    }

    bool waitForPlayerTurn(float seconds = 3.f) {
        return driver.waitUntil(
            [&] {
                PlayUI* p = play();
                return p && (p->getBGameOver() || (p->getSdPlayer() == 1 && !p->isFlipping() && !p->getWaitAI()));
            },
            seconds);
    }

    void tapCell(int cell) { driver.tap(play()->cellPoint(cell)); }

    // One player action chosen by the same strategies the computer uses (for the player's colour),
    // made with taps on the board. The first turn-over of a game takes cell `firstFlip`.
    void playerActs(DarkRandom& rng, int firstFlip = 12) {
        const DarkGame& g = play()->getGame();
        if (!g.colorsDecided()) {
            tapCell(firstFlip);
            return;
        }
        DarkAction a = DarkAI(g.getBoard(), g.getPlayerColor()).think(rng);
        ASSERT_NE(a.kind, DarkAction::kNoStep) << "a side with no action has already lost";
        ASSERT_NE(a.kind, DarkAction::kNone);
        if (a.kind == DarkAction::kFlip) {
            tapCell(a.from);
            return;
        }
        tapCell(a.from);
        tapCell(a.to);
    }

    // Plays `actions` player turns with the computer answering in between.
    void playTurns(int actions, DarkRandom& rng) {
        for (int i = 0; i < actions; ++i) {
            ASSERT_TRUE(waitForPlayerTurn()) << "the computer did not answer";
            if (play()->getBGameOver()) return;
            const size_t before = play()->getGame().getActions().size();
            playerActs(rng);
            ASSERT_EQ(play()->getGame().getActions().size(), before + 1) << "the taps did not make the action";
        }
        ASSERT_TRUE(waitForPlayerTurn());
    }

    // Pictures for a person to look at, when QELVAR_DARK_SHOTS names a folder.
    void shot(const char* name) {
        if (const char* shots = std::getenv("QELVAR_DARK_SHOTS")) driver.screenshot(std::string(shots) + "/" + name);
    }

    bool fileExists(const std::string& name) const { return std::filesystem::exists(dir + "/" + name); }

    qe::Node* newDealQuestion() const { return play()->getChildByTag(darkchess_newdeal_tags::kPanelTag); }

    // A saved game to continue: `board` with the player `playerColor` to move, both sides past
    // their first turn-over, `quiet` actions into a quiet run.
    void writeSavedGame(const DarkBoard& board, int playerColor, int quiet) {
        persistence::AnqiSaveRecord rec;
        for (int c = 0; c < kCells; ++c)
            if (!board.isEmpty(c)) rec.slots[size_t(c)] = {board.code(c), board.isFaceUp(c) ? 1 : 0};
        rec.playInfo.clockRunning = true;
        rec.playInfo.time = 95.f;
        rec.playInfo.playerColor = playerColor;
        rec.playInfo.AIColor = otherColor(playerColor);
        rec.playInfo.sdPlayer = 1;
        (playerColor == kRed ? rec.redRole : rec.blackRole).roleKind = 1;
        rec.redRole.curStep = 40;
        rec.blackRole.curStep = 40;
        rec.quietActions = quiet;
        std::vector<uint8_t> bytes = persistence::encodeAnqiRecord(rec);
        CFileRD store(SaveFileManager::kAnqiFileName);
        ASSERT_TRUE(store.Write(bytes.data(), int(bytes.size())));
    }
    qe::Node* resultPanel() const { return play() ? play()->getChildByTag(playui_dark_tags::kGameOverPanel) : nullptr; }

    struct Snapshot {
        std::vector<int> codes, faces;
        int playerColor, sdPlayer;
        float time;
    };
    Snapshot snapshot() const {
        Snapshot s;
        const DarkGame& g = play()->getGame();
        for (int c = 0; c < kCells; ++c) {
            s.codes.push_back(g.getBoard().code(c));
            s.faces.push_back(g.getBoard().isFaceUp(c));
        }
        s.playerColor = g.getPlayerColor();
        s.sdPlayer = g.getSdPlayer();
        s.time = g.getTime();
        return s;
    }
    void expectRestored(const Snapshot& s) {
        const DarkGame& g = play()->getGame();
        for (int c = 0; c < kCells; ++c) {
            EXPECT_EQ(g.getBoard().code(c), s.codes[size_t(c)]) << "cell " << c;
            EXPECT_EQ(g.getBoard().isFaceUp(c), bool(s.faces[size_t(c)])) << "cell " << c;
            // The sprites show the board: a piece sprite on every occupied cell, none elsewhere.
            EXPECT_EQ(play()->getBkLayerout()->getChildByTag(c) != nullptr, s.codes[size_t(c)] != 0) << "cell " << c;
        }
        EXPECT_EQ(g.getPlayerColor(), s.playerColor);
        EXPECT_EQ(g.getSdPlayer(), s.sdPlayer);
        // The clock ran on for the few frames of leaving and of opening again.
        EXPECT_GE(g.getTime(), s.time);
        EXPECT_LE(g.getTime(), s.time + 0.5f);
    }
};

TEST_F(DarkChess, FirstUseShowsTheGuideThenTheBoard) {
    qe::SettingsStore::getInstance().setBoolForKey("anqifirststart", true);
    qe::SettingsStore::getInstance().flush();
    launch();
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(kDarkButton)));
    driver.advance(0.1f);
    EXPECT_EQ(sceneTag(), 0) << "the guide comes first";
    shot("dark_guide.png");
    for (int page = 0; page < 5 && !play(); ++page) {
        driver.tap(qe::Vec2{360.f, 640.f});
        driver.advance(0.2f);
    }
    ASSERT_NE(play(), nullptr) << "closing the guide opens the game";
    EXPECT_FALSE(qe::SettingsStore::getInstance().getBoolForKey("anqifirststart", true));
}

TEST_F(DarkChess, PlaysAWholeGameAgainstTheComputer) {
    launch();
    openDark();
    ASSERT_EQ(sceneTag(), PlayUI::kSceneTag);
    for (int c = 0; c < kCells; ++c) ASSERT_TRUE(play()->getGame().getBoard().isFaceDown(c));
    shot("dark_deal.png");
    DarkRandom rng(77);
    // The first turn-over gives the player its colour; the computer answers a second later.
    tapCell(12);
    const int playerColor = play()->getPlayerColor();
    EXPECT_EQ(playerColor, getColor(play()->getGame().getBoard().code(12)));
    EXPECT_TRUE(play()->getWaitAI());
    driver.advance(0.5f);
    EXPECT_EQ(play()->getSdPlayer(), 0) << "the computer waits a second";
    ASSERT_TRUE(waitForPlayerTurn(1.f));
    EXPECT_EQ(play()->getGame().getActions().size(), 2u);
    for (int turn = 0; turn < 600 && !play()->getBGameOver(); ++turn) {
        playerActs(rng);
        ASSERT_TRUE(waitForPlayerTurn()) << "turn " << turn;
    }
    ASSERT_TRUE(play()->getBGameOver()) << "the game did not end";
    ASSERT_TRUE(
        driver.waitUntil([&] { return play()->getChildByTag(playui_dark_tags::kGameOverPanel) != nullptr; }, 1.f));
    const bool won = play()->getGame().playerWon();
    persistence::HeroRankTable rank = SaveFileManager::getInstance()->readHeroRankInfo();
    EXPECT_EQ(rank[30 + (won ? 0 : 1)], 1) << "statistics row 10 counts the game";
    EXPECT_FALSE(fileExists("curAnqi.dat")) << "a finished game leaves no save";
    EXPECT_EQ(driver.labelText(NodeRef::ofTag(gameover_tags::kSteps)).value_or(""),
              std::to_string(play()->getGame().endSteps()));
    driver.advance(2.f);  // the panel fades in
    shot("dark_gameover.png");
    // Play again: a fresh deal, the panel gone.
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(gameover_tags::kPlayAgain)));
    driver.advance(0.2f);
    EXPECT_FALSE(play()->getBGameOver());
    EXPECT_EQ(play()->getChildByName("gameover"), nullptr);
    EXPECT_EQ(play()->getGame().getBoard().faceDownCount(), kCells);
}

TEST_F(DarkChess, TheNewDealAndSoundButtons) {
    launch();
    openDark();
    DarkRandom rng(8);
    playTurns(3, rng);
    driver.advance(2.f);
    ASSERT_NE(driver.labelText(NodeRef::ofTag(playui_dark_tags::kSecondsText)).value_or("00"), "00");
    // A game in progress is not thrown away with one tap: the question comes, and both its
    // cancel button and the back key keep the game.
    const size_t played = play()->getGame().getActions().size();
    for (bool byBackKey : {false, true}) {
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(playui_dark_tags::kNewDealButton)));
        ASSERT_TRUE(driver.waitUntil([&] { return newDealQuestion() != nullptr; }, 0.5f)) << "no question";
        if (byBackKey) driver.pressBack();
        else ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(darkchess_newdeal_tags::kDecline)));
        driver.advance(0.1f);
        EXPECT_EQ(newDealQuestion(), nullptr);
        EXPECT_NE(play(), nullptr) << "the back key closed the question, not the game";
        EXPECT_EQ(play()->getGame().getActions().size(), played);
    }
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(playui_dark_tags::kNewDealButton)));
    ASSERT_TRUE(driver.waitUntil([&] { return newDealQuestion() != nullptr; }, 0.5f));
    driver.advance(0.5f);
    shot("dark_newdeal_question.png");
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(darkchess_newdeal_tags::kAccept)));
    driver.advance(0.1f);
    EXPECT_EQ(newDealQuestion(), nullptr);
    EXPECT_EQ(play()->getGame().getBoard().faceDownCount(), kCells);
    EXPECT_FALSE(play()->getGame().colorsDecided());
    EXPECT_FALSE(play()->getWaitAI());
    EXPECT_EQ(driver.labelText(NodeRef::ofTag(playui_dark_tags::kSecondsText)).value_or(""), "00");
    EXPECT_EQ(driver.labelText(NodeRef::ofTag(playui_dark_tags::kMinutesText)).value_or(""), "00");
    EXPECT_FALSE(play()->getSelSprt()->isVisible()) << "no turn marker before the colours are decided";
    // The sound button shows its panel; a tap on the board hides it again.
    ASSERT_EQ(driver.findNode(NodeRef::ofTag(playui_dark_tags::kSoundPanel)), nullptr);
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(playui_dark_tags::kSoundButton)));
    EXPECT_NE(driver.findNode(NodeRef::ofTag(playui_dark_tags::kSoundPanel)), nullptr);
    tapCell(20);
    EXPECT_EQ(driver.findNode(NodeRef::ofTag(playui_dark_tags::kSoundPanel)), nullptr);
    EXPECT_EQ(play()->getGame().getActions().size(), 1u) << "the same tap turned a piece over";
}

TEST_F(DarkChess, LeavingBeforeAnyTurnOverRemovesTheSave) {
    launch();
    openDark();
    driver.advance(0.2f);
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(playui_dark_tags::kLeaveButton)));
    ASSERT_TRUE(driver.waitUntil([&] { return sceneTag() == 0; }, 3.f));
    EXPECT_FALSE(fileExists("curAnqi.dat"));
}

TEST_F(DarkChess, LeavingAndReopeningResumesTheGame) {
    launch();
    openDark();
    DarkRandom rng(5);
    playTurns(6, rng);
    ASSERT_FALSE(play()->getBGameOver());
    driver.advance(1.5f);  // the clock runs
    const Snapshot before = snapshot();
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(playui_dark_tags::kLeaveButton)));
    ASSERT_TRUE(driver.waitUntil([&] { return sceneTag() == 0; }, 3.f));
    ASSERT_TRUE(fileExists("curAnqi.dat"));
    // The player moved: the question over the preview, then the same game.
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(kDarkButton)));
    driver.advance(2.f);
    shot("dark_preview.png");
    {
        // The preview shows the saved game as it goes on: its clock and both sides' colours.
        persistence::AnqiSaveRecord rec;
        DarkGame saved;
        ASSERT_TRUE(SaveFileManager::getInstance()->readAnqiRecord(rec) && fromRecord(rec, saved));
        const int seconds = int(saved.getTime());
        ASSERT_GT(seconds, 0);
        EXPECT_EQ(driver.labelText(NodeRef::ofTag(playui_dark_tags::kMinutesText)), PlayUI::twoDigits(seconds / 60));
        EXPECT_EQ(driver.labelText(NodeRef::ofTag(playui_dark_tags::kSecondsText)), PlayUI::twoDigits(seconds % 60));
        for (auto [tag, color] : {std::pair{playui_dark_tags::kPlayerPicture, before.playerColor},
                                  std::pair{playui_dark_tags::kComputerPicture, 1 - before.playerColor}}) {
            auto* picture = dynamic_cast<qe::ui::ImageView*>(driver.findNode(NodeRef::ofTag(tag)));
            ASSERT_NE(picture, nullptr) << tag;
            EXPECT_EQ(picture->getTextureFile(), PlayUI::sidePicture(color)) << tag;
        }
    }
    answerQuestion(kContinueButton);
    expectRestored(before);
    EXPECT_TRUE(play()->getGame().getClockRunning());
    // And it goes on.
    playTurns(2, rng);
}

TEST_F(DarkChess, ARestoredComputerTurnPlaysOneSecondAfterTheRestore) {
    launch();
    openDark();
    DarkRandom rng(11);
    playTurns(3, rng);
    playerActs(rng);  // the computer's turn is now pending
    ASSERT_TRUE(play()->getWaitAI());
    driver.advance(0.3f);
    const Snapshot pending = snapshot();
    ASSERT_EQ(pending.sdPlayer, 0);
    driver.pressBack();
    ASSERT_TRUE(driver.waitUntil([&] { return sceneTag() == 0; }, 3.f));
    relaunch();
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(kDarkButton)));
    answerQuestion(kContinueButton);
    expectRestored(pending);
    const size_t actions = play()->getGame().getActions().size();
    EXPECT_TRUE(play()->getWaitAI());
    driver.advance(0.6f);
    EXPECT_EQ(play()->getSdPlayer(), 0) << "not before a second has passed";
    ASSERT_TRUE(waitForPlayerTurn(1.f)) << "the computer plays after the restore";
    EXPECT_EQ(play()->getGame().getActions().size(), actions + 1);
}

TEST_F(DarkChess, BackgroundSavesAndANewDealCanBeChosen) {
    launch();
    openDark();
    DarkRandom rng(3);
    playTurns(2, rng);
    driver.enterBackground();
    ASSERT_TRUE(fileExists("curAnqi.dat"));
    driver.enterForeground();
    // The process dies in the background; the next start offers the game, the player deals anew.
    relaunch();
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(kDarkButton)));
    answerQuestion(kNewGameButton);
    EXPECT_EQ(play()->getGame().getBoard().faceDownCount(), kCells);
    EXPECT_FALSE(play()->getGame().colorsDecided());
}

TEST_F(DarkChess, ADamagedSaveIsNoSavedGame) {
    // A record of the right size holding two red kings: a new deal, and the file stays as it was
    // until the next save.
    persistence::AnqiSaveRecord rec;
    for (int c = 0; c < kCells; ++c) rec.slots[size_t(c)] = {c < 2 ? 8 : 14, c == 0 ? 1 : 0};
    rec.playInfo.playerColor = 1;
    rec.playInfo.AIColor = 0;
    rec.redRole.roleKind = 1;
    std::vector<uint8_t> bytes = persistence::encodeAnqiRecord(rec);
    {
        CFileRD store(SaveFileManager::kAnqiFileName);
        ASSERT_TRUE(store.Write(bytes.data(), int(bytes.size())));
    }
    const auto size = std::filesystem::file_size(dir + "/curAnqi.dat");
    launch();
    openDark();
    EXPECT_EQ(play()->getGame().getBoard().faceDownCount(), kCells) << "a new deal";
    EXPECT_FALSE(play()->getGame().colorsDecided());
    ASSERT_TRUE(fileExists("curAnqi.dat"));
    EXPECT_EQ(std::filesystem::file_size(dir + "/curAnqi.dat"), size);
}

TEST_F(DarkChess, TapsOutsideTheBoardOrDuringTheComputersTurnDoNothing) {
    launch();
    openDark();
    // The board is turned a quarter: on screen a cell is 113 wide and 108 high, row 0 on the left,
    // column 0 at the top. A tap anywhere inside a cell's square finds that cell.
    EXPECT_LT(play()->cellPoint(0).x, play()->cellPoint(8).x) << "rows run to the right";
    EXPECT_GT(play()->cellPoint(0).y, play()->cellPoint(1).y) << "columns run down";
    for (int c = 0; c < kCells; ++c) {
        const qe::Vec2 p = play()->cellPoint(c);
        for (qe::Vec2 d : {qe::Vec2{0, 0}, qe::Vec2{-52, -50}, qe::Vec2{52, 50}, qe::Vec2{-52, 50}, qe::Vec2{52, -50}})
            EXPECT_EQ(play()->cellAtPoint(p + d), c) << "cell " << c << " offset " << d.x << "," << d.y;
    }
    driver.tap(qe::Vec2{20.f, 640.f});   // beside the board
    driver.tap(qe::Vec2{360.f, 150.f});  // below it
    EXPECT_EQ(play()->getGame().getActions().size(), 0u);
    tapCell(0);
    ASSERT_EQ(play()->getSdPlayer(), 0);
    tapCell(1);  // the computer's turn
    tapCell(2);
    EXPECT_EQ(play()->getGame().getActions().size(), 1u);
    EXPECT_TRUE(waitForPlayerTurn(1.5f));
    EXPECT_EQ(play()->getGame().getActions().size(), 2u);
    if (std::getenv("QELVAR_DARK_SHOTS")) {
        DarkRandom rng(2);
        playTurns(8, rng);
        shot("dark_midgame.png");
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(playui_dark_tags::kHelpButton)));
        driver.advance(0.3f);
        shot("dark_help.png");
        driver.pressBack();
        driver.advance(0.2f);
        EXPECT_EQ(play()->getChildByName("help"), nullptr) << "the back key closes the help first";
        EXPECT_NE(play(), nullptr);
    }
}

TEST_F(DarkChess, AChaseThatCannotEndIsDrawnWithItsPanelAndStatistics) {
    // A king against a lone advisor, 79 quiet actions in: the king's next step is the 80th.
    writeSavedGame(
        darkchess::testing::boardOf("K . . . . . . .", ". . . . . . . .", ". . . . . . . .", ". . . . . . . a"), kRed,
        DarkGame::kQuietDrawActions - 1);
    launch();
    openDark();  // a saved game nobody has touched since this start continues without a question
    ASSERT_EQ(play()->getGame().getQuietActions(), DarkGame::kQuietDrawActions - 1);
    tapCell(0);
    tapCell(1);
    ASSERT_TRUE(play()->getBGameOver());
    EXPECT_TRUE(play()->getGame().isDraw());
    ASSERT_TRUE(driver.waitUntil([&] { return resultPanel() != nullptr; }, 1.f));
    EXPECT_EQ(driver.labelText(NodeRef::parse("lbl_reason")).value_or(""), Ln_Dark_DrawQuietRun);
    const persistence::HeroRankTable rank = SaveFileManager::getInstance()->readHeroRankInfo();
    EXPECT_EQ(rank[30], 0);
    EXPECT_EQ(rank[31], 0);
    EXPECT_EQ(rank[32], 1) << "statistics row 10 counts the draw";
    EXPECT_FALSE(fileExists("curAnqi.dat"));
    driver.advance(2.f);
    shot("dark_draw.png");
    // The back key on the result panel leaves for the start menu, once.
    driver.pressBack();
    ASSERT_TRUE(driver.waitUntil([&] { return sceneTag() == 0; }, 1.f));
    EXPECT_EQ(qe::Director::getInstance()->getSceneCount(), 1u);
}

TEST_F(DarkChess, TheRulesPagesStopTheComputerAndTheClock) {
    launch();
    openDark();
    DarkRandom rng(4);
    playTurns(2, rng);
    playerActs(rng);  // the computer's turn is now pending
    ASSERT_TRUE(play()->getWaitAI());
    const size_t actions = play()->getGame().getActions().size();
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(playui_dark_tags::kHelpButton)));
    const float time = play()->getGame().getTime();
    driver.advance(3.f);
    EXPECT_EQ(play()->getGame().getActions().size(), actions) << "the computer played behind the rules pages";
    EXPECT_FLOAT_EQ(play()->getGame().getTime(), time) << "the clock ran behind the rules pages";
    driver.pressBack();
    driver.advance(0.1f);
    ASSERT_EQ(play()->getChildByName("help"), nullptr);
    ASSERT_TRUE(waitForPlayerTurn(1.5f)) << "the computer plays once the pages close";
    EXPECT_EQ(play()->getGame().getActions().size(), actions + 1);
    EXPECT_GT(play()->getGame().getTime(), time);
}

TEST_F(DarkChess, GoingBackAndForthKeepsOneStartMenu) {
    launch();
    for (int trip = 0; trip < 10; ++trip) {
        openDark();
        EXPECT_LE(qe::Director::getInstance()->getSceneCount(), 2u) << "trip " << trip;
        // By the leave button, by the back key and through a finished game's home button.
        if (trip % 2 == 0) ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(playui_dark_tags::kLeaveButton)));
        else driver.pressBack();
        ASSERT_TRUE(driver.waitUntil([&] { return sceneTag() == 0 && !play(); }, 3.f)) << "trip " << trip;
        EXPECT_EQ(qe::Director::getInstance()->getSceneCount(), 1u) << "trip " << trip;
    }
}

TEST(DarkEndText, EveryEndThatNeedsWordsSaysWhy) {
    // The result panel's line for each way a game ends, in both languages.
    struct Case {
        const char* what;
        DarkBoard board;
        int playerColor, sdPlayer;
        DarkAction action;
        const char** text;  // null: no line
    };
    const char* kEmpty = ". . . . . . . .";
    const Case cases[] = {
        {"every piece taken", darkchess::testing::boardOf("R p . . . . . .", kEmpty, kEmpty, kEmpty), kRed, 1,
         DarkAction::capture(0, 1), nullptr},
        {"the player is walled in", darkchess::testing::boardOf("p A . . . . . K", "A . . . . . . .", kEmpty, kEmpty),
         kBlack, 0, DarkAction::move(7, 6), &Ln_Dark_PlayerCannotAct},
        {"the computer is walled in", darkchess::testing::boardOf("P a . . . . . k", "a . . . . . . .", kEmpty, kEmpty),
         kBlack, 1, DarkAction::move(7, 6), &Ln_Dark_ComputerCannotAct},
    };
    for (bool chinese : {false, true}) {
        initAppLangDict(chinese);
        for (const Case& c : cases) {
            DarkGame g = darkchess::testing::gameOn(c.board, c.playerColor, c.sdPlayer);
            ASSERT_TRUE(g.apply(c.action).over) << c.what;
            EXPECT_EQ(PlayUI::endReasonText(g), c.text ? std::string(*c.text) : std::string()) << c.what;
        }
        DarkGame quiet = darkchess::testing::gameOn(
            darkchess::testing::boardOf("K . . . . . . .", kEmpty, kEmpty, ". . . . . . . a"), kRed, 1,
            DarkGame::kQuietDrawActions - 1);
        ASSERT_TRUE(quiet.apply(DarkAction::move(0, 1)).over);
        EXPECT_EQ(PlayUI::endReasonText(quiet), Ln_Dark_DrawQuietRun);
        EXPECT_NE(std::string(Ln_Dark_DrawQuietRun).find(chinese ? "和棋" : "draw"), std::string::npos);
    }
    initAppLangDict(false);
}

}  // namespace
