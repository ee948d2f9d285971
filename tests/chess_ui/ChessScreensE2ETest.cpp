// The chess screens around a game as a player meets them: the back key on the panels over the
// board, and going to and fro between the start menu and a game.
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "challenge/DrawChess.h"
#include "challenge/DrawChessTags.h"
#include "challenge/GameOverTags.h"
#include "challenge/MenuTags.h"
#include "challenge/ReputationTags.h"
#include "challenge/SharePageTags.h"
#include "engine/platform/SpriteFrame.h"
#include "engine/platform/SpriteFrameCache.h"
#include "engine/platform/Texture2D.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "tests/chess_ui/ChessGameFixture.h"

namespace chessgame {
namespace {

// Plays the chess screens through taps and the back key and checks which panels, scenes and
// pictures are there afterwards. The helpers open a board, press back, play one ply by touch and
// carry an ended game on to its result panel; the tests chain them and find the panels as tagged
// children of the play node. That node is asked for afresh through play() at each step, since it
// is null until a board opens and is not kept from one game to the next. Changes on screen take
// frames, so an action is followed by a wait before its outcome is checked.
class ChessScreens : public FixedStepGame {
protected:
    // Ends its first wait as soon as the play node exists, then runs 30 more frames so that the
    // first tap does not fall into the opening of the screen.
    void openComputerGame() {
        tapTag(startui_tags::kComputerGame);
        ASSERT_TRUE(waitFrames([&] { return play() != nullptr; }, 180)) << "the board did not open";
        for (int i = 0; i < 30; ++i) frame();
    }
    // Three frames are enough for a panel to go, but a caller that expects a change of scene still
    // has to wait for it.
    void back() {
        driver.pressBack();
        for (int i = 0; i < 3; ++i) frame();
    }
    // Null means either that no child has the tag or that no game is open, so a check that a panel
    // is gone needs a check of play() beside it.
    qe::Node* panel(int tag) const { return play() ? play()->getChildByTag(tag) : nullptr; }

    // The count is static and would carry over from tests run earlier in the same process, so it
    // is set again after the base class has done its own reset.
    void resetProcessState() override {
        FixedStepGame::resetProcessState();
        PlayUIWs::s_finishedGames = 0;  // the second game of the test is the one the rating dialog comes for
    }

    // Both sides by touch: one ply from the move's squares, then until the board is still.
    void touchMove(const char* iccs) {
        // The move is two squares of two characters each: for "b1b9" the first tap goes to b1, and
        // iccs + 2 points at "b9" for the second.
        tapAt(pointOf(square(iccs)));
        tapAt(pointOf(square(iccs + 2)));
        // The result of the wait is dropped, so a ply that was refused does not fail here; it
        // shows in what the caller checks next.
        waitFrames([&] { return play()->isSettled(); }, 60);
    }

    // After the game ends: the rating dialog answered "Later" when it comes first, then the
    // result panel, faded in.
    void reachResultPanel() {
        qe::testing::NodeRef later;
        later.name = reputation_tags::kCancel;
        // Waits for whichever comes first, as the rating dialog holds the result panel back until
        // it is answered.
        ASSERT_TRUE(waitFrames(
            [&] { return panel(playui_tags::kResultPanel) != nullptr || driver.findTouchableWidget(later) != nullptr; },
            120));
        // Without a result panel the wait must have ended on the dialog, which is counted before
        // it is dismissed.
        if (!panel(playui_tags::kResultPanel)) {
            ++ratingDialogs;
            for (int i = 0; i < 30; ++i) frame();
            std::string why;
            ASSERT_TRUE(driver.tapWidget(later, &why)) << why;
            ASSERT_TRUE(waitFrames([&] { return panel(playui_tags::kResultPanel) != nullptr; }, 60));
        }
        for (int i = 0; i < 130; ++i) frame();
    }

