// The challenge catalogues played through the headless driver as a player plays them: the start
// menu opens the chooser, a page opens, a tile opens its puzzle, the player follows our proof
// against the computer's defence (whatever it answers, the solver gives the next mating move),
// the result panel and the "ok" mark follow, the lock holds and lifts, Next stops at the lock
// boundary and at the end, a half-played puzzle resumes through the preview, and damaged files
// are survived.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/AppEntry.h"
#include "app/SoundManager.h"
#include "app/StartUI.h"
#include "app/StartUITags.h"
#include "challenge/ChallengeLayer.h"
#include "challenge/ChallengeModel.h"
#include "challenge/ChallengeTags.h"
#include "challenge/GameOverTags.h"
#include "challenge/GameReputationLayer.h"
#include "challenge/KillOkOrUndoTags.h"
#include "challenge/NewGameOrContine.h"
#include "challenge/NewGameTags.h"
#include "challenge/TempPlayUILayer.h"
#include "challenge/logic/ChallengeCatalog.h"
#include "chess_ui/BoardGeometry.h"
#include "chess_ui/PlayUITags.h"
#include "chess_ui/PlayUIWs.h"
#include "economy/MyUserHelper.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/SpriteFrame.h"
#include "engine/platform/SpriteFrameCache.h"
#include "engine/platform/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Driver.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "persistence/LockManager.h"
#include "persistence/RecordCodec.h"
#include "persistence/SaveFileManager.h"
#include "rules/PositionTables.h"
#include "tests/support/AppFixture.h"
#include "tools/puzzlegen/MateSolver.h"
#include "tools/puzzlegen/PuzzleRules.h"

using qe::testing::Driver;
using qe::testing::NodeRef;

namespace {

NodeRef byName(const char* name) {
    NodeRef r;
    r.name = name;
    return r;
}

constexpr int kCatalogueButtons[3] = {messmodel_tags::kKillerLawsButton, messmodel_tags::kRoadChessButton,
                                      messmodel_tags::kFamousGamesButton};

class Challenge : public qelvar_test::AppFixture {
protected:
    Challenge() : AppFixture("qelvar-challenge") {}

    void SetUp() override {
        AppFixture::SetUp();
        qe::SettingsStore::getInstance().setBoolForKey("firststart", true);
        qe::SettingsStore::getInstance().flush();
    }

    void resetProcessState() override {
        AppFixture::resetProcessState();
        g_bNextComment = false;
        g_bPopScene = false;
        PlayUIWs::s_finishedGames = 0;
    }

    void unlock() {
        qe::SettingsStore::getInstance().setBoolForKey(LockManager::kCommentedKey, true);
        qe::SettingsStore::getInstance().flush();
    }

    void launch() {
        Driver::Options o;
        o.realtime = true;  // the computer defends on its worker thread
        ASSERT_TRUE(startApp(appOptions(), o));
        ASSERT_TRUE(driver.waitUntil([&] { return sceneTag() == startui_tags::kStartScene; }, 2.f));
    }

    PlayUIWs* play() const {
        qe::Scene* s = driver.runningScene();
        if (!s || s->getTag() != playui_tags::kPlayScene) return nullptr;
        return dynamic_cast<PlayUIWs*>(s->getChildByTag(playui_tags::kPlayLayer));
    }

    qe::Node* chooser() const {
        qe::Scene* s = driver.runningScene();
        if (!s || s->getTag() != startui_tags::kStartScene) return nullptr;
        qe::Node* start = s->getChildByTag(startui_tags::kStartLayer);
        return start ? start->getChildByTag(startui_tags::kChallengePage) : nullptr;
    }

    ChallengeModel* page(int model) const {
        qe::Node* c = chooser();
        return c ? dynamic_cast<ChallengeModel*>(c->getChildByName(challenge::catalogue(model).pageName)) : nullptr;
    }

