// The layout files under resources/ hold every widget the screens find by tag or name, of the
// kind the screen casts it to, inside the panel the screen searches; the board's piece layer
// sits where touches are mapped; and every picture a layout names is shipped.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/StartUITags.h"
#include "challenge/ChallengeTags.h"
#include "challenge/DrawChessTags.h"
#include "challenge/GameOverTags.h"
#include "challenge/HeroRankTags.h"
#include "challenge/KillOkOrUndoTags.h"
#include "challenge/MenuTags.h"
#include "challenge/NewGameTags.h"
#include "challenge/PropShareTags.h"
#include "challenge/ReputationTags.h"
#include "challenge/SetUpTags.h"
#include "challenge/SharePageTags.h"
#include "chess_ui/BoardGeometry.h"
#include "chess_ui/PlayUITags.h"
#include "chess_ui/PlayUIWs.h"
#include "darkchess/PlayUIDarkTags.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "games/blocks/FreeSceneTags.h"
#include "games/colorsquares/FallSquareTags.h"
#include "games/falling/TetrisTags.h"
#include "games/hexagon/HexagonTags.h"
#include "rank_ui/RankLayoutNames.h"
#include "rewards/MoreGameTags.h"
#include "rules/PositionTables.h"
#include "tests/engine/ui/UiTestFixture.h"

using namespace qe;
using qe::ui::Helper;

namespace {

enum class Kind { Any, Button, Text, ImageView, Layout };

struct Need {
    int scope;  // tag of the panel the screen searches in, or -1 for the whole tree
    int tag;
    Kind kind;
};

struct LayoutCase {
    const char* file;
    std::vector<Need> needs;
};

bool isKind(ui::Widget* w, Kind kind) {
    switch (kind) {
        case Kind::Any: return true;
        case Kind::Button: return dynamic_cast<ui::Button*>(w) != nullptr;
        case Kind::Text: return dynamic_cast<ui::Text*>(w) != nullptr;
        case Kind::ImageView: return dynamic_cast<ui::ImageView*>(w) != nullptr;
        case Kind::Layout: return dynamic_cast<ui::Layout*>(w) != nullptr;
    }
    return false;
}

const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::Any: return "widget";
        case Kind::Button: return "Button";
        case Kind::Text: return "Text";
        case Kind::ImageView: return "ImageView";
        case Kind::Layout: return "Layout";
    }
    return "?";
}

std::vector<Need> gameOverNeeds() {
    namespace t = gameover_tags;
    return {{t::kInfoPanel, t::kMinutes, Kind::Text},
            {t::kInfoPanel, t::kSeconds, Kind::Text},
            {t::kInfoPanel, t::kPicture, Kind::ImageView},
            {-1, t::kSteps, Kind::Text},
            {-1, t::kStartMenu, Kind::Any},
            {-1, t::kPlayAgain, Kind::Any},
            {-1, t::kNext, Kind::Button},
            {-1, t::kShare, Kind::Any}};
}

std::vector<Need> darkPlayNeeds() {
    namespace t = playui_dark_tags;
    std::vector<Need> needs = {{t::kPanel, t::kBoard, Kind::Layout},
                               {t::kPanel, t::kSecondsText, Kind::Text},
                               {t::kPanel, t::kMinutesText, Kind::Text},
                               {t::kPanel, t::kComputerPicture, Kind::ImageView},
                               {t::kPanel, t::kPlayerPicture, Kind::ImageView},
                               {t::kPanel, t::kSoundPanel, Kind::Layout},
                               {t::kSoundPanel, playui_tags::kMusicSwitch, Kind::Button},
                               {t::kSoundPanel, playui_tags::kEffectSwitch, Kind::Button}};
    for (int tag : {t::kLeaveButton, t::kSoundButton, t::kNewDealButton, t::kHelpButton, t::kShareButton})
        needs.push_back({t::kPanel, tag, Kind::Button});
    return needs;
}

std::vector<Need> startNeeds() {
    namespace t = startui_tags;
    std::vector<Need> needs;
    for (int tag : {t::kComputerGame, t::kTwoPlayers, t::kChallenge, t::kDarkChess, t::kStatistics, t::kHelp, t::kShare,
                    t::kFeedback, t::kMoreGames})
        needs.push_back({-1, tag, Kind::Any});
    return needs;
}

