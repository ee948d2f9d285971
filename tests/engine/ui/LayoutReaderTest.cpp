// Layout files: what a good file builds, and what bad files do (a log line and a null result,
// or the bad part skipped), never a crash.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "UiTestFixture.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextField.h"
#include "tests/support/TempFolder.h"

using namespace qe;
using qe::ui::Helper;
using qe::ui::LayoutReader;

namespace {

ui::Widget* fromText(const std::string& json) {
    return LayoutReader::createFromData(json.data(), json.size(), "test.json");
}

const char* kGood = R"({
  "version": 1,
  "root": {
    "type": "Layout", "name": "root", "tag": 1, "size": [720, 1280], "backgroundColor": [10, 20, 30, 128],
    "clipping": true,
    "children": [
      { "type": "Button", "name": "btn_start", "tag": 75, "position": [360, 640], "size": [300, 96],
        "normal": "missing/normal.png", "title": "开始 Start", "fontSize": 30, "titleColor": [1, 2, 3],
        "anchor": [0.5, 0], "scale": [2, 3], "rotation": 15, "z": 4, "opacity": 100, "enabled": false },
      { "type": "Text", "name": "txt", "tag": 5, "text": "你好", "fontSize": 40, "visible": false,
        "hAlign": "right", "color": [250, 0, 0] },
      { "type": "ImageView", "tag": 6, "image": "missing/pic.png", "size": [50, 60], "flipX": true,
        "touchEnabled": true, "swallowTouches": false },
      { "type": "TextAtlas", "tag": 7, "text": "123", "charMap": "missing/digits.png", "itemWidth": 32,
        "itemHeight": 48, "startChar": "0" },
      { "type": "ScrollView", "tag": 8, "size": [300, 300], "innerSize": [300, 900], "direction": "vertical",
        "bounce": false, "children": [ { "type": "Widget", "tag": 81 } ] },
      { "type": "ListView", "tag": 9, "size": [300, 300], "itemsMargin": 10, "gravity": "left",
        "children": [ { "type": "Layout", "tag": 91, "size": [100, 50] },
                      { "type": "Layout", "tag": 92, "size": [100, 50] } ] },
      { "type": "PageView", "tag": 10, "size": [400, 300], "currentPage": 1,
        "children": [ { "type": "Panel", "tag": 101 }, { "type": "Panel", "tag": 102 } ] },
      { "type": "Slider", "tag": 11, "percent": 40, "size": [200, 10] },
      { "type": "CheckBox", "tag": 12, "selected": true, "size": [40, 40] },
      { "type": "TextField", "tag": 13, "placeholder": "名字", "maxLength": 5, "maxLengthBytes": true,
        "text": "abcdefgh", "password": true }
    ]
  }
})";

}  // namespace

class LayoutReaderTest : public qe::uitest::UiTest {};

