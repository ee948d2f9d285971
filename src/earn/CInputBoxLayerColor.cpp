#include "earn/CInputBoxLayerColor.h"

#include "earn/EarnPageTags.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TextField.h"

using namespace qe;

namespace ns_common {

CInputBoxLayerColor* CInputBoxLayerColor::create(const std::string& title,
                                                 std::function<void(const std::string&)> onConfirm) {
    return createPanel<CInputBoxLayerColor>(title, std::move(onConfirm));
}

bool CInputBoxLayerColor::setup(const std::string& title, std::function<void(const std::string&)> onConfirm) {
    if (!initPopup("earn/inputbox.json", 140)) return false;
    title_ = title;
    setTag(earn_scene_tags::kInputBox);
    using namespace input_box_tags;
    if (auto* t = dynamic_cast<ui::ImageView*>(widget(kTitle))) t->loadTexture("earn/title_" + title + ".png");
    auto* field = dynamic_cast<ui::TextField*>(widget(kField));
    if (field) {
        field->setMaxLengthInBytes(true);
        field->setMaxLength(kMaxBytes);
        field->attachWithIME();
    }
    wireButton(kConfirm, [this, field, onConfirm = std::move(onConfirm)] {
        std::string text = field ? field->getString() : std::string();
        if (field) field->detachWithIME();
        close();
        if (onConfirm) onConfirm(text);
    });
    wireButton(kCancel, [this, field] {
        if (field) field->detachWithIME();
        close();
    });
    return true;
}

}  // namespace ns_common