    void openCatalogue(int model) {
        if (!chooser()) {
            ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(startui_tags::kChallenge)));
        }
        ASSERT_TRUE(driver.waitUntil([&] { return chooser() != nullptr; }, 2.f)) << "the chooser opens";
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(kCatalogueButtons[model])));
        ASSERT_TRUE(driver.waitUntil([&] { return page(model) != nullptr; }, 2.f)) << "the page opens";
        driver.advance(0.2f);
    }

    void tapTile(int model, int flat) {
        qe::ui::Widget* tile = page(model)->tileAt(flat);
        ASSERT_NE(tile, nullptr);
        const qe::Size size = tile->getContentSize();
        driver.tap(tile->convertToWorldSpace(qe::Vec2{size.width / 2, size.height / 2}));
    }

    void openPuzzle(int model, int flat) {
        tapTile(model, flat);
        ASSERT_TRUE(driver.waitUntil([&] { return play() != nullptr; }, 3.f)) << "the puzzle opens";
        ASSERT_TRUE(waitForHumanTurn(5.f));
    }

    bool humanTurn() const {
        PlayUIWs* p = play();
        return p && p->curRole()->isHuman() && !p->isComputerThinking() && p->getSlidingMove() == nullptr &&
               p->getSideToMove() == 0;
    }
    bool waitForHumanTurn(float seconds) {
        return driver.waitUntil([&] { return humanTurn(); }, seconds);
    }

    bool matePanelOpen() const { return driver.findTouchableWidget(NodeRef::ofTag(kill_tags::kAccept)) != nullptr; }

    void humanMove(int mv) {
        const auto pointOf = [&](int sq) {
            return play()->getPieceLayer()->convertToWorldSpace(chessboard::indexToPos(sq));
        };
        driver.tap(pointOf(rules::moveSrc(mv)));
        driver.tap(pointOf(rules::moveDst(mv)));
    }

    // Plays red's proven mating moves against whatever the computer answers, until the mate.
    void solveOpenPuzzle() {
        puzzlegen::MateSolver solver(16);
        for (int move = 0; move < 12; ++move) {
            PositionStructMD pos;
            puzzlegen::Board board;
            std::copy(std::begin(play()->getPosStruct()->ucpcSquares), std::end(play()->getPosStruct()->ucpcSquares),
                      board.begin());
            puzzlegen::loadBoard(pos, board);
            solver.clear();
            const int left = solver.solve(pos, 12 - move, 2000000);
            ASSERT_GT(left, 0) << "red keeps a forced mate after " << move << " moves";
            const int mv = solver.winningMove(pos, left);
            const size_t before = play()->getUndoStack().size();
            humanMove(mv);
            ASSERT_TRUE(driver.waitUntil([&] { return play()->getUndoStack().size() > before; }, 3.f))
                << "the move is made";
            if (left == 1) break;
            ASSERT_TRUE(driver.waitUntil([&] { return matePanelOpen() || humanTurn(); }, 60.f))
                << "the computer answers";
            ASSERT_FALSE(matePanelOpen()) << "the puzzle ended before the proven mate";
        }
        ASSERT_TRUE(driver.waitUntil([&] { return matePanelOpen(); }, 5.f)) << "the mate panel opens";
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(kill_tags::kAccept)));
        waitForResultPanel();
    }

    void waitForResultPanel() {
        // Every second finished puzzle the rating dialog comes first; declining it shows the panel.
        driver.advance(0.2f);
        if (driver.findTouchableWidget(byName("img_cancel"))) {
            ASSERT_TRUE(driver.tapWidget(byName("img_cancel")));
        }
        ASSERT_TRUE(driver.waitUntil(
            [&] { return play() && play()->getChildByTag(playui_tags::kResultPanel) != nullptr; }, 3.f))
            << "the result panel opens";
        EXPECT_EQ(play()->getGameResult(), 1);
    }

    int status(int model, int flat) const {
        return SaveFileManager::getInstance()->getStModelBigSmall()[model].status[flat];
    }

    void writeFile(const std::string& name, const std::string& bytes) {
        std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
    }
};

