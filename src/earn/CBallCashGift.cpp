#include "earn/CBallCashGift.h"

#include <memory>

#include "earn/EarnPageTags.h"
#include "earn/logic/GiftCode.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"

using namespace qe;

CBallCashGift* CBallCashGift::create() { return createPanel<CBallCashGift>(); }

bool CBallCashGift::setup() {
    if (!initPopup("earn/cashgift.json", 0)) return false;
    using namespace cash_gift_tags;
    if (auto* field = dynamic_cast<ui::TextField*>(widget(kCodeField)))
        field->setMaxLength(int(earn::kGiftCodeMaxLength));
    wireButton(kConfirm, [this] { confirm(); });
    wireButton(kClose, [this] { leave(); });
    return true;
}

void CBallCashGift::confirm() {
    if (asking() || getChildByTag(earn_scene_tags::kNotice)) return;
    auto* field = dynamic_cast<ui::TextField*>(widget(cash_gift_tags::kCodeField));
    const std::string code = field ? field->getString() : std::string();
    if (field) field->detachWithIME();
    if (code.empty()) {
        showPictureNotice(kEmptyNotice);
        return;
    }
    auto answer = std::make_shared<std::string>();
    auto result = std::make_shared<earn::GiftResult>();
    ask([code, answer] { return earn::askGiftCode(code, *answer); },
        [answer, result](int r) { *result = earn::settleGiftCode(r, *answer); },
        [this, result] {
            if (result->outcome == earn::GiftOutcome::Failed && result->message.empty())
                showPictureNotice(kFailedNotice);
            else showTextNotice(result->message);
        });
}

ui::Button* ComCashGiftScene::createGiftBtn(Node* parent, const Vec2& position, int z, const std::string& picture) {
    if (!parent || !earn::isGiftButtonAllowed()) return nullptr;
    return EarnPage::addOpenButton(parent, position, z, picture, "btn_gift", [] { open(); });
}

bool ComCashGiftScene::open() {
    return EarnPage::pushInScene(CBallCashGift::create(), earn_scene_tags::kCashGiftScene);
}
