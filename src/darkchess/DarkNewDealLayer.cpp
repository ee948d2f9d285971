#include "darkchess/DarkNewDealLayer.h"

#include "app/AppLang.h"
#include "darkchess/PlayUI.h"
#include "darkchess/PlayUIDarkTags.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Text.h"
#include "host/Kestrin.h"

using namespace qe;
namespace tags = darkchess_newdeal_tags;

bool DarkNewDealLayer::setup(PlayUI* layer) {
    dark = layer;
    return initBase("playui/darkchess_newdeal.json", layer, 0);
}

bool DarkNewDealLayer::initPanel(ui::Widget*) {
    closesOnBack = true;
    if (auto* t = dynamic_cast<ui::Text*>(widget(tags::kTitle))) t->setString(Ln_Dark_NewDealTitle);
    if (auto* t = dynamic_cast<ui::Text*>(widget(tags::kQuestion))) t->setString(Ln_Dark_NewDealQuestion);
    wireButton(tags::kDecline, [this] { closeNextFrame(); });
    wireButton(tags::kAccept, [this] {
        setVisible(false);
        closeNextFrame();
        if (dark) dark->replay();
        KestrinAd::showInterstitial(1);
    });
    return true;
}