class EachCatalogue : public Challenge, public ::testing::WithParamInterface<int> {};

}  // namespace

TEST_P(EachCatalogue, SolvingTheFirstPuzzleMarksItOk) {
    const int model = GetParam();
    launch();
    openCatalogue(model);
    const challenge::Catalogue& c = challenge::catalogue(model);
    auto* list = dynamic_cast<qe::ui::ListView*>(
        qe::ui::Helper::seekWidgetByTag(page(model)->getRoot(), killerlaw_tags::kListView));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(int(list->getItemCount()), (c.puzzleCount + 2) / 3);
    EXPECT_EQ(page(model)->tileCount(), c.puzzleCount);
    EXPECT_NE(page(model)->tileAt(c.firstLocked)->getChildByTag(killerlaw_tags::kLockIcon), nullptr)
        << "the first locked puzzle shows its lock";
    EXPECT_EQ(page(model)->tileAt(c.firstLocked - 1)->getChildByTag(killerlaw_tags::kLockIcon), nullptr);

    openPuzzle(model, 0);
    EXPECT_EQ(play()->getStrFile(), challenge::puzzlePath(model, 0));
    EXPECT_EQ(status(model, 0), 2) << "an opened puzzle is marked tried at once";
    solveOpenPuzzle();
    EXPECT_EQ(status(model, 0), 1);
    const persistence::HeroRankTable rank = SaveFileManager::getInstance()->readHeroRankInfo();
    EXPECT_EQ(rank[size_t(c.heroRankRow * 3)], 1) << "the catalogue's statistics row counts the win";
    EXPECT_FALSE(
        std::filesystem::exists(dir + "/" + SaveFileManager::puzzleInfoFileName(challenge::puzzlePath(model, 0))));
    EXPECT_NE(driver.findTouchableWidget(NodeRef::ofTag(gameover_tags::kNext)), nullptr) << "Next is offered";

    // Back from the result panel to the page: the tile now shows the "ok" mark, once.
    driver.pressBack();
    ASSERT_TRUE(driver.waitUntil([&] { return page(model) != nullptr; }, 3.f)) << "back on the page";
    driver.advance(0.2f);
    qe::ui::Widget* tile = page(model)->tileAt(0);
    ASSERT_NE(tile->getChildByTag(killerlaw_tags::kOkMark), nullptr);
    EXPECT_EQ(dynamic_cast<qe::ui::Layout*>(tile)->getBackGroundImageFile(), "challenge/model/smallbks.png");
    int marks = 0;
    for (qe::Node* child : tile->getChildren()) marks += child->getTag() == killerlaw_tags::kOkMark;
    EXPECT_EQ(marks, 1);

    // challenge.dat holds it after a relaunch.
    stopApp();
    launch();
    EXPECT_EQ(status(model, 0), 1);
}

INSTANTIATE_TEST_SUITE_P(Catalogues, EachCatalogue,
                         ::testing::Values(challenge::kKillerLaws, challenge::kRoadChess, challenge::kFamousGames));