    // The result panel's picture shows the screenshot this game's end saved: the same pixels as
    // the file holds now.
    void expectPictureOfThisGame(const char* when) {
        // The cast gives null for a missing widget as well as for one of another type, so the
        // single check below covers both.
        auto* pic = dynamic_cast<qe::ui::ImageView*>(
            qe::ui::Helper::seekWidgetByTag(panel(playui_tags::kResultPanel), gameover_tags::kPicture));
        ASSERT_NE(pic, nullptr) << when;
        ASSERT_TRUE(play()->getSuccessSpot()) << when << ": no screenshot taken";
        const std::string path = qe::FileUtils::getInstance().getWritablePath() + play()->getGameOverSpot();
        EXPECT_EQ(pic->getTextureFile(), path) << when;
        // The picture draws the frame cached under its file name.
        qe::SpriteFrame* frame = qe::SpriteFrameCache::getInstance()->getSpriteFrameByName(path);
        ASSERT_TRUE(frame && frame->getTexture() && frame->getTexture()->getSurface()) << when;
        qe::Texture2D* shown = frame->getTexture();
        // Read straight from the disk, past the sprite frame cache, so a cached frame older than
        // the file shows up as a difference.
        SDL_Surface* file = IMG_Load(path.c_str());
        ASSERT_NE(file, nullptr) << when;
        // Both pictures are brought to the same four-byte pixel format first; otherwise equal
        // pictures stored in different formats would compare as different bytes.
        SDL_Surface* a = SDL_ConvertSurfaceFormat(shown->getSurface(), SDL_PIXELFORMAT_RGBA32, 0);
        SDL_Surface* b = SDL_ConvertSurfaceFormat(file, SDL_PIXELFORMAT_RGBA32, 0);
        ASSERT_TRUE(a && b);
        // The loop below walks both surfaces with the width and height of the first, so the sizes
        // must agree before any row is read.
        ASSERT_EQ(a->w, b->w) << when;
        ASSERT_EQ(a->h, b->h) << when;
        bool same = true;
        // Rows are compared one at a time because each surface has its own pitch and may pad its
        // rows. Only the pixels count: a picture 100 wide compares 400 bytes a row. The first
        // differing row ends the loop.
        for (int y = 0; y < a->h && same; ++y)
            same = std::memcmp(static_cast<uint8_t*>(a->pixels) + y * a->pitch,
                               static_cast<uint8_t*>(b->pixels) + y * b->pitch, size_t(a->w) * 4) == 0;
        EXPECT_TRUE(same) << when << ": the panel shows another game's picture";
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
        SDL_FreeSurface(file);
    }
    // The follow-us, comment and game-centre buttons lie on the result panel, not over the board.
    void expectBottomRowOnThePanel() {
        qe::Node* result = panel(playui_tags::kResultPanel);
        ASSERT_NE(result, nullptr);
        qe::Node* info = qe::ui::Helper::seekWidgetByTag(dynamic_cast<qe::ui::Widget*>(result->getChildByTag(1)),
                                                         gameover_tags::kInfoPanel);
        ASSERT_NE(info, nullptr);
        // A bounding box is in the coordinates of the node's parent, and the nodes compared here
        // may have different parents, so both corners are taken to world space. The size comes
        // from the converted corners and so includes any scale: under a parent at (10, 10) scaled
        // by 2, a box at (5, 5) of 20 x 10 becomes one at (20, 20) of 40 x 20.
        auto worldBox = [](qe::Node* n) {
            const qe::Rect b = n->getBoundingBox();
            const qe::Vec2 a = n->getParent()->convertToWorldSpace(b.origin);
            const qe::Vec2 c = n->getParent()->convertToWorldSpace(b.origin + qe::Vec2{b.size.width, b.size.height});
            return qe::Rect{a.x, a.y, c.x - a.x, c.y - a.y};
        };
        const qe::Rect panelBox = worldBox(info);
        int found = 0;
        for (int tag : {gameover_tags::kFollow, gameover_tags::kComment, gameover_tags::kGameCentre}) {
            qe::Node* b = qe::ui::Helper::seekWidgetByTag(dynamic_cast<qe::ui::Widget*>(result->getChildByTag(1)), tag);
            // A layout may lack some of the three buttons; the count makes sure that at least one
            // was there to be checked.
            if (!b) continue;
            ++found;
            const qe::Rect box = worldBox(b);
            // For an upright box two opposite corners inside the panel mean that the whole box is
            // inside.
            EXPECT_TRUE(panelBox.containsPoint(box.origin) &&
                        panelBox.containsPoint(box.origin + qe::Vec2{box.size.width, box.size.height}))
                << "button " << tag << " lies outside the result panel";
            // Only visible widgets with a positive tag that are direct children of the info panel
            // are compared. A visible button that was itself such a child would fail here, since
            // its box meets itself.
            for (qe::Node* child : info->getChildren()) {
                if (auto* w = dynamic_cast<qe::ui::Widget*>(child); w && w->isVisible() && w->getTag() > 0) {
                    EXPECT_FALSE(worldBox(w).intersectsRect(box))
                        << "button " << tag << " lies on widget " << w->getTag();
                }
            }
        }
        EXPECT_GT(found, 0) << "no game-centre button";
    }
    // Adds up over the calls of reachResultPanel within one test; GoogleTest builds a new fixture
    // object for each test, so it starts at 0 again.
    int ratingDialogs = 0;
};

// Takes the panels one at a time, then two stacked, then a draw offer, and last the bare board,
// where the same key leaves for the start menu. Each step relies on the one before having left the
// game open with nothing over it.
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
    // One press may take only the topmost layer, so the menu has to outlive the first press and go
    // with the second.
    ASSERT_NE(panel(playui_tags::kMenuLayer), nullptr) << "the move list and the menu closed at once";
    EXPECT_EQ(panel(playui_tags::kMenuLayer)->getChildByTag(menu_tags::kMovesPage), nullptr);
    back();
    EXPECT_EQ(panel(playui_tags::kMenuLayer), nullptr);

