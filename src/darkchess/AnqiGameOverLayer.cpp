#include "darkchess/AnqiGameOverLayer.h"

#include "app/StartUI.h"
#include "darkchess/PlayUI.h"
#include "darkchess/PlayUIDarkTags.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/platform/Director.h"
#include "engine/ui/Widget.h"
#include "host/Kestrin.h"

using namespace qe;
namespace tags = gameover_dark_tags;

AnqiGameOverLayer* AnqiGameOverLayer::create(const std::string& layout, PlayUI* layer, int result) {
    auto* panel = new AnqiGameOverLayer();
    panel->dark = layer;
    panel->kind = 1;
    if (panel->initBase(layout, layer, result)) {
        panel->autorelease();
        return panel;
    }
    delete panel;
    return nullptr;
}

bool AnqiGameOverLayer::initPanel(ui::Widget*) {
    wireButton(tags::kHomeButton, [] { Director::getInstance()->replaceScene(StartUI::createScene()); });
    wireButton(tags::kAgainButton, [this] {
        if (dark)
            dark->replay();  // which closes this panel
        else
            closeNextFrame();
        KestrinAd::showInterstitial(1);
    });
    wireButton(tags::kShareButton, [this] { StartUI::shareMyGame(StartUI::resultShareText(model)); });
    wireButton(1000, [] { kestrin::common::showComment(); });
    if (ui::Widget* next = widget(tags::kNextButton)) next->setVisible(false);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [](EventKeyboard::KeyCode code, Event*) {
        if (int(code) == 6 || int(code) == 7) Director::getInstance()->popScene();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}
