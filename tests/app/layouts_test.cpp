// The layout files under resources/ hold every widget the screens find by tag or name, of the
// kind the screen casts it to, inside the panel the screen searches; the board's piece layer
// sits where touches are mapped; and every picture a layout names is shipped.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "chess_ui/PlayUIWs.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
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
    return {{70, 67, Kind::Text},  {70, 448, Kind::Text}, {70, 76, Kind::ImageView}, {-1, 68, Kind::Text},
            {-1, 65, Kind::Any},   {-1, 66, Kind::Any},   {-1, 129, Kind::Button},   {-1, 773, Kind::Any}};
}

const std::vector<LayoutCase>& cases() {
    static const std::vector<LayoutCase> all = {
        {"startui/startui_1.json",
         {{-1, 75, Kind::Any}, {-1, 80, Kind::Any}, {-1, 73, Kind::Any}, {-1, 275, Kind::Any}, {-1, 127, Kind::Any},
          {-1, 161, Kind::Any}, {-1, 77, Kind::Any}, {-1, 79, Kind::Any}, {-1, 125, Kind::Any}}},
        {"playui/playui_1.json",
         {{40, 290, Kind::Any}, {-1, 41, Kind::ImageView}, {-1, 43, Kind::Text}, {-1, 47, Kind::Text},
          {-1, 953, Kind::Any}, {953, 954, Kind::Button}, {953, 955, Kind::Button}, {40, 647, Kind::Any},
          {647, 94, Kind::Button}, {-1, 96, Kind::Any}, {96, 174, Kind::Text}, {-1, 98, Kind::Any},
          {98, 175, Kind::Text}, {40, 32, Kind::Any}, {40, 34, Kind::Any}, {40, 36, Kind::Any}, {40, 38, Kind::Any},
          {40, 50, Kind::Any}, {40, 111, Kind::Any}, {40, 646, Kind::Any}}},
        {"menu/menu_1.json",
         {{213, 106, Kind::Any}, {213, 100, Kind::Any}, {213, 98, Kind::Any}, {213, 264, Kind::Button},
          {213, 104, Kind::Any}, {213, 102, Kind::Button}, {213, 103, Kind::Button}, {-1, 260, Kind::Any},
          {-1, 262, Kind::Any}}},
        {"menu/menu_share.json",
         {{-1, 98, Kind::Any}, {-1, 134, Kind::Any}, {-1, 136, Kind::Any}, {-1, 137, Kind::Any},
          {-1, 138, Kind::Any}, {-1, 139, Kind::Any}}},
        {"setup/setup_1.json",
         {{-1, 98, Kind::Button}, {-1, 81, Kind::Button}, {-1, 83, Kind::Any}, {-1, 85, Kind::Any},
          {-1, 86, Kind::Button}, {-1, 87, Kind::Any}, {-1, 107, Kind::Any}, {87, 90, Kind::Any},
          {87, 88, Kind::Any}, {87, 95, Kind::Any}, {87, 94, Kind::Any}, {87, 93, Kind::Any}, {87, 92, Kind::Any},
          {87, 91, Kind::Any}, {-1, 122, Kind::Any}, {-1, 123, Kind::Any}}},
        {"sharepage/sharepage_1.json",
         {{4, 19, Kind::ImageView}, {7, 20, Kind::ImageView}, {-1, 16, Kind::Any}, {-1, 14, Kind::Any},
          {-1, 17, Kind::Any}}},
        {"gameover/gameover_canju_win.json", gameOverNeeds()},
        {"gameover/gameover_lose.json", gameOverNeeds()},
        {"gameover/gameover_draw.json", gameOverNeeds()},
        {"gameover/kill/kill_1.json", {{-1, 10, Kind::Button}, {-1, 12, Kind::Any}}},
        {"newgame/newgame_1.json", {{-1, 6, Kind::Any}, {-1, 7, Kind::Any}}},
        {"herorank/herorank.json", {{-1, 45, Kind::Any}}},
        {"playui/prop/ui/propshare_1.json",
         {{-1, 134, Kind::Any}, {-1, 136, Kind::Any}, {-1, 137, Kind::Any}, {-1, 138, Kind::Any},
          {-1, 139, Kind::Any}, {-1, 140, Kind::Any}}},
        {"playui/drawchess.json", {{-1, 45, Kind::Any}, {-1, 46, Kind::Any}}},
        {"reputation/GameReputationLayer.json", {}},
        {"reputation/GoodComment.json", {}},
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
    static const std::set<std::string> fileFields = {
        "normal", "pressed", "disabled", "image", "backgroundImage", "bar", "progressBar", "ball", "ballPressed",
        "ballDisabled", "charMap", "background", "backgroundSelected", "cross", "backgroundDisabled",
        "crossDisabled", "font"};
    if (v.IsObject()) {
        for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
            if (it->value.IsString() && fileFields.count(it->name.GetString()))
                out.insert(it->value.GetString());
            else
                collectFiles(it->value, out);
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
            EXPECT_TRUE(line.find("layout") == std::string::npos || line.find("picture") != std::string::npos)
                << line;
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
    EXPECT_NE(dynamic_cast<ui::ListView*>(Helper::seekWidgetByName(rank, "list")), nullptr);
    bool hasSlider = false;
    forEachNode(rank, [&](Node* n) { hasSlider |= dynamic_cast<ui::Slider*>(n) != nullptr; });
    EXPECT_TRUE(hasSlider);

    for (const char* file : {"reputation/GameReputationLayer.json", "reputation/GoodComment.json"}) {
        SCOPED_TRACE(file);
        ui::Widget* root = load(file);
        ASSERT_NE(root, nullptr);
        for (const char* name : {"img_confirm", "img_cancel"}) {
            auto* img = dynamic_cast<ui::ImageView*>(Helper::seekWidgetByName(root, name));
            ASSERT_NE(img, nullptr) << name;
            EXPECT_TRUE(img->isTouchEnabled()) << name;
        }
    }
}

// A touch on a drawn piece must select that piece: the piece layer's points, seen on screen,
// map back to their own squares through the play screen's touch formula, upright and turned.
TEST_F(LayoutsTest, PieceLayerPointsMapBackToTheirSquares) {
    ui::Widget* root = load("playui/playui_1.json");
    ASSERT_NE(root, nullptr);
    ui::Widget* layer = Helper::seekWidgetByTag(Helper::seekWidgetByTag(root, 40), 290);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getContentSize().width, 720.f);
    EXPECT_EQ(layer->getContentSize().height, 823.f);
    const Vec2 boardPos{360.f, 534.f};
    const Size boardSize{720.f, 823.f};
    for (float angle : {0.f, 180.f}) {
        layer->setRotation(angle);
        for (int row = 3; row <= 12; ++row)
            for (int col = 3; col <= 11; ++col) {
                int sq = row * 16 + col;
                Vec2 onScreen = layer->convertToWorldSpace(chessboard::indexToPos(sq));
                int touched = chessboard::squareAt(boardPos, boardSize, onScreen);
                EXPECT_EQ(angle == 0.f ? touched : 254 - touched, sq)
                    << "angle " << angle << " row " << row << " col " << col;
            }
    }
}

// The board is touched through the play layer's own listener, which widgets are asked before:
// a control over the board would swallow the touches meant for the pieces.
TEST_F(LayoutsTest, NoPlayControlCoversTheBoard) {
    ui::Widget* root = load("playui/playui_1.json");
    ASSERT_NE(root, nullptr);
    const Rect board{0.f, 534.f - 823.f / 2, 720.f, 823.f};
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
