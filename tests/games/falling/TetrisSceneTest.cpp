// Falling blocks as a player meets it, through the headless driver: scripted button presses
// until the game ends, the saved game offered again after leaving through the pause panel or a
// relaunch, the desktop keys, the background pause, the held button's repeat, and damaged files.
#include <vector>

#include "engine/event/Event.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "games/falling/CTetrisGame.h"
#include "games/falling/CTetrisGameScene.h"
#include "games/falling/TetrisConfig.h"
#include "games/falling/TetrisTags.h"
#include "games/hall/HallTags.h"
#include "persistence/CFileRD.h"
#include "tests/games/CasualAppFixture.h"

using qe::testing::NodeRef;
namespace tags = tetris_tags;
using Logic = TetrisGameLogic;
using Key = qe::EventKeyboard::KeyCode;

namespace {

class TetrisE2E : public CasualAppFixture {
protected:
    void SetUp() override {
        CasualAppFixture::SetUp();
        TetrisConfig::resetInstance();
    }
    void TearDown() override {
        CasualAppFixture::TearDown();
        TetrisConfig::resetInstance();
    }

    void openTetris() {
        if (!app) launch();
        if (sceneTag() != hall_tags::kScene) {
            ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(588)));
            ASSERT_TRUE(waitScene(hall_tags::kScene));
        }
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(hall_tags::kFallingBlocks)));
        ASSERT_TRUE(waitScene(tags::kScene));
        driver.advance(1.1f);  // the fade from the hall
    }
    CTetrisGame* game() const {
        auto* s = dynamic_cast<CTetrisGameScene*>(driver.runningScene());
        return s ? s->game() : nullptr;
    }
    const Logic& logic() const { return game()->logic(); }
    bool has(const char* name) const { return game() && game()->getChildByName(name); }

    qe::Vec2 buttonAt(int tag) const {
        qe::Node* b = game()->getChildByTag(tag);
        return b ? b->convertToWorldSpace(qe::Vec2{b->getContentSize().width / 2, b->getContentSize().height / 2})
                 : qe::Vec2{};
    }
    void hold(int tag, int frames) {
        const qe::Vec2 at = buttonAt(tag);
        driver.press(at);
        driver.step(frames);
        driver.release(at);
        driver.step();
    }
    int storedLength() const {
        CFileRD f("CTetrisGame.dat");
        int n = 0;
        f.getConfigLength(n);
        return n;
    }
    void putFile(const char* name, const std::vector<uint8_t>& bytes) const {
        CFileRD f(name);
        f.Write(bytes.data(), int(bytes.size()), false);
    }
    void backToHall() { driver.pressBack(); }
};

}  // namespace

TEST_F(TetrisE2E, ScriptedButtonsUntilGameOverThenANewGameAtOnce) {
    launch();
    setGold(0);
    openTetris();
    ASSERT_NE(game(), nullptr);
    EXPECT_FALSE(has(tags::kChooseName));
    ASSERT_EQ(logic().runState, Logic::kFalling);
    const int buttons[] = {tags::kTurn, tags::kLeft, tags::kRight, tags::kTurn, tags::kRight};
    int cycle = 0;
    for (int frames = 0; frames < 40000 && !has(tags::kOverName); ++cycle) {
        hold(buttons[cycle % 5], cycle % 3 == 0 ? 12 : 1);
        hold(tags::kDown, 30);
        frames += 45;
    }
    ASSERT_TRUE(has(tags::kOverName)) << cycle << " cycles";
    EXPECT_EQ(logic().runState, Logic::kOver);
    const int score = logic().score;
    EXPECT_EQ(gold(), score / 100);
    EXPECT_GE(TetrisConfig::instance()->getBestScore(), score);
    EXPECT_EQ(storedLength(), 1);  // the game-over mark: no saved game
    // The next visit starts a new game without asking.
    driver.pressBack();
    ASSERT_TRUE(waitScene(hall_tags::kScene, 3.f));
    openTetris();
    EXPECT_FALSE(has(tags::kChooseName));
    EXPECT_EQ(logic().runState, Logic::kFalling);
    EXPECT_EQ(logic().score, 0);
}

