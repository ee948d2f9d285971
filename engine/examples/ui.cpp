// Widgets from a layout file, driven like a player would: the headless driver taps a button
// found by name and reads the label it changed.
//   example_ui [--headless]
#include <cstdio>
#include <string>

#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Driver.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"

namespace {

const char* kLayout = R"({"root": {"type": "Layout", "size": [720, 1280], "backgroundColor": [30, 40, 60],
  "children": [
    {"type": "Text", "name": "greeting", "position": [360, 800], "text": "你好", "fontSize": 48},
    {"type": "Button", "name": "btn_hello", "position": [360, 600], "size": [300, 96],
     "normal": "showcase/btn_normal.png", "title": "Hello", "fontSize": 36}
  ]}})";

class Example : public qe::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override {
        auto* root = qe::ui::LayoutReader::createFromData(kLayout, std::char_traits<char>::length(kLayout), "example");
        if (!root) return false;
        auto* text = dynamic_cast<qe::ui::Text*>(qe::ui::Helper::seekWidgetByName(root, "greeting"));
        auto* button = qe::ui::Helper::seekWidgetByName(root, "btn_hello");
        if (!text || !button) return false;
        button->addTouchEventListener([text](qe::Ref*, qe::ui::Widget::TouchEventType e) {
            if (e == qe::ui::Widget::TouchEventType::ENDED) text->setString("Hello, 世界");
        });
        qe::Scene* scene = qe::Scene::create();
        scene->addChild(root);
        qe::Director::getInstance()->runWithScene(scene);
        return true;
    }
};

}  // namespace

int main() {
    Example app;
    qe::testing::Driver driver;
    if (!driver.start(app)) return 1;
    driver.step();
    if (!driver.tapWidget(qe::testing::NodeRef::parse("btn_hello"))) return 1;
    auto text = driver.labelText(qe::testing::NodeRef::parse("greeting"));
    std::printf("ui: the label reads \"%s\"\n", text ? text->c_str() : "(none)");
    driver.shutdown();
    return text && *text == "Hello, 世界" ? 0 : 1;
}