TEST_F(LayoutReaderTest, BuildsTheTreeWithEveryField) {
    ui::Widget* root = fromText(kGood);
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    frame();  // drawing the whole tree must work

    auto* layout = dynamic_cast<ui::Layout*>(root);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(root->getName(), "root");
    EXPECT_EQ(layout->getBackGroundColorOpacity(), 128);
    EXPECT_TRUE(layout->isClippingEnabled());
    EXPECT_EQ(root->getAnchorPoint(), Vec2(0, 0)) << "layouts default to the bottom-left anchor";

    auto* btn = dynamic_cast<ui::Button*>(Helper::seekWidgetByName(root, "btn_start"));
    ASSERT_NE(btn, nullptr);
    EXPECT_EQ(Helper::seekWidgetByTag(root, 75), btn);
    EXPECT_EQ(btn->getTitleText(), "开始 Start");
    EXPECT_EQ(btn->getTitleColor(), Color3B(1, 2, 3));
    EXPECT_EQ(btn->getPosition(), Vec2(360, 640));
    EXPECT_EQ(btn->getAnchorPoint(), Vec2(0.5f, 0));
    EXPECT_EQ(btn->getContentSize(), Size(300, 96)) << "a given size wins over the picture's";
    EXPECT_FLOAT_EQ(btn->getScaleX(), 2);
    EXPECT_FLOAT_EQ(btn->getScaleY(), 3);
    EXPECT_FLOAT_EQ(btn->getRotation(), 15);
    EXPECT_EQ(btn->getLocalZOrder(), 4);
    EXPECT_EQ(btn->getOpacity(), 100);
    EXPECT_FALSE(btn->isEnabled());
    EXPECT_TRUE(btn->isTouchEnabled());
    EXPECT_TRUE(logged("missing/normal.png")) << "a missing picture is named in the log";

    auto* txt = dynamic_cast<ui::Text*>(Helper::seekWidgetByTag(root, 5));
    ASSERT_NE(txt, nullptr);
    EXPECT_EQ(txt->getString(), "你好");
    EXPECT_FALSE(txt->isVisible());
    EXPECT_EQ(txt->getTextHorizontalAlignment(), TextHAlignment::RIGHT);
    EXPECT_EQ(txt->getColor(), Color3B(250, 0, 0));
    EXPECT_GT(txt->getContentSize().width, 0) << "the size follows the text";
    EXPECT_FALSE(txt->isTouchEnabled());

    auto* img = dynamic_cast<ui::ImageView*>(Helper::seekWidgetByTag(root, 6));
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->getContentSize(), Size(50, 60));
    EXPECT_TRUE(img->isFlippedX());
    EXPECT_TRUE(img->isTouchEnabled());
    EXPECT_FALSE(img->isSwallowTouches());

    auto* atlas = dynamic_cast<ui::TextAtlas*>(Helper::seekWidgetByTag(root, 7));
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getString(), "123");

    auto* sv = dynamic_cast<ui::ScrollView*>(Helper::seekWidgetByTag(root, 8));
    ASSERT_NE(sv, nullptr);
    EXPECT_EQ(sv->getInnerContainerSize(), Size(300, 900));
    EXPECT_FALSE(sv->isBounceEnabled());
    EXPECT_FLOAT_EQ(sv->getInnerContainerPosition().y, -600) << "a scroll view opens at its top";
    ASSERT_NE(Helper::seekWidgetByTag(root, 81), nullptr);
    EXPECT_EQ(Helper::seekWidgetByTag(root, 81)->getParent(), sv->getInnerContainer());

    auto* lv = dynamic_cast<ui::ListView*>(Helper::seekWidgetByTag(root, 9));
    ASSERT_NE(lv, nullptr);
    ASSERT_EQ(lv->getItemCount(), 2u);
    EXPECT_EQ(lv->getItem(0)->getTag(), 91);
    EXPECT_EQ(lv->getGravity(), ui::ListView::Gravity::LEFT);
    // Items from the top: the first at 300 - 50, the second 10 lower still.
    EXPECT_FLOAT_EQ(lv->getItem(0)->getPositionY(), 250);
    EXPECT_FLOAT_EQ(lv->getItem(1)->getPositionY(), 190);
    EXPECT_FLOAT_EQ(lv->getItem(1)->getPositionX(), 0);

    auto* pv = dynamic_cast<ui::PageView*>(Helper::seekWidgetByTag(root, 10));
    ASSERT_NE(pv, nullptr);
    EXPECT_EQ(pv->getPageCount(), 2u);
    EXPECT_EQ(pv->getCurrentPageIndex(), 1);
    EXPECT_EQ(pv->getPage(0)->getContentSize(), Size(400, 300));

    auto* sl = dynamic_cast<ui::Slider*>(Helper::seekWidgetByTag(root, 11));
    ASSERT_NE(sl, nullptr);
    EXPECT_EQ(sl->getPercent(), 40);
    auto* cb = dynamic_cast<ui::CheckBox*>(Helper::seekWidgetByTag(root, 12));
    ASSERT_NE(cb, nullptr);
    EXPECT_TRUE(cb->isSelected());
    auto* tf = dynamic_cast<ui::TextField*>(Helper::seekWidgetByTag(root, 13));
    ASSERT_NE(tf, nullptr);
    EXPECT_EQ(tf->getString(), "abcde") << "the length limit applies to the file's text";
    EXPECT_TRUE(tf->isPasswordEnabled());
    EXPECT_EQ(tf->getPlaceHolder(), "名字");

    EXPECT_EQ(Helper::seekWidgetByTag(root, 4242), nullptr);
    EXPECT_EQ(Helper::seekWidgetByName(root, "nope"), nullptr);
    EXPECT_EQ(Helper::seekWidgetByTag(static_cast<ui::Widget*>(nullptr), 1), nullptr);
}

