// The chess screens around a game as a player meets them: the back key on the panels over the
// board, and going to and fro between the start menu and a game.
#include "challenge/DrawChess.h"
#include "challenge/MenuTags.h"
#include "tests/chess_ui/ChessGameFixture.h"

namespace chessgame {
namespace {

class ChessScreens : public FixedStepGame {
protected:
    void openComputerGame() {
        tapTag(startui_tags::kComputerGame);
        ASSERT_TRUE(waitFrames([&] { return play() != nullptr; }, 180)) << "the board did not open";
        for (int i = 0; i < 30; ++i) frame();
    }
    void back() {
        driver.pressBack();
        for (int i = 0; i < 3; ++i) frame();
    }
    qe::Node* panel(int tag) const { return play() ? play()->getChildByTag(tag) : nullptr; }
};

TEST_F(ChessScreens, TheBackKeyClosesTheFrontPanelTheSafeWay) {
    launchOnFixedStep();
    openComputerGame();
    struct Case {
        const char* what;
        int button;  // opens the panel
        int panelTag;
    };
    for (const Case& c : {Case{"menu", playui_tags::kMenuButton, playui_tags::kMenuLayer},
                          Case{"share page", playui_tags::kShareButton, playui_tags::kSharePage},
                          Case{"level list", playui_tags::kLevelButton, playui_tags::kSetUpLayer}}) {
        tapTag(c.button);
        ASSERT_TRUE(waitFrames([&] { return panel(c.panelTag) != nullptr; }, 30)) << c.what << " did not open";
        for (int i = 0; i < 20; ++i) frame();
        back();
        EXPECT_EQ(panel(c.panelTag), nullptr) << "the back key left the " << c.what << " open";
        ASSERT_NE(play(), nullptr) << "the back key on the " << c.what << " left the game";
    }

    // The menu's move list goes first, then the menu.
    tapTag(playui_tags::kMenuButton);
    ASSERT_TRUE(waitFrames([&] { return panel(playui_tags::kMenuLayer) != nullptr; }, 30));
    tapTag(menu_tags::kMoves);
    ASSERT_TRUE(waitFrames([&] { return panel(playui_tags::kMenuLayer)->getChildByTag(menu_tags::kMovesPage); }, 30));
    back();
    ASSERT_NE(panel(playui_tags::kMenuLayer), nullptr) << "the move list and the menu closed at once";
    EXPECT_EQ(panel(playui_tags::kMenuLayer)->getChildByTag(menu_tags::kMovesPage), nullptr);
    back();
    EXPECT_EQ(panel(playui_tags::kMenuLayer), nullptr);

    // The draw offer is declined: the game goes on.
    play()->addChild(DrawChess::create("playui/drawchess.json", play()), 100, playui_tags::kDrawOffer);
    frame();
    back();
    EXPECT_EQ(panel(playui_tags::kDrawOffer), nullptr);
    ASSERT_NE(play(), nullptr);
    EXPECT_EQ(panel(playui_tags::kResultPanel), nullptr) << "the back key accepted the draw";
    EXPECT_FALSE(play()->getSearchEngineWs()->getGameOver());

    // With nothing open the key leaves the game.
    back();
    EXPECT_TRUE(waitFrames([&] { return sceneTag() == startui_tags::kStartScene; }, 30));
}

TEST_F(ChessScreens, GoingBackAndForthKeepsOneStartMenu) {
    launchOnFixedStep();
    for (int trip = 0; trip < 10; ++trip) {
        openComputerGame();
        EXPECT_LE(qe::Director::getInstance()->getSceneCount(), 2u) << "trip " << trip;
        if (trip % 2 == 0) tapTag(playui_tags::kBackButton);
        else back();
        ASSERT_TRUE(waitFrames([&] { return sceneTag() == startui_tags::kStartScene; }, 60)) << "trip " << trip;
        EXPECT_EQ(qe::Director::getInstance()->getSceneCount(), 1u) << "trip " << trip;
    }
}

}  // namespace
}  // namespace chessgame