    // The draw offer is declined: the game goes on.
    play()->addChild(DrawChess::create("playui/drawchess.json", play()), 100, playui_tags::kDrawOffer);
    // The offer was put on the board by hand, without a repetition having been played, and gets a
    // frame before the key is pressed.
    frame();
    back();
    EXPECT_EQ(panel(playui_tags::kDrawOffer), nullptr);
    ASSERT_NE(play(), nullptr);
    EXPECT_EQ(panel(playui_tags::kResultPanel), nullptr) << "the back key accepted the draw";
    // The result panel can come many frames after a game ends, so its absence this soon proves
    // little; the game-over flag is checked as well.
    EXPECT_FALSE(play()->getSearchEngineWs()->getGameOver());

    // With nothing open the key leaves the game.
    back();
    EXPECT_TRUE(waitFrames([&] { return sceneTag() == startui_tags::kStartScene; }, 30));
}

TEST_F(ChessScreens, EveryResultPanelShowsTheGameItEnds) {
    // Two two-player games in a row: red mates in the first; the second, a new game from the
    // start, is drawn on the knights' repetition, and the rating dialog comes before its panel.
    writeSavedGame("4k4/R8/9/9/9/9/9/9/1R7/3K5 w", 3, true);  // level 3: a repetition offers the draw
    // The saved position has to be written before the launch, so that the two-player button opens
    // it and not a fresh game.
    launchOnFixedStep();
    tapTag(startui_tags::kTwoPlayers);
    ASSERT_TRUE(waitFrames([&] { return play() != nullptr; }, 180));
    for (int i = 0; i < 30; ++i) frame();
    // The rook runs up the open b file to b9 and checks the king on e9 along the rank, while the
    // rook on a8 holds the rank below: mate.
    touchMove("b1b9");
    ASSERT_TRUE(waitFrames([&] { return driver.findTouchableWidget(tagRef(kill_tags::kAccept)) != nullptr; }, 60));
    tapTag(kill_tags::kAccept);
    reachResultPanel();
    expectPictureOfThisGame("the first game");
    expectBottomRowOnThePanel();

    tapTag(gameover_tags::kPlayAgain);
    // In the first frames after the tap play() can still be the ended game, which is settled too;
    // its result panel tells it from the new one.
    ASSERT_TRUE(waitFrames([&] { return play() && !panel(playui_tags::kResultPanel) && play()->isSettled(); }, 120));
    for (int i = 0; i < 30; ++i) frame();
    // Each side brings a knight out and back, so the opening position stands again after plies 4,
    // 8 and 12.
    const char* cycle[] = {"b0c2", "b9c7", "c2b0", "c7b9"};
    // Stops at the offer, as further taps would fall on the dialog and not on the board.
    for (int ply = 0; ply < 12 && !panel(playui_tags::kDrawOffer); ++ply) touchMove(cycle[ply % 4]);
    ASSERT_TRUE(waitFrames([&] { return panel(playui_tags::kDrawOffer) != nullptr; }, 60)) << "no draw offer";
    for (int i = 0; i < 30; ++i) frame();
    tapTag(drawchess_tags::kAccept);
    reachResultPanel();
    EXPECT_EQ(ratingDialogs, 1) << "the rating dialog came before the second panel";
    expectPictureOfThisGame("the second game");
}

TEST_F(ChessScreens, TheSharePageKeepsTheBoardsShape) {
    launchOnFixedStep();
    openComputerGame();
    tapTag(playui_tags::kShareButton);
    ASSERT_TRUE(waitFrames([&] { return panel(playui_tags::kSharePage) != nullptr; }, 30));
    for (int i = 0; i < 5; ++i) frame();
    auto* pic = dynamic_cast<qe::ui::ImageView*>(
        qe::ui::Helper::seekWidgetByTag(panel(playui_tags::kSharePage), sharepage_tags::kBoardPicture));
    ASSERT_NE(pic, nullptr);
    const qe::Size shown = pic->getContentSize();
    const qe::Size board = play()->getBoardSize();
    // The shapes are compared by ratio because the sizes differ: a board of 540 x 600 shown at 270
    // x 300 gives 0.9 both times.
    EXPECT_NEAR(shown.width / shown.height, board.width / board.height, 0.01f) << "the board is stretched";
    EXPECT_LE(shown.width, 270.f + 0.5f);
    EXPECT_LE(shown.height, 480.f + 0.5f);
    // At least one side has to fill its limit. A picture of 270 x 300 gives 1.0 and 0.63 and
    // passes; one of 200 x 222 gives 0.74 and 0.46 and fails, although it has the right shape.
    EXPECT_GE(std::max(shown.width / 270.f, shown.height / 480.f), 0.99f) << "as large as its box allows";
}

TEST_F(ChessScreens, GoingBackAndForthKeepsOneStartMenu) {
    launchOnFixedStep();
    for (int trip = 0; trip < 10; ++trip) {
        openComputerGame();
        // With a game open there may be the start menu and the board, no more; a menu added on
        // each return would make the count grow from trip to trip.
        EXPECT_LE(qe::Director::getInstance()->getSceneCount(), 2u) << "trip " << trip;
        // Even trips leave by the button on the screen and odd ones by the back key, so both ways
        // are taken five times, in turn.
        if (trip % 2 == 0) tapTag(playui_tags::kBackButton);
        else back();
        ASSERT_TRUE(waitFrames([&] { return sceneTag() == startui_tags::kStartScene; }, 60)) << "trip " << trip;
        EXPECT_EQ(qe::Director::getInstance()->getSceneCount(), 1u) << "trip " << trip;
    }
}

}  // namespace
}  // namespace chessgame