// Tried and solved tiles as a player reads them, in both languages: the name readable on the
// pale tile, the solved seal clear of the name, and in English an English line under it.
class TileLooks : public Challenge, public ::testing::WithParamInterface<const char*> {
protected:
    // WCAG contrast of two colours (1 to 21).
    static double contrast(const qe::Color4B& a, const qe::Color4B& b) {
        auto lum = [](const qe::Color4B& c) {
            auto lin = [](double v) {
                v /= 255.0;
                return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
        };
        double x = lum(a), y = lum(b);
        if (x < y) std::swap(x, y);
        return (x + 0.05) / (y + 0.05);
    }
    // The mean colour of a tile's picture.
    static qe::Color4B meanColour(const std::string& picture) {
        qe::SpriteFrame* f = qe::SpriteFrameCache::getInstance()->getSpriteFrameByName(picture);
        SDL_Surface* s = f && f->getTexture() ? f->getTexture()->getSurface() : nullptr;
        if (!s) return {};
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        double sum[3] = {}, n = 0;
        for (int y = 0; y < rgba->h; ++y)
            for (int x = 0; x < rgba->w; ++x) {
                const uint8_t* p = static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
                if (p[3] < 200) continue;
                for (int c = 0; c < 3; ++c) sum[c] += p[c];
                ++n;
            }
        SDL_FreeSurface(rgba);
        return n > 0 ? qe::Color4B{uint8_t(sum[0] / n), uint8_t(sum[1] / n), uint8_t(sum[2] / n), 255} : qe::Color4B{};
    }
};

TEST_P(TileLooks, NamesReadOnEveryTileAndTheSealLeavesThemClear) {
    const std::string lang = GetParam();
    persistence::ChallengeTable table = persistence::freshChallengeTable();
    table[0].status[0] = 1;  // solved
    table[0].status[1] = 2;  // tried
    const std::vector<uint8_t> bytes = persistence::encodeChallengeTable(table);
    writeFile("challenge.dat", std::string(bytes.begin(), bytes.end()));
    AppOptions options = appOptions();
    options.lang = lang;
    Driver::Options o;
    o.realtime = true;
    ASSERT_TRUE(startApp(options, o));
    ASSERT_TRUE(driver.waitUntil([&] { return sceneTag() == startui_tags::kStartScene; }, 2.f));
    openCatalogue(challenge::kKillerLaws);
    for (int flat : {0, 1, 2}) {
        SCOPED_TRACE("tile " + std::to_string(flat));
        auto* tile = dynamic_cast<qe::ui::Layout*>(page(challenge::kKillerLaws)->tileAt(flat));
        ASSERT_NE(tile, nullptr);
        const qe::Color4B behind = meanColour(tile->getBackGroundImageFile());
        std::vector<qe::ui::Text*> lines;
        for (int tag : {killerlaw_tags::kTileLabel, killerlaw_tags::kTileEnglishLabel})
            if (auto* t = dynamic_cast<qe::ui::Text*>(tile->getChildByTag(tag))) lines.push_back(t);
        ASSERT_EQ(lines.size(), lang == "en" ? 2u : 1u) << "an English line in English only";
        EXPECT_EQ(lines[0]->getString(), challenge::tileLabel(challenge::kKillerLaws, flat));
        if (lang == "en") {
            EXPECT_EQ(lines[1]->getString(), challenge::tileLabelEnglish(challenge::kKillerLaws, flat));
        }
        for (qe::ui::Text* line : lines) {
            EXPECT_GE(contrast(line->getTextColor(), behind), 3.0) << line->getString() << " does not stand out";
            // The words themselves (not the box they are laid out in) stay clear of the seal.
            qe::ui::Text* bare = qe::ui::Text::create(line->getString(), line->getFontName(), line->getFontSize());
            const qe::Size words = bare->getContentSize();
            const qe::Rect wordsBox{line->getPosition().x - words.width / 2, line->getPosition().y - words.height / 2,
                                    words.width, words.height};
            if (qe::Node* seal = tile->getChildByTag(killerlaw_tags::kOkMark)) {
                EXPECT_FALSE(seal->getBoundingBox().intersectsRect(wordsBox))
                    << "the seal covers " << line->getString();
            }
        }
        EXPECT_EQ(tile->getChildByTag(killerlaw_tags::kOkMark) != nullptr, flat == 0);
    }
    if (lang != "en") return;
    // Every English line of every catalogue fits on one line of its tile.
    for (int model : {challenge::kKillerLaws, challenge::kRoadChess, challenge::kFamousGames}) {
        if (!page(model)) {
            if (qe::Node* open = page(challenge::kKillerLaws)) open->removeFromParent();
            if (qe::Node* open = page(challenge::kRoadChess)) open->removeFromParent();
            openCatalogue(model);
        }
        for (int flat = 0; flat < page(model)->tileCount(); ++flat) {
            auto* line = dynamic_cast<qe::ui::Text*>(
                page(model)->tileAt(flat)->getChildByTag(killerlaw_tags::kTileEnglishLabel));
            ASSERT_NE(line, nullptr) << model << "/" << flat;
            qe::ui::Text* bare = qe::ui::Text::create(line->getString(), line->getFontName(), line->getFontSize());
            EXPECT_LE(bare->getContentSize().width, line->getTextAreaSize().width) << line->getString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, TileLooks, ::testing::Values("en", "zh"));

TEST_F(Challenge, LockedTileAsksForARatingAndConfirmingLiftsTheLock) {
    launch();
    openCatalogue(challenge::kKillerLaws);
    ASSERT_TRUE(LockManager::getInstance()->getLock());
    tapTile(challenge::kKillerLaws, 9);
    driver.advance(0.2f);
    EXPECT_EQ(play(), nullptr) << "a locked tile never opens its puzzle";
    ASSERT_NE(driver.findTouchableWidget(byName("img_confirm")), nullptr) << "the rating dialog asks";
    ASSERT_TRUE(driver.tapWidget(byName("img_confirm")));
    driver.advance(0.2f);
    EXPECT_FALSE(LockManager::getInstance()->getLock());
    for (int i = 0; i < 104; ++i)
        EXPECT_EQ(page(challenge::kKillerLaws)->tileAt(i)->getChildByTag(killerlaw_tags::kLockIcon), nullptr) << i;
    openPuzzle(challenge::kKillerLaws, 9);
    EXPECT_EQ(play()->getStrFile(), challenge::puzzlePath(challenge::kKillerLaws, 9));
}

TEST_F(Challenge, NextAtTheLockBoundaryAsksThenRetriesOrGoesOn) {
    launch();
    openCatalogue(challenge::kKillerLaws);
    openPuzzle(challenge::kKillerLaws, 8);
    solveOpenPuzzle();
    qe::Scene* before = driver.runningScene();
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(gameover_tags::kNext)));
    driver.advance(0.2f);
    EXPECT_EQ(driver.runningScene(), before) << "no scene change while the dialog asks";
    ASSERT_NE(driver.findTouchableWidget(byName("img_cancel")), nullptr) << "the rating dialog asks";
    ASSERT_TRUE(driver.tapWidget(byName("img_cancel")));
    ASSERT_TRUE(driver.waitUntil([&] { return driver.runningScene() != before && play(); }, 3.f));
    EXPECT_EQ(play()->getStrFile(), challenge::puzzlePath(challenge::kKillerLaws, 8)) << "declined: puzzle 8 again";
    EXPECT_TRUE(play()->getUndoStack().empty());
    EXPECT_TRUE(LockManager::getInstance()->getLock());

    ASSERT_TRUE(waitForHumanTurn(5.f));
    solveOpenPuzzle();
    before = driver.runningScene();
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(gameover_tags::kNext)));
    driver.advance(0.2f);
    ASSERT_TRUE(driver.tapWidget(byName("img_confirm")));
    ASSERT_TRUE(driver.waitUntil([&] { return driver.runningScene() != before && play(); }, 3.f));
    EXPECT_EQ(play()->getStrFile(), challenge::puzzlePath(challenge::kKillerLaws, 9)) << "confirmed: puzzle 9";
    EXPECT_FALSE(LockManager::getInstance()->getLock());
    EXPECT_EQ(SaveFileManager::getInstance()->getStIntModelBigSmall().small, 9);
}