TEST_F(TetrisE2E, LeavingThroughPauseHomeOffersTheSavedGamePaused) {
    openTetris();
    hold(tags::kLeft, 1);
    hold(tags::kDown, 40);  // one piece down, a new next piece saved
    driver.step(5);
    const auto board = logic().board;
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(tags::kPause)));
    ASSERT_TRUE(has(tags::kPauseName));
    EXPECT_EQ(logic().runState, Logic::kPaused);
    const TetrisPoint at = logic().piecePos;
    const auto piece = logic().pieceCells;
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(tetris_pause_tags::kHome)));
    ASSERT_TRUE(waitScene(hall_tags::kScene, 3.f));
    EXPECT_EQ(storedLength(), Logic::kRecordLength);
    openTetris();
    ASSERT_TRUE(has(tags::kChooseName));
    EXPECT_EQ(logic().runState, Logic::kPaused);
    EXPECT_EQ(logic().board, board);
    EXPECT_EQ(logic().piecePos.x, at.x);
    EXPECT_EQ(logic().piecePos.y, at.y);
    EXPECT_EQ(logic().pieceCells, piece);
    driver.step(60);
    EXPECT_EQ(logic().piecePos.y, at.y);  // paused behind the question
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(tetris_choose_tags::kContinue)));
    EXPECT_EQ(logic().runState, Logic::kFalling);

    // A relaunch mid-play offers the game saved with the last next piece.
    hold(tags::kDown, 40);
    driver.step(2);
    const auto board2 = logic().board;
    relaunch();
    openTetris();
    ASSERT_TRUE(has(tags::kChooseName));
    EXPECT_EQ(logic().board, board2);
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(tetris_choose_tags::kNewGame)));
    EXPECT_EQ(logic().runState, Logic::kFalling);
    EXPECT_EQ(logic().lines, 0);
    EXPECT_EQ(logic().cellAt(0, 0) + logic().cellAt(5, 0), 0);
}

TEST_F(TetrisE2E, KeysMoveTurnDropAndPause) {
    openTetris();
    const int x = logic().piecePos.x;
    driver.pressKey(int(Key::KEY_LEFT_ARROW));
    EXPECT_EQ(logic().piecePos.x, x - 1);
    driver.pressKey(int(Key::KEY_RIGHT_ARROW));
    driver.pressKey(int(Key::KEY_RIGHT_ARROW));
    EXPECT_EQ(logic().piecePos.x, x + 1);
    const int w = logic().pieceWidth, h = logic().pieceHeight;
    driver.pressKey(int(Key::KEY_UP_ARROW));
    EXPECT_EQ(logic().pieceWidth, h);
    EXPECT_EQ(logic().pieceHeight, w);
    int settled = 0;
    for (int8_t c : logic().board) settled += c > 0;
    EXPECT_EQ(settled, 0);
    driver.pressKey(int(Key::KEY_SPACE));  // straight onto the shadow
    settled = 0;
    for (int8_t c : logic().board) settled += c > 0;
    EXPECT_EQ(settled, 4);
    EXPECT_EQ(logic().piecePos.y, 19);
    driver.pressKey(int(Key::KEY_P));
    EXPECT_TRUE(has(tags::kPauseName));
    EXPECT_EQ(logic().runState, Logic::kPaused);
    driver.pressBack();  // Escape on the pause panel resumes
    driver.step();
    EXPECT_FALSE(has(tags::kPauseName));
    EXPECT_EQ(logic().runState, Logic::kFalling);
    // The background pauses too (with the panel), once.
    driver.enterBackground();
    driver.enterForeground();
    driver.step();
    EXPECT_TRUE(has(tags::kPauseName));
    EXPECT_EQ(logic().runState, Logic::kPaused);
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(tetris_pause_tags::kContinue)));
    driver.step();
    // Back with nothing open saves the running game and leaves; the next visit offers it.
    const auto board = logic().board;
    const TetrisPoint at = logic().piecePos;
    driver.pressBack();
    ASSERT_TRUE(waitScene(hall_tags::kScene, 3.f));
    openTetris();
    ASSERT_TRUE(has(tags::kChooseName));
    EXPECT_EQ(logic().board, board);
    EXPECT_EQ(logic().piecePos.y, at.y);
    // Back on the question leaves again, keeping the save.
    driver.pressBack();
    ASSERT_TRUE(waitScene(hall_tags::kScene, 3.f));
    EXPECT_EQ(storedLength(), Logic::kRecordLength);
}

