#include "rewards/ComMoreGameBtnCreate.h"

#include "app/ButtonClick.h"
#include "engine/ui/Button.h"
#include "rewards/CMoreGameLayer.h"
#include "rewards/logic/VelCommonParamGet.h"

using namespace qe;

namespace ns_common {

ui::Button* ComMoreGameBtnCreate::create(Node* parent, const Vec2& position, int zOrder, int tag, int popupTag) {
    if (!parent) return nullptr;
    auto* button = ui::Button::create(kPicture, kPicture);
    if (!button) return nullptr;
    button->setPressedActionEnabled(true);
    button->setPosition(position);
    button->setTag(tag);
    onClick(button, [parent, zOrder, popupTag] { openPopup(parent, zOrder + 100, popupTag); });
    parent->addChild(button, zOrder, tag);
    auto follow = [button](float) { button->setVisible(!VelCommonParamGet::getInstance()->isGameCenterHidden()); };
    follow(0.f);
    // The hidden flag arrives with the day's text, while the menu is open.
    button->schedule(follow, 0.5f, "gameCentreShown");
    return button;
}

void ComMoreGameBtnCreate::openPopup(Node* parent, int zOrder, int popupTag) {
    if (!parent) return;
    if (auto* open = dynamic_cast<CMoreGameLayer*>(parent->getChildByTag(popupTag)); open && !open->isFinished())
        return;
    if (auto* popup = CMoreGameLayer::create()) parent->addChild(popup, zOrder, popupTag);
}

}  // namespace ns_common
