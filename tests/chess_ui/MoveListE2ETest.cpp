// The in-game menu's move list, played through the headless driver: a known two-player game in
// Chinese notation, its copy on the host's clipboard, a game longer than the list that scrolls,
// and the same list after the game was saved and the application started again.
#include <initializer_list>
#include <string>

#include "challenge/MenuTags.h"
#include "engine/ui/ScrollView.h"
#include "host/HostServices.h"
#include "tests/chess_ui/ChessGameFixture.h"

namespace {

using chessgame::tagRef;
namespace moves = menu_moves_tags;

qe::testing::NodeRef nameRef(const std::string& name) {
    qe::testing::NodeRef r;
    r.name = name;
    return r;
}

class MoveList : public chessgame::ChessGame {
protected:
    // Two players and nobody thinking: frames run as fast as they can, no wall clock needed.
    void launchFast() {
        AppOptions options;
        options.headless = true;
        options.dataDir = dir;
        app = createAppDelegate(options);
        ASSERT_TRUE(driver.start(*app));
        ASSERT_TRUE(driver.waitUntil([&] { return sceneTag() == startui_tags::kStartScene; }, 2.f));
    }

    void playMoves(std::initializer_list<const char*> list) {
        for (const char* m : list) {
            size_t before = play()->getUndoStack().size();
            humanMove(m);
            ASSERT_TRUE(driver.waitUntil([&] { return play()->getUndoStack().size() == before + 1; }, 3.f)) << m;
            driver.advance(0.2f);
        }
    }

    void openMoves() {
        ASSERT_TRUE(driver.tapWidget(tagRef(playui_tags::kMenuButton)));
        ASSERT_TRUE(
            driver.waitUntil([&] { return driver.findTouchableWidget(tagRef(menu_tags::kMoves)) != nullptr; }, 3.f));
        ASSERT_TRUE(driver.tapWidget(tagRef(menu_tags::kMoves)));
        ASSERT_TRUE(driver.waitUntil([&] { return list() != nullptr; }, 2.f));
        driver.advance(0.1f);
    }

    qe::ui::ScrollView* list() const {
        return dynamic_cast<qe::ui::ScrollView*>(driver.findNode(tagRef(moves::kList)));
    }

    std::string cell(const char* prefix, int row) const {
        return driver.labelText(nameRef(prefix + std::to_string(row))).value_or("<missing>");
    }
    std::string rowText(int row) const {
        return cell(moves::kRowNumber, row) + "|" + cell(moves::kRowRed, row) + "|" + cell(moves::kRowBlack, row);
    }

    // Whether the row's number lies inside the list's window on screen.
    bool rowShown(int row) const {
        qe::Node* n = driver.findNode(nameRef(moves::kRowNumber + std::to_string(row)));
        if (!n || !list()) return false;
        qe::Vec2 p = n->getParent()->convertToWorldSpace(n->getPosition());
        qe::Vec2 low = list()->convertToWorldSpace(qe::Vec2(0, 0));
        return p.y > low.y && p.y < low.y + list()->getContentSize().height;
    }

    std::string clipboard() const { return host::services()->getClipboardMsg().value_or(""); }
};

TEST_F(MoveList, ShowsAKnownGameAndCopiesIt) {
    launchFast();
    openGame(startui_tags::kTwoPlayers);
    openMoves();
    EXPECT_TRUE(driver.findNode(tagRef(moves::kEmpty))) << "an empty game says so";
    ASSERT_TRUE(driver.tapWidget(tagRef(moves::kBack)));
    ASSERT_TRUE(driver.waitUntil([&] { return list() == nullptr; }, 1.f));
    ASSERT_TRUE(driver.tapWidget(tagRef(menu_tags::kClose)));
    driver.advance(0.3f);

    playMoves({"h2e2", "h9g7", "h0g2", "i9h9", "i0h0"});
    openMoves();
    EXPECT_FALSE(driver.findNode(tagRef(moves::kEmpty)));
    EXPECT_EQ(rowText(0), "1.|炮二平五|马８进７");
    EXPECT_EQ(rowText(1), "2.|马二进三|车９平８");
    EXPECT_EQ(rowText(2), "3.|车一平二|");
    EXPECT_EQ(driver.findNode(nameRef(std::string(moves::kRowNumber) + "3")), nullptr);

    ASSERT_TRUE(driver.tapWidget(tagRef(moves::kCopy)));
    EXPECT_EQ(clipboard(), std::string(rules::kStartFen) + " moves h2e2 h9g7 h0g2 i9h9 i0h0");

    // Back leaves the menu open; closing it lets the game go on with black to move.
    ASSERT_TRUE(driver.tapWidget(tagRef(moves::kBack)));
    ASSERT_TRUE(driver.waitUntil([&] { return list() == nullptr; }, 1.f));
    ASSERT_TRUE(driver.tapWidget(tagRef(menu_tags::kClose)));
    driver.advance(0.3f);
    playMoves({"g6g5"});
    EXPECT_EQ(play()->getUndoStack().size(), 6u);
}

TEST_F(MoveList, ALongGameScrollsAndComesBackAfterARelaunch) {
    launchFast();
    openGame(startui_tags::kTwoPlayers);
    playMoves({"h2e2", "h7e7", "b2d2", "b7d7", "h0g2", "h9g7", "b0c2", "b9c7", "i0h0", "i9h9", "a0b0",
               "a9b9", "g3g4", "g6g5", "c3c4", "c6c5", "e3e4", "e6e5", "a3a4", "a6a5", "i3i4", "i6i5"});
    openMoves();
    EXPECT_EQ(rowText(0), "1.|炮二平五|炮８平５");
    EXPECT_EQ(rowText(10), "11.|兵一进一|卒９进１");
    ASSERT_GT(list()->getInnerContainerSize().height, list()->getContentSize().height);
    // The list opens on the latest moves; a drag down brings the first ones into view.
    EXPECT_TRUE(rowShown(10));
    EXPECT_FALSE(rowShown(0));
    qe::Vec2 centre = list()->convertToWorldSpace(qe::Vec2(260, 292));
    driver.drag(centre, centre - qe::Vec2(0, 500), 0.5f);
    driver.advance(1.5f);
    EXPECT_TRUE(rowShown(0));
    ASSERT_TRUE(driver.tapWidget(tagRef(moves::kCopy)));
    std::string copied = clipboard();

    // The saved game keeps its moves: the same list after the application starts again.
    driver.shutdown();
    app.reset();
    resetProcessState();
    launchFast();
    ASSERT_TRUE(driver.tapWidget(tagRef(startui_tags::kTwoPlayers)));
    ASSERT_TRUE(
        driver.waitUntil([&] { return driver.findTouchableWidget(tagRef(newgame_tags::kContinue)) != nullptr; }, 3.f));
    ASSERT_TRUE(driver.tapWidget(tagRef(newgame_tags::kContinue)));
    ASSERT_TRUE(driver.waitUntil([&] { return play() != nullptr; }, 3.f));
    driver.advance(0.5f);
    openMoves();
    EXPECT_EQ(rowText(0), "1.|炮二平五|炮８平５");
    EXPECT_EQ(rowText(10), "11.|兵一进一|卒９进１");
    host::services()->copyMsgToClipboard("");
    ASSERT_TRUE(driver.tapWidget(tagRef(moves::kCopy)));
    EXPECT_EQ(clipboard(), copied);
}

}  // namespace