TEST_F(TetrisE2E, HeldButtonRepeatsUntilTheFingerSlidesOff) {
    openTetris();
    // Move to the right wall first so the left button has room to repeat.
    for (int i = 0; i < 6; ++i) hold(tags::kRight, 1);
    const int x = logic().piecePos.x;
    const qe::Vec2 left = buttonAt(tags::kLeft);
    driver.press(left);  // one step at the press
    driver.step(9);      // the repeat after repeatDelay + 1 frames
    EXPECT_EQ(logic().piecePos.x, x - 2);
    driver.step(3);
    EXPECT_EQ(logic().piecePos.x, x - 3);
    driver.move(left + qe::Vec2{0, 300});  // off the button
    driver.step(12);
    EXPECT_EQ(logic().piecePos.x, x - 3);
    driver.release(left + qe::Vec2{0, 300});
    driver.step();
}

TEST_F(TetrisE2E, DamagedFilesFallBackToDefaultsAndANewGame) {
    launch();
    putFile("TetrisConfig.dat", std::vector<uint8_t>(15, 0));  // not 16 bytes: ignored
    std::vector<uint8_t> bad(Logic::kRecordLength, 0);
    bad[3] = 0xF0;  // a negative colour
    putFile("CTetrisGame.dat", bad);
    TetrisConfig::resetInstance();
    openTetris();
    EXPECT_FALSE(has(tags::kChooseName));
    EXPECT_EQ(logic().runState, Logic::kFalling);
    EXPECT_EQ(TetrisConfig::instance()->getPlayMode(), CTetrisGame::kButtonsBoth);
    // Layout 2: left and down on the left, right and turn on the right.
    EXPECT_LT(buttonAt(tags::kLeft).x, 360);
    EXPECT_LT(buttonAt(tags::kDown).x, 360);
    EXPECT_GT(buttonAt(tags::kRight).x, 360);
    EXPECT_GT(buttonAt(tags::kTurn).x, 360);
    EXPECT_LT(buttonAt(tags::kLeft).y, buttonAt(tags::kDown).y);
}

// Twenty cleared rows speed the game up; the player is told.
TEST_F(TetrisE2E, ALevelUpShowsItsCue) {
    launch();
    std::vector<uint8_t> rec(Logic::kRecordLength, 0);
    for (int c = 4; c < 10; ++c) rec[size_t(c)] = 2;  // the bottom row but for four cells
    auto put32 = [&](size_t at, int32_t v) {
        for (int i = 0; i < 4; ++i) rec[at + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
    };
    put32(200, 0);  // the bar lies flat at the left, ten rows up
    put32(204, 10);
    for (int c = 0; c < 4; ++c) rec[208 + size_t(c)] = 1, rec[224 + size_t(c)] = 1;
    put32(240, 19);
    put32(244, 0);
    put32(248, 1);
    putFile("CTetrisGame.dat", rec);
    openTetris();
    ASSERT_TRUE(has(tags::kChooseName));
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(tetris_choose_tags::kContinue)));
    EXPECT_FALSE(has(tags::kLevelUpName));
    driver.pressKey(int(Key::KEY_SPACE));
    driver.step(2);
    EXPECT_EQ(logic().lines, 20);
    EXPECT_EQ(logic().level, 2);
    EXPECT_TRUE(has(tags::kLevelUpName));
    driver.advance(2.f);
    EXPECT_FALSE(has(tags::kLevelUpName)) << "the cue goes away by itself";
}

