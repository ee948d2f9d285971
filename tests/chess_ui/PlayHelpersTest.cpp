// The play screen's small helpers, each alone: the daily allowance of hints and undos and the
// piece sprites of the piece layer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "chess_ui/PieceSprites.h"
#include "chess_ui/logic/PropAllowance.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Layout.h"
#include "tests/engine/ui/UiTestFixture.h"
#include "tests/support/TempFolder.h"

namespace {

class PropAllowanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.made());
        dir = folder.path();
        qe::FileUtils::getInstance().setWritablePath(dir);
        qe::SettingsStore::resetInstance();
    }
    void TearDown() override { qe::SettingsStore::resetInstance(); }
    qe::SettingsStore& store() { return qe::SettingsStore::getInstance(); }
    qelvar_test::TempFolder folder{"qelvar-props"};
    std::string dir;
};

TEST_F(PropAllowanceTest, LoadByDay) {
    struct Case {
        const char* what;
        int storedDay;  // 0: never reset
        int today;
        int hintsLeft, undosLeft, hintsUsed;
        bool noLimit;
    };
    // Stored before: 1 hint and 1 undo used, limits lifted; today's remote allowance 3 / 2.
    const Case cases[] = {
        {"first game ever", 0, 7, 3, 2, 0, false},
        {"same day", 7, 7, 2, 1, 1, true},
        {"a new day", 6, 7, 3, 2, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store().setIntegerForKey(PropAllowance::kDayKey, c.storedDay);
        store().setIntegerForKey(PropAllowance::kHintedLimitKey, 1);
        store().setIntegerForKey(PropAllowance::kUndoedLimitKey, 1);
        store().setBoolForKey(PropAllowance::kNoLimitKey, c.storedDay != 0);
        PropAllowance props;
        props.load(store(), c.today, 3, 2);
        EXPECT_EQ(props.hintLimit, c.hintsLeft);
        EXPECT_EQ(props.undoLimit, c.undosLeft);
        EXPECT_EQ(props.hintedLimit, c.hintsUsed);
        EXPECT_EQ(props.noLimit, c.noLimit);
        EXPECT_EQ(store().getIntegerForKey(PropAllowance::kDayKey, 0), c.today);
    }
}

TEST_F(PropAllowanceTest, SavedCountersComeBackTheSameDay) {
    PropAllowance used;
    used.load(store(), 12, 2, 2);
    used.hintLimit = 0;
    used.hintedLimit = 2;
    used.undoLimit = 1;
    used.undoedLimit = 1;
    used.save(store());
    store().flush();
    qe::SettingsStore::resetInstance();
    PropAllowance again;
    again.load(store(), 12, 2, 2);
    EXPECT_EQ(again.hintLimit, 0);
    EXPECT_EQ(again.undoLimit, 1);
    EXPECT_EQ(again.undoedLimit, 1);
}

class PieceSpritesTest : public qe::uitest::UiTest {};

TEST_F(PieceSpritesTest, CreateFindRaiseLowerRemove) {
    qe::Node* layer = qe::Node::create();
    scene->addChild(layer);
    PieceSprites pieces;
    pieces.attach(layer);
    qe::Sprite* rook = pieces.create(qe::Vec2{40.f, 775.f}, 12, 0x33, false);
    ASSERT_NE(rook, nullptr);
    // A selection frame on the same square carries no piece code and is never taken for a piece.
    qe::Sprite* frame = qe::Sprite::create("playui/piece/redk.png");
    layer->addChild(frame, 0, 0x33);
    EXPECT_EQ(pieces.at(0x33), rook);
    EXPECT_EQ(PieceSprites::codeOf(rook), 12);
    EXPECT_EQ(PieceSprites::codeOf(frame), 0);

    for (bool turned : {false, true}) {
        SCOPED_TRACE(turned);
        qe::Vec2 home = rook->getPosition();
        PieceSprites::raise(rook, turned);
        EXPECT_EQ(rook->getPosition(), home + PieceSprites::raiseOffset(turned));
        EXPECT_FLOAT_EQ(rook->getScale(), PieceSprites::kRaisedScale);
        PieceSprites::lower(rook, turned);
        EXPECT_EQ(rook->getPosition(), home);
        EXPECT_FLOAT_EQ(rook->getScale(), 1.f);
    }
    EXPECT_EQ(PieceSprites::raiseOffset(true), qe::Vec2(-10.f, 20.f));

    EXPECT_EQ(pieces.remove(0x33), 12);
    EXPECT_EQ(pieces.at(0x33), nullptr);
    EXPECT_EQ(pieces.remove(0x33), 0);
    pieces.releaseAll();
}

TEST_F(PieceSpritesTest, TheTurnedBoardShowsItsRiverWordsUpright) {
    // The layer turns by 180 degrees for a player on black's side: a plain board picture turned
    // with it puts "楚河 汉界" upside down, so the turned layer shows the picture drawn for it.
    auto* board = qe::ui::Layout::create();
    board->setBackGroundImage(PieceSprites::kBoardPicture);
    scene->addChild(board);
    PieceSprites pieces;
    pieces.attach(board);
    for (float angle : {180.f, 0.f, 180.f}) {
        pieces.turn(angle);
        const char* expected = angle != 0.f ? PieceSprites::kTurnedBoardPicture : PieceSprites::kBoardPicture;
        EXPECT_EQ(board->getBackGroundImageFile(), expected) << angle;
        EXPECT_TRUE(qe::FileUtils::getInstance().isFileExist(expected)) << expected;
        EXPECT_FLOAT_EQ(board->getRotation(), angle);
    }
}

}  // namespace