std::vector<Need> playNeeds() {
    namespace t = playui_tags;
    std::vector<Need> needs = {{t::kPlayPanel, t::kPieceLayer, Kind::Any},
                               {-1, t::kTurnIcon, Kind::ImageView},
                               {-1, t::kSecondsLabel, Kind::Text},
                               {-1, t::kMinutesLabel, Kind::Text},
                               {-1, t::kSoundPanel, Kind::Any},
                               {t::kSoundPanel, t::kMusicSwitch, Kind::Button},
                               {t::kSoundPanel, t::kEffectSwitch, Kind::Button},
                               {t::kPlayPanel, t::kLevelPanel, Kind::Any},
                               {t::kLevelPanel, t::kLevelButton, Kind::Button},
                               {-1, t::kHintCounter, Kind::Any},
                               {t::kHintCounter, t::kHintCount, Kind::Text},
                               {-1, t::kUndoCounter, Kind::Any},
                               {t::kUndoCounter, t::kUndoCount, Kind::Text}};
    for (int tag : {t::kShareButton, t::kMenuButton, t::kSoundButton, t::kHintButton, t::kUndoButton, t::kBackButton,
                    t::kNewGameButton})
        needs.push_back({t::kPlayPanel, tag, Kind::Any});
    return needs;
}

std::vector<Need> menuNeeds() {
    namespace t = menu_tags;
    std::vector<Need> needs = {{t::kPanel, t::kSwapSides, Kind::Button},
                               {t::kPanel, t::kMusic, Kind::Button},
                               {t::kPanel, t::kEffects, Kind::Button},
                               {-1, t::kRedSide, Kind::Any},
                               {-1, t::kBlackSide, Kind::Any}};
    for (int tag : {t::kNewGame, t::kStartMenu, t::kClose, t::kShare, t::kMoves})
        needs.push_back({t::kPanel, tag, Kind::Any});
    return needs;
}

std::vector<Need> menuShareNeeds() {
    std::vector<Need> needs = {{-1, menu_share_tags::kClose, Kind::Any}};
    for (int tag : menu_share_tags::kPlatforms) needs.push_back({-1, tag, Kind::Any});
    return needs;
}

std::vector<Need> setupNeeds() {
    namespace t = setup_tags;
    std::vector<Need> needs = {{-1, t::kRedSide, Kind::Button},    {-1, t::kBlackSide, Kind::Button},
                               {-1, t::kClose, Kind::Any},         {-1, t::kOpenSides, Kind::Any},
                               {-1, t::kOpenLevels, Kind::Button}, {-1, t::kLevelPanel, Kind::Any},
                               {-1, t::kSidePanel, Kind::Any},     {-1, t::kHideLevels, Kind::Any},
                               {-1, t::kHideSides, Kind::Any},     {-1, t::kSetupBody, Kind::Any}};
    for (int level = 1; level <= 7; ++level) needs.push_back({t::kLevelPanel, t::kLevelButtons[level], Kind::Any});
    return needs;
}

std::vector<Need> propShareNeeds() {
    std::vector<Need> needs = {{-1, propshare_tags::kClose, Kind::Any}};
    for (const auto& [tag, platform] : propshare_tags::kPlatforms) needs.push_back({-1, tag, Kind::Any});
    return needs;
}

std::vector<Need> hexagonNeeds() {
    namespace t = hexagon_tags;
    std::vector<Need> needs = {
        {-1, t::kBestPanel, Kind::Layout}, {-1, t::kScorePanel, Kind::Layout}, {-1, t::kCoinPanel, Kind::Layout}};
    for (int tag : {t::kCoinAdd, t::kSound, t::kHelp, t::kPause, t::kPropRefresh, t::kPropDelCell, t::kPropAddCell})
        needs.push_back({-1, tag, Kind::Button});
    return needs;
}

std::vector<Need> fallSquareNeeds() {
    namespace t = fallsquare_tags;
    return {{-1, t::kPause, Kind::Button},
            {-1, t::kHelp, Kind::Button},
            {-1, t::kCoinAdd, Kind::Button},
            {-1, t::kBestPanel, Kind::Layout},
            {-1, t::kScorePanel, Kind::Layout}};
}