TEST_F(LayoutReaderTest, BadFilesGiveNullAndALogLine) {
    struct Case {
        const char* what;
        std::string json;
        const char* logFragment;
    };
    const Case cases[] = {
        {"empty", "", "empty file"},
        {"not json", "hello", "not valid JSON"},
        {"truncated", R"({"root": {"type": "Layout", "children": [)", "not valid JSON"},
        {"top level array", "[1, 2]", "top level is not an object"},
        {"top level number", "42", "top level is not an object"},
        {"no root", R"({"version": 1})", "no \"root\""},
        {"root not an object", R"({"root": [ {"type": "Layout"} ]})", "no \"root\""},
        {"root without type", R"({"root": {"name": "x"}})", "no \"type\""},
        {"type not a string", R"({"root": {"type": 7}})", "no \"type\""},
        {"unknown root type", R"({"root": {"type": "Sprocket"}})", "unknown widget type \"Sprocket\""},
        {"nul byte", std::string(R"({"root": {"type": "Layout")") + '\0' + "}}", "not valid JSON"},
        {"trailing garbage after a widget", R"({"root": {"type": "Layout"}} xx)", ""},
    };
    for (const auto& c : cases) {
        logs.clear();
        ui::Widget* w = fromText(c.json);
        if (std::string(c.what) == "trailing garbage after a widget") {
            // Whatever follows a complete document is ignored.
            EXPECT_NE(w, nullptr) << c.what;
            continue;
        }
        EXPECT_EQ(w, nullptr) << c.what;
        EXPECT_TRUE(logged(c.logFragment)) << c.what << ": wanted \"" << c.logFragment << "\" in the log";
        EXPECT_TRUE(logged("test.json")) << c.what << ": the log line names the file";
    }
}

TEST_F(LayoutReaderTest, BadPartsAreSkippedAndTheRestBuilt) {
    ui::Widget* root = fromText(R"({"root": {"type": "Layout", "tag": "one", "position": [1],
        "size": [-5, 1e300], "opacity": 999, "colour": [1, 2, 3], "visible": "yes",
        "children": [
          {"type": "Gizmo", "tag": 2, "children": [{"type": "Button", "tag": 3}]},
          {"type": "Button", "tag": 4, "fontSize": "big", "title": 5},
          "not a widget",
          {"type": "ListView", "tag": 6, "gravity": "sideways", "direction": "diagonal"},
          {"type": "Text", "tag": 7, "text": "ok", "hAlign": 3},
          {"type": "Widget", "tag": 8, "children": {"type": "Widget"}}
        ]}})");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTag(), -1) << "a tag of the wrong kind keeps the default";
    EXPECT_EQ(root->getPosition(), Vec2(0, 0));
    EXPECT_EQ(root->getContentSize(), Size(0, 1e6f)) << "sizes are clamped";
    EXPECT_EQ(root->getOpacity(), 255);
    EXPECT_TRUE(root->isVisible());
    EXPECT_TRUE(logged("unknown field \"colour\""));
    EXPECT_TRUE(logged("unknown widget type \"Gizmo\""));
    EXPECT_EQ(Helper::seekWidgetByTag(root, 2), nullptr);
    EXPECT_EQ(Helper::seekWidgetByTag(root, 3), nullptr) << "an unknown type skips its subtree";
    auto* b = dynamic_cast<ui::Button*>(Helper::seekWidgetByTag(root, 4));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getTitleText(), "");
    EXPECT_TRUE(logged("fontSize should be a number"));
    EXPECT_NE(Helper::seekWidgetByTag(root, 6), nullptr);
    EXPECT_TRUE(logged("gravity should be one of"));
    auto* t = dynamic_cast<ui::Text*>(Helper::seekWidgetByTag(root, 7));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getString(), "ok");
    EXPECT_NE(Helper::seekWidgetByTag(root, 8), nullptr);
    EXPECT_TRUE(logged("children should be a list"));
    EXPECT_TRUE(logged("not a widget object"));
}