TEST_F(Challenge, NextIsHiddenAtTheLastPuzzleOfEachCatalogue) {
    unlock();
    launch();
    for (int model = 0; model < challenge::kCatalogueCount; ++model) {
        SCOPED_TRACE(model);
        openCatalogue(model);
        const int last = challenge::catalogue(model).puzzleCount - 1;
        page(model)->sliderPercentChangeEvent(100.f);
        driver.advance(0.1f);
        openPuzzle(model, last);
        EXPECT_EQ(play()->getStrFile(), challenge::puzzlePath(model, last));
        play()->RoleGameOver(1);  // the long last mates are proven by the puzzle test
        waitForResultPanel();
        EXPECT_EQ(driver.findTouchableWidget(NodeRef::ofTag(gameover_tags::kNext)), nullptr);
        EXPECT_TRUE(StartUI::isLastPuzzle());
        EXPECT_EQ(status(model, last), 1);
        driver.pressBack();
        ASSERT_TRUE(driver.waitUntil([&] { return page(model) != nullptr; }, 3.f));
        driver.advance(0.2f);
        EXPECT_GT(page(model)->getPercent(), 99.f) << "the page keeps its scroll position";
        EXPECT_NE(page(model)->tileAt(last)->getChildByTag(killerlaw_tags::kOkMark), nullptr);
        ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(killerlaw_tags::kBackButton)));
        driver.advance(0.2f);
    }
}

