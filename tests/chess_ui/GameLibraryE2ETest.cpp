// Finished games reach the game library through the play screen as a player ends them: a mate
// against the computer, a mate between two players, a quit at the mate panel; a mate taken back
// from the panel leaves the library again.
#include "chess_ui/logic/GameLibrary.h"
#include "tests/chess_ui/ChessGameFixture.h"

namespace {

using namespace chessgame;
using xiangqi::GameLibrary;
using xiangqi::KeptGame;

class LibraryGame : public ChessGame {
protected:
    // The saved game on fen is opened and the mating move played up to the mate panel.
    void reachTheMatePanel(const char* fen, const char* move, bool twoPlayers) {
        writeSavedGame(fen, 1, twoPlayers);
        launch();
        openGame(twoPlayers ? startui_tags::kTwoPlayers : startui_tags::kComputerGame);
        humanMove(move);
        ASSERT_TRUE(
            driver.waitUntil([&] { return driver.findTouchableWidget(tagRef(kill_tags::kAccept)) != nullptr; }, 20.f))
            << "the mate panel opens";
    }
    static std::string fenOf(const char* fen) {
        rules::FenBoard board{};
        EXPECT_TRUE(rules::parseFen(fen, board, nullptr));
        return rules::toFen(board);
    }
};

TEST_F(LibraryGame, AMateAgainstTheComputerIsKeptAtThePanel) {
    reachTheMatePanel("4k4/R8/9/9/9/9/9/9/1R7/3K5 w", "b1b9", false);
    // Kept at once: a quit here keeps the game as it keeps the result.
    driver.enterBackground();
    stopApp();
    GameLibrary lib;
    ASSERT_EQ(lib.games().size(), 1u);
    const KeptGame& g = lib.games().front();
    EXPECT_EQ(g.startFen, fenOf("4k4/R8/9/9/9/9/9/9/1R7/3K5 w"));
    EXPECT_EQ(g.moves, std::vector<std::string>{"b1b9"});
    EXPECT_EQ(g.result, KeptGame::Result::RedWins);
    EXPECT_EQ(g.reason, KeptGame::Reason::Mate);
    EXPECT_TRUE(g.redHuman);
    EXPECT_FALSE(g.blackHuman);
    EXPECT_EQ(g.level, 1);
}

TEST_F(LibraryGame, ATwoPlayerMateIsKeptWithBothSidesHuman) {
    reachTheMatePanel("3k5/1r7/9/9/9/9/9/9/r8/4K4 b", "b8b0", true);
    ASSERT_TRUE(driver.tapWidget(tagRef(kill_tags::kAccept)));
    driver.advance(0.5f);
    stopApp();
    GameLibrary lib;
    ASSERT_EQ(lib.games().size(), 1u) << "confirming the mate keeps it once";
    const KeptGame& g = lib.games().front();
    EXPECT_EQ(g.result, KeptGame::Result::BlackWins);
    EXPECT_TRUE(g.twoPlayers());
    EXPECT_EQ(g.level, 0);
    EXPECT_EQ(g.moves, std::vector<std::string>{"b8b0"});
}

TEST_F(LibraryGame, AMateTakenBackLeavesTheLibrary) {
    reachTheMatePanel("3k5/9/9/9/9/9/8P/1r7/r8/4K4 w", "i3i4", false);
    ASSERT_EQ(GameLibrary().games().size(), 1u) << "the loss is kept at the mate";
    ASSERT_TRUE(driver.tapWidget(tagRef(kill_tags::kUndo)));
    ASSERT_TRUE(driver.waitUntil([&] { return play()->isSettled(); }, 5.f));
    ASSERT_TRUE(waitForHumanTurn(5.f));
    EXPECT_TRUE(GameLibrary().games().empty()) << "the game goes on: it is not finished";
}

}  // namespace