TEST_F(LayoutReaderTest, DeepAndHugeTreesAreCutOff) {
    // 5000 nested levels: parsing must not recurse that deep, building stops at the limit.
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += R"({"type": "Widget", "children": [)";
    deep += R"({"type": "Widget"})";
    for (int i = 0; i < 5000; ++i) deep += "]}";
    ui::Widget* w = fromText("{\"root\": " + deep + "}");
    ASSERT_NE(w, nullptr);
    int depth = 0;
    for (Node* n = w; !n->getChildren().empty(); n = n->getChildren()[0]) ++depth;
    EXPECT_EQ(depth, LayoutReader::kMaxDepth);
    EXPECT_TRUE(logged("deeper than"));

    std::string wide = R"({"root": {"type": "Widget", "children": [)";
    for (int i = 0; i < LayoutReader::kMaxWidgets + 10; ++i) wide += std::string(i ? "," : "") + R"({"type":"Widget"})";
    wide += "]}}";
    w = fromText(wide);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getChildrenCount(), size_t(LayoutReader::kMaxWidgets - 1));
    EXPECT_TRUE(logged("more than"));
}

TEST_F(LayoutReaderTest, FilesAreFoundThroughTheSearchPaths) {
    logs.clear();
    EXPECT_EQ(LayoutReader::createFromFile("no/such/layout.json"), nullptr);
    EXPECT_TRUE(logged("no/such/layout.json: file not found"));

    qelvar_test::TempFolder folder("qelvar-layout");
    std::string dir = folder.path() + "/";
    FileUtils::makeDirectories(dir + "startui");
    {
        std::ofstream f(dir + "startui/startui_1.json");
        f << R"({"root": {"type": "Layout", "tag": 111, "children": [{"type": "Button", "tag": 75}]}})";
    }
    FileUtils& fu = FileUtils::getInstance();
    auto saved = fu.getSearchPaths();
    fu.addSearchPath(dir, true);
    ui::Widget* w = LayoutReader::createFromFile("startui/startui_1.json");
    fu.setSearchPaths(saved);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getTag(), 111);
    EXPECT_NE(dynamic_cast<ui::Button*>(Helper::seekWidgetByTag(w, 75)), nullptr);
}

// Every layout shipped in the assembled resources loads, and uses only fields the reader knows:
// a typo in a layout would otherwise only show as a widget quietly missing its look.
TEST_F(LayoutReaderTest, EveryShippedLayoutLoadsCleanly) {
    const char* root = std::getenv("QELVAR_RESOURCES");
    if (!root || !std::filesystem::is_directory(root)) GTEST_SKIP() << "QELVAR_RESOURCES is not set";
    int layouts = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        std::ifstream f(entry.path());
        std::stringstream ss;
        ss << f.rdbuf();
        std::string text = ss.str();
        rapidjson::Document doc;
        doc.Parse(text.c_str());
        const rapidjson::Value& top = doc;
        if (doc.HasParseError() || !top.IsObject() || !top.HasMember("root")) continue;  // not a layout
        ++layouts;
        logs.clear();
        ui::Widget* w = LayoutReader::createFromData(text.data(), text.size(), entry.path().string());
        EXPECT_NE(w, nullptr) << entry.path();
        for (const auto& line : logs) {
            bool readerComplaint =
                line.find("layout ") != std::string::npos && line.find("picture") == std::string::npos;
            EXPECT_FALSE(readerComplaint) << line;
        }
    }
    EXPECT_GT(layouts, 0) << "the showcase layout at least is shipped";
}