TEST_F(Challenge, HalfPlayedPuzzleResumesThroughThePreview) {
    launch();
    openCatalogue(challenge::kRoadChess);
    openPuzzle(challenge::kRoadChess, 0);
    puzzlegen::MateSolver solver(16);
    PositionStructMD pos;
    puzzlegen::Board board;
    std::copy(std::begin(play()->getPosStruct()->ucpcSquares), std::end(play()->getPosStruct()->ucpcSquares),
              board.begin());
    puzzlegen::loadBoard(pos, board);
    humanMove(solver.winningMove(pos, 12));
    ASSERT_TRUE(driver.waitUntil([&] { return play()->getUndoStack().size() == 2 && humanTurn(); }, 60.f))
        << "the computer answers";
    driver.pressBack();  // leave mid-puzzle
    ASSERT_TRUE(driver.waitUntil([&] { return page(challenge::kRoadChess) != nullptr; }, 3.f));
    driver.advance(0.2f);
    const std::string info = SaveFileManager::puzzleInfoFileName(challenge::puzzlePath(challenge::kRoadChess, 0));
    ASSERT_TRUE(std::filesystem::exists(dir + "/" + info)) << "the half-played puzzle is saved";

    tapTile(challenge::kRoadChess, 0);
    driver.advance(0.3f);
    ASSERT_NE(page(challenge::kRoadChess)->getChildByTag(killerlaw_tags::kPreview), nullptr) << "the preview asks";
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(newgame_tags::kContinue)));
    ASSERT_TRUE(driver.waitUntil([&] { return play() != nullptr; }, 3.f));
    ASSERT_TRUE(waitForHumanTurn(5.f));
    EXPECT_EQ(play()->getUndoStack().size(), 2u) << "both moves are back";
    solveOpenPuzzle();
    EXPECT_EQ(status(challenge::kRoadChess, 0), 1);

    // Next plays the following puzzle at once, fresh, marked tried.
    qe::Scene* solved = driver.runningScene();
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(gameover_tags::kNext)));
    ASSERT_TRUE(driver.waitUntil([&] { return driver.runningScene() != solved && play(); }, 3.f));
    EXPECT_EQ(play()->getStrFile(), challenge::puzzlePath(challenge::kRoadChess, 1));
    EXPECT_TRUE(play()->getUndoStack().empty());
    EXPECT_EQ(status(challenge::kRoadChess, 1), 2);
    EXPECT_EQ(SaveFileManager::getInstance()->getStIntModelBigSmall().small, 1);
    driver.pressBack();
    ASSERT_TRUE(driver.waitUntil([&] { return page(challenge::kRoadChess) != nullptr; }, 3.f));
    driver.advance(0.2f);
    EXPECT_EQ(page(challenge::kRoadChess)->getChildByTag(killerlaw_tags::kPreview), nullptr)
        << "the preview goes when the puzzle is left";
}