std::vector<Need> freeSceneNeeds() {
    namespace t = free_scene_tags;
    std::vector<Need> needs = {
        {-1, t::kGoldLabel, Kind::Any}, {-1, t::kScoreLabel, Kind::Any}, {-1, t::kBestLabel, Kind::Any}};
    for (int tag :
         {t::kSoundButton, t::kPauseButton, t::kRefreshButton, t::kDelCellButton, t::kAddCellButton, t::kGoldButton})
        needs.push_back({-1, tag, Kind::Button});
    return needs;
}

std::vector<Need> freePropNeeds() {
    namespace t = free_prop_tags;
    return {{-1, t::kConfirm, Kind::Button},
            {-1, t::kClose, Kind::Button},
            {-1, t::kTitle, Kind::Any},
            {-1, t::kContent, Kind::Any},
            {-1, t::kGold, Kind::Any}};
}

std::vector<Need> tetrisPauseNeeds() {
    namespace t = tetris_pause_tags;
    std::vector<Need> needs;
    for (int tag : {t::kReplay, t::kContinue, t::kHome, t::kSound, t::kRank}) needs.push_back({-1, tag, Kind::Button});
    for (int tag : {t::kLayoutLeft, t::kLayoutRight, t::kLayoutBoth}) needs.push_back({-1, tag, Kind::Any});
    return needs;
}

const std::vector<LayoutCase>& cases() {
    namespace share = sharepage_tags;
    static const std::vector<LayoutCase> all = {
        {"startui/startui_1.json", startNeeds()},
        {"playui/playui_1.json", playNeeds()},
        {"menu/menu_1.json", menuNeeds()},
        {"menu/menu_share.json", menuShareNeeds()},
        {"menu/menu_moves.json",
         {{-1, menu_moves_tags::kList, Kind::Layout},
          {-1, menu_moves_tags::kCopy, Kind::Button},
          {-1, menu_moves_tags::kBack, Kind::Button},
          {-1, menu_moves_tags::kEmpty, Kind::Text}}},
        {"setup/setup_1.json", setupNeeds()},
        {"sharepage/sharepage_1.json",
         {{share::kBoardPanel, share::kBoardPicture, Kind::ImageView},
          {share::kBannerPanel, share::kBannerPicture, Kind::ImageView},
          {-1, share::kShareFirst, Kind::Any},
          {-1, share::kShareSecond, Kind::Any},
          {-1, share::kClose, Kind::Any}}},
        {"gameover/gameover_canju_win.json", gameOverNeeds()},
        {"gameover/gameover_lose.json", gameOverNeeds()},
        {"gameover/gameover_draw.json", gameOverNeeds()},
        {"playui/playui_dark.json", darkPlayNeeds()},
        {"gameover/gameover_dark_win.json", gameOverNeeds()},
        {"gameover/gameover_dark_lose.json", gameOverNeeds()},
        {"gameover/gameover_dark_draw.json", gameOverNeeds()},
        {"playui/darkchess_newdeal.json",
         {{-1, darkchess_newdeal_tags::kTitle, Kind::Text},
          {-1, darkchess_newdeal_tags::kQuestion, Kind::Text},
          {-1, darkchess_newdeal_tags::kDecline, Kind::Button},
          {-1, darkchess_newdeal_tags::kAccept, Kind::Button}}},
        {"gameover/kill/kill_1.json", {{-1, kill_tags::kAccept, Kind::Button}, {-1, kill_tags::kUndo, Kind::Any}}},
        {"newgame/newgame_1.json", {{-1, newgame_tags::kContinue, Kind::Any}, {-1, newgame_tags::kNewGame, Kind::Any}}},
        {"herorank/herorank.json", {{-1, herorank_tags::kClose, Kind::Any}}},
        {"playui/prop/ui/propshare_1.json", propShareNeeds()},
        {"playui/drawchess.json",
         {{-1, drawchess_tags::kDecline, Kind::Any}, {-1, drawchess_tags::kAccept, Kind::Any}}},
        {"hexagon/HexagonLayer.json", hexagonNeeds()},
        {"colorsquares/FallSquareLayer.json", fallSquareNeeds()},
        {"blocks/FreeScene.json", freeSceneNeeds()},
        {"blocks/CFreeProp.json", freePropNeeds()},
        {"falling/CTetrisChoose.json",
         {{-1, tetris_choose_tags::kContinue, Kind::Button}, {-1, tetris_choose_tags::kNewGame, Kind::Button}}},
        {"falling/CTetrisPause.json", tetrisPauseNeeds()},
        {"reputation/GameReputationLayer.json", {}},
        {"reputation/GoodComment.json", {}},
        {"challenge/messmodel_1.json",
         {{-1, messmodel_tags::kKillerLawsButton, Kind::Button},
          {-1, messmodel_tags::kRoadChessButton, Kind::Button},
          {-1, messmodel_tags::kFamousGamesButton, Kind::Button},
          {-1, messmodel_tags::kCloseButton, Kind::Button}}},
        {"challenge/model/killerlaw_1.json",
         {{-1, killerlaw_tags::kSlider, Kind::Any},
          {-1, killerlaw_tags::kListView, Kind::Any},
          {-1, killerlaw_tags::kBackButton, Kind::Button}}},
        {"ranking/ComRankScene.json", {}},
        {"moregame/CMoreGameLayer.json",
         {{-1, more_game_tags::kClose, Kind::Button},
          {-1, more_game_tags::kTitle, Kind::Text},
          {-1, more_game_tags::kList, Kind::Any},
          {-1, more_game_tags::kEmpty, Kind::Text}}},
        {"moregame/ComWeixin.json",
         {{-1, weixin_tags::kClose, Kind::Button},
          {-1, weixin_tags::kTitle, Kind::Text},
          {-1, weixin_tags::kName, Kind::Text},
          {-1, weixin_tags::kPicture, Kind::ImageView},
          {-1, weixin_tags::kHint, Kind::Text}}},
        {"moregame/CMoreExcitingLayer.json",
         {{-1, more_exciting_tags::kBack, Kind::Button},
          {-1, more_exciting_tags::kTitle, Kind::Text},
          {-1, more_exciting_tags::kList, Kind::Any},
          {-1, more_exciting_tags::kEmpty, Kind::Text}}},
    };
    return all;
}

class LayoutsTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        saved = FileUtils::getInstance().getSearchPaths();
        FileUtils::getInstance().addSearchPath(QELVAR_SOURCE_RESOURCES, true);
    }
    void TearDown() override {
        FileUtils::getInstance().setSearchPaths(saved);
        UiTest::TearDown();
    }
    ui::Widget* load(const std::string& file) {
        ui::Widget* w = ui::LayoutReader::createFromFile(file);
        if (w) scene->addChild(w);
        return w;
    }
    std::vector<std::string> saved;
};

// Walks a widget tree depth first.
void forEachNode(Node* node, const std::function<void(Node*)>& fn) {
    fn(node);
    for (Node* child : node->getChildren()) forEachNode(child, fn);
}

std::string readText(const std::filesystem::path& p) {
    std::ifstream f(p);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Every picture and font a layout names, whatever the widget kind.
void collectFiles(const rapidjson::Value& v, std::set<std::string>& out) {
    static const std::set<std::string> fileFields = {"normal",
                                                     "pressed",
                                                     "disabled",
                                                     "image",
                                                     "backgroundImage",
                                                     "bar",
                                                     "progressBar",
                                                     "ball",
                                                     "ballPressed",
                                                     "ballDisabled",
                                                     "charMap",
                                                     "background",
                                                     "backgroundSelected",
                                                     "cross",
                                                     "backgroundDisabled",
                                                     "crossDisabled",
                                                     "font"};
    if (v.IsObject()) {
        for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
            if (it->value.IsString() && fileFields.count(it->name.GetString())) out.insert(it->value.GetString());
            else collectFiles(it->value, out);
        }
    } else if (v.IsArray()) {
        for (const auto& item : v.GetArray()) collectFiles(item, out);
    }
}

}  // namespace