// The best score used to live only in the settings record, so a damaged record reset it.
TEST_F(TetrisE2E, TheBestSurvivesADamagedSettingsRecordAndMovesFromTheOldRecord) {
    launch();
    // An earlier version's record holds a best of 700 and no key of its own exists yet.
    TetrisConfigRecord old;
    old.bestScore = 700;
    const auto bytes = old.encode();
    putFile("TetrisConfig.dat", std::vector<uint8_t>(bytes.begin(), bytes.end()));
    TetrisConfig::resetInstance();
    openTetris();
    EXPECT_EQ(logic().bestScore, 700);
    EXPECT_EQ(store().getIntegerForKey(CTetrisGame::kBestKey, 0), 700);
    // Now the record is damaged; the best stays.
    putFile("TetrisConfig.dat", std::vector<uint8_t>(9, 0xEE));
    TetrisConfig::resetInstance();
    relaunch();
    openTetris();
    EXPECT_EQ(logic().bestScore, 700);
    EXPECT_EQ(TetrisConfig::instance()->getPlayMode(), CTetrisGame::kButtonsBoth) << "the record itself is lost";
}

TEST_F(TetrisE2E, PausePanelChoosesTheControlLayout) {
    openTetris();
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(tags::kPause)));
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(tetris_pause_tags::kLayoutLeft)));
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(tetris_pause_tags::kContinue)));
    driver.step();
    EXPECT_EQ(TetrisConfig::instance()->getPlayMode(), CTetrisGame::kButtonsLeft);
    for (int tag : {tags::kTurn, tags::kRight, tags::kLeft, tags::kDown}) EXPECT_LT(buttonAt(tag).x, 360) << tag;
    EXPECT_EQ(logic().runState, Logic::kFalling);
}

namespace {

class TetrisE2EZh : public TetrisE2E {
protected:
    TetrisE2EZh() { lang = "zh"; }
};

// The side titles sit in the margin beside the well; in Chinese "消除行数" was wider than it.
TEST_F(TetrisE2EZh, SideTitlesAndCountsStayOnScreenInEveryLayout) {
    for (int layout : {CTetrisGame::kButtonsLeft, CTetrisGame::kButtonsRight, CTetrisGame::kButtonsBoth,
                       CTetrisGame::kButtonsColumn}) {
        SCOPED_TRACE(layout);
        TetrisConfig::resetInstance();
        TetrisConfig::instance()->setPlayMode(layout);
        openTetris();
        if (has(tags::kChooseName)) {
            ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(tetris_choose_tags::kNewGame)));
        }
        const float width = qe::Director::getInstance()->getVisibleSize().width;
        for (int tag : {tags::kLinesTitle, tags::kSpeedTitle, tags::kLinesLabel, tags::kSpeedLabel}) {
            qe::Node* n = game()->getChildByTag(tag);
            ASSERT_NE(n, nullptr) << tag;
            const qe::Size size = n->getContentSize();
            ASSERT_GT(size.width, 0) << tag;
            const qe::Vec2 lo = n->convertToWorldSpace({0, 0});
            const qe::Vec2 hi = n->convertToWorldSpace({size.width, size.height});
            EXPECT_GE(lo.x, 0) << tag;
            EXPECT_LE(hi.x, width) << tag;
        }
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(tags::kPause)));
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(tetris_pause_tags::kHome)));
        ASSERT_TRUE(waitScene(hall_tags::kScene, 3.f));
    }
}

}  // namespace