TEST_F(Challenge, AMissedAttackIsRetriedAtOnce) {
    launch();
    openCatalogue(challenge::kKillerLaws);
    openPuzzle(challenge::kKillerLaws, 3);
    // A legal move after which no mate by checks is left: red lets the attack go.
    PositionStructMD pos;
    puzzlegen::Board board;
    std::copy(std::begin(play()->getPosStruct()->ucpcSquares), std::end(play()->getPosStruct()->ucpcSquares),
              board.begin());
    puzzlegen::loadBoard(pos, board);
    puzzlegen::MateSolver solver(16);
    solver.setChecksOnly(true);
    int moves[rules::kMoveBufferSize];
    const int n = puzzlegen::legalMoves(pos, moves);
    int miss = 0;
    for (int i = 0; i < n && !miss; ++i) {
        pos.MakeMove(moves[i]);
        if (!solver.defenceLoses(pos, 11)) miss = moves[i];
        pos.UndoMakeMove();
    }
    ASSERT_NE(miss, 0);
    humanMove(miss);
    ASSERT_TRUE(driver.waitUntil([&] { return play()->getUndoStack().size() >= 2 && humanTurn(); }, 60.f));
    qe::Scene* missed = driver.runningScene();
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(playui_tags::kNewGameButton)));
    ASSERT_TRUE(driver.waitUntil([&] { return driver.runningScene() != missed && play(); }, 3.f));
    EXPECT_EQ(play()->getStrFile(), challenge::puzzlePath(challenge::kKillerLaws, 3));
    EXPECT_TRUE(play()->getUndoStack().empty()) << "the puzzle starts over";
    ASSERT_TRUE(waitForHumanTurn(5.f));
    solveOpenPuzzle();
}

TEST_F(Challenge, DamagedFilesAreSurvived) {
    // A damaged info file starts the puzzle fresh; a short "challenge.dat" reads as far as it goes.
    const std::string info = SaveFileManager::puzzleInfoFileName(challenge::puzzlePath(challenge::kFamousGames, 0));
    writeFile(info, "01.1\0garbage that is no record");
    std::string table(100, '\0');
    table[4 + 4 * 1] = 1;  // killer-law puzzle 1 solved, the rest cut off
    writeFile(SaveFileManager::kChallengeFileName, table);
    launch();
    EXPECT_EQ(status(challenge::kKillerLaws, 1), 1);
    EXPECT_EQ(status(challenge::kFamousGames, 0), 0);
    openCatalogue(challenge::kKillerLaws);
    EXPECT_NE(page(challenge::kKillerLaws)->tileAt(1)->getChildByTag(killerlaw_tags::kOkMark), nullptr);
    ASSERT_TRUE(driver.tapWidget(NodeRef::ofTag(killerlaw_tags::kBackButton)));
    driver.advance(0.2f);
    openCatalogue(challenge::kFamousGames);
    openPuzzle(challenge::kFamousGames, 0);
    EXPECT_TRUE(play()->getUndoStack().empty()) << "a damaged save starts the puzzle fresh";
    int pieces = 0;
    for (uint8_t pc : play()->getPosStruct()->ucpcSquares) pieces += pc != 0;
    EXPECT_GT(pieces, 4) << "the puzzle's own position";

    // A missing puzzle file gives an empty board, never a crash.
    auto empty = TempPlayUILayer::puzzleBoard("challenge/model/fmschess/999.dat");
    ASSERT_TRUE(empty.has_value());
    for (uint8_t pc : *empty) EXPECT_EQ(pc, 0);
}