TEST_F(LayoutsTest, EveryLayoutHoldsTheWidgetsItsScreenLooksUp) {
    for (const LayoutCase& c : cases()) {
        SCOPED_TRACE(c.file);
        logs.clear();
        ui::Widget* root = load(c.file);
        ASSERT_NE(root, nullptr);
        for (const auto& line : logs)
            EXPECT_TRUE(line.find("layout") == std::string::npos || line.find("picture") != std::string::npos) << line;
        for (const Need& n : c.needs) {
            ui::Widget* scope = n.scope < 0 ? root : Helper::seekWidgetByTag(root, n.scope);
            ASSERT_NE(scope, nullptr) << "panel " << n.scope << " missing";
            ui::Widget* w = Helper::seekWidgetByTag(scope, n.tag);
            ASSERT_NE(w, nullptr) << "tag " << n.tag << " missing in panel " << n.scope;
            EXPECT_TRUE(isKind(w, n.kind)) << "tag " << n.tag << " is not a " << kindName(n.kind);
        }
    }
}

TEST_F(LayoutsTest, NamedWidgetsAreThereAndTakeTouches) {
    ui::Widget* rank = load("herorank/herorank.json");
    ASSERT_NE(rank, nullptr);
    EXPECT_NE(dynamic_cast<ui::ListView*>(Helper::seekWidgetByName(rank, herorank_tags::kList)), nullptr);
    bool hasSlider = false;
    forEachNode(rank, [&](Node* n) { hasSlider |= dynamic_cast<ui::Slider*>(n) != nullptr; });
    EXPECT_TRUE(hasSlider);

    for (const char* file : {"reputation/GameReputationLayer.json", "reputation/GoodComment.json"}) {
        SCOPED_TRACE(file);
        ui::Widget* root = load(file);
        ASSERT_NE(root, nullptr);
        for (const char* name : {reputation_tags::kConfirm, reputation_tags::kCancel}) {
            auto* img = dynamic_cast<ui::ImageView*>(Helper::seekWidgetByName(root, name));
            ASSERT_NE(img, nullptr) << name;
            EXPECT_TRUE(img->isTouchEnabled()) << name;
        }
    }
}

TEST_F(LayoutsTest, RankingLayoutHoldsWhatItsScreensLookUp) {
    ui::Widget* root = load("ranking/ComRankScene.json");
    ASSERT_NE(root, nullptr);
    EXPECT_NE(dynamic_cast<ui::ScrollView*>(Helper::seekWidgetByName(root, rank_layout::kListPanel)), nullptr);
    for (const char* panel : {rank_layout::kModifyNamePanel, rank_layout::kInputPanel, rank_layout::kStrPanel}) {
        EXPECT_NE(dynamic_cast<ui::Layout*>(Helper::seekWidgetByName(root, panel)), nullptr) << panel;
    }
    for (const char* button :
         {rank_layout::kBack, rank_layout::kModifyName, rank_layout::kSure, rank_layout::kCancel}) {
        EXPECT_NE(dynamic_cast<ui::Button*>(Helper::seekWidgetByName(root, button)), nullptr) << button;
    }
    for (const char* label : {rank_layout::kMyName, rank_layout::kMyRank, rank_layout::kMyScore}) {
        EXPECT_NE(dynamic_cast<ui::Text*>(Helper::seekWidgetByName(root, label)), nullptr) << label;
    }
    EXPECT_NE(dynamic_cast<ui::ImageView*>(Helper::seekWidgetByName(root, rank_layout::kBackground)), nullptr);
    EXPECT_NE(Helper::seekWidgetByName(root, rank_layout::kFieldAnchor), nullptr);
}

// A touch on a drawn piece must select that piece: the piece layer's points, seen on screen,
// map back to their own squares through the play screen's touch formula, upright and turned.
TEST_F(LayoutsTest, PieceLayerPointsMapBackToTheirSquares) {
    ui::Widget* root = load("playui/playui_1.json");
    ASSERT_NE(root, nullptr);
    ui::Widget* layer =
        Helper::seekWidgetByTag(Helper::seekWidgetByTag(root, playui_tags::kPlayPanel), playui_tags::kPieceLayer);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getContentSize().width, chessboard::kBoardWidth);
    EXPECT_EQ(layer->getContentSize().height, chessboard::kBoardHeight);
    const Vec2 boardPos{chessboard::kBoardCentreX, chessboard::kBoardCentreY};
    const Size boardSize{chessboard::kBoardWidth, chessboard::kBoardHeight};
    for (float angle : {0.f, 180.f}) {
        layer->setRotation(angle);
        for (int row = 3; row <= 12; ++row)
            for (int col = 3; col <= 11; ++col) {
                int sq = row * 16 + col;
                Vec2 onScreen = layer->convertToWorldSpace(chessboard::indexToPos(sq));
                int touched = chessboard::squareAt(boardPos, boardSize, onScreen);
                EXPECT_EQ(angle == 0.f ? touched : rules::flipSquare(touched), sq)
                    << "angle " << angle << " row " << row << " col " << col;
            }
    }
}

