#include "darkchess/AnqiGameOverLayer.h"

#include "app/StartUI.h"
#include "challenge/GameOverTags.h"
#include "common/ScreenServices.h"
#include "darkchess/PlayUI.h"
#include "darkchess/PlayUIDarkTags.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/platform/Director.h"
#include "engine/ui/Widget.h"
#include "host/Kestrin.h"

using namespace qe;
namespace tags = gameover_tags;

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
    wireButton(tags::kStartMenu, [] { screenServices().goToStartMenu(); });
    wireButton(tags::kPlayAgain, [this] {
        if (dark) dark->replay();  // which closes this panel
        else closeNextFrame();
        KestrinAd::showInterstitial(1);
    });
    wireButton(tags::kShare, [this] { StartUI::shareMyGame(StartUI::resultShareText(model)); });
    wireButton(tags::kComment, [] { kestrin::common::showComment(); });
    if (ui::Widget* next = widget(tags::kNext)) next->setVisible(false);
    return true;
}

bool AnqiGameOverLayer::onBackKey() {
    // The game is over: the key leaves for the start menu, as the home button does.
    screenServices().goToStartMenu();
    return true;
}