// The board is touched through the play layer's own listener, which widgets are asked before:
// a control over the board would swallow the touches meant for the pieces.
TEST_F(LayoutsTest, NoPlayControlCoversTheBoard) {
    ui::Widget* root = load("playui/playui_1.json");
    ASSERT_NE(root, nullptr);
    const Rect board{chessboard::kBoardCentreX - chessboard::kBoardWidth / 2,
                     chessboard::kBoardCentreY - chessboard::kBoardHeight / 2, chessboard::kBoardWidth,
                     chessboard::kBoardHeight};
    const Rect screen{0.f, 0.f, 720.f, 1280.f};
    forEachNode(root, [&](Node* n) {
        auto* w = dynamic_cast<ui::Widget*>(n);
        if (!w || !w->isTouchEnabled()) return;
        Size s = w->getContentSize();
        Vec2 a = w->convertToWorldSpace(Vec2{0.f, 0.f}), b = w->convertToWorldSpace(Vec2{s.width, s.height});
        Rect box{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
        EXPECT_FALSE(box.intersectsRect(board)) << "tag " << w->getTag() << " \"" << w->getName() << "\"";
        EXPECT_TRUE(screen.containsPoint(Vec2{box.getMinX(), box.getMinY()}) &&
                    screen.containsPoint(Vec2{box.getMaxX(), box.getMaxY()}))
            << "tag " << w->getTag() << " off screen";
    });
}

// In English a button must not speak Chinese: its words come from a picture the language's
// search path picks (or from bilingual captions beside it), never from a Chinese title or a
// picture named for the Chinese language.
TEST_F(LayoutsTest, NoButtonCarriesChineseOnlyWords) {
    std::function<void(const rapidjson::Value&, const char*)> walk = [&](const rapidjson::Value& v, const char* file) {
        if (v.IsObject()) {
            for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
                std::string field = it->name.GetString();
                if (it->value.IsString()) {
                    std::string text = it->value.GetString();
                    bool cjk = std::any_of(text.begin(), text.end(), [](char ch) { return (ch & 0x80) != 0; });
                    EXPECT_FALSE(field == "title" && cjk) << file << ": button title \"" << text << "\"";
                    EXPECT_FALSE(text.size() > 7 && text.compare(text.size() - 7, 7, "_zh.png") == 0)
                        << file << " names \"" << text << "\"";
                } else {
                    walk(it->value, file);
                }
            }
        } else if (v.IsArray()) {
            for (const auto& item : v.GetArray()) walk(item, file);
        }
    };
    for (const LayoutCase& c : cases()) {
        rapidjson::Document doc;
        std::string text = readText(std::filesystem::path(QELVAR_SOURCE_RESOURCES) / c.file);
        doc.Parse(text.c_str());
        ASSERT_FALSE(doc.HasParseError()) << c.file;
        walk(doc, c.file);
    }
}

// A picture missing from the assembled resources shows as the placeholder pattern.
TEST_F(LayoutsTest, EveryPictureALayoutNamesIsShipped) {
    const char* assembled = std::getenv("QELVAR_RESOURCES");
    if (!assembled || !std::filesystem::is_directory(assembled)) GTEST_SKIP() << "QELVAR_RESOURCES is not set";
    const std::filesystem::path root(assembled);
    for (const LayoutCase& c : cases()) {
        rapidjson::Document doc;
        std::string text = readText(std::filesystem::path(QELVAR_SOURCE_RESOURCES) / c.file);
        doc.Parse(text.c_str());
        ASSERT_FALSE(doc.HasParseError()) << c.file;
        std::set<std::string> files;
        collectFiles(doc, files);
        for (const std::string& f : files) {
            bool neutral = std::filesystem::exists(root / f);
            bool localized = std::filesystem::exists(root / "PublicRes/zh" / f) &&
                             std::filesystem::exists(root / "PublicRes/en" / f);
            EXPECT_TRUE(neutral || localized) << c.file << " names \"" << f << "\"";
        }
    }
}
