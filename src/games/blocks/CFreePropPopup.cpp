#include "games/blocks/CFreePropPopup.h"

#include <string>

#include "economy/MyUserHelper.h"
#include "games/blocks/FreeSceneTags.h"
#include "games/blocks/FreeTexts.h"

bool CFreePropPopup::setup(const char* title, const char* content, int confirmCode, CasualPopupCallback callback) {
    if (!initPopup(kLayout)) return false;
    setCallbackFunc(std::move(callback));
    setWidgetText(free_prop_tags::kTitle, title);
    setWidgetText(free_prop_tags::kContent, content);
    setWidgetText(free_prop_tags::kGold, std::to_string(ns_common::MyUserHelper::getInstance()->getTotalUserGold()));
    wireButton(free_prop_tags::kConfirm, [this, confirmCode] { finish(confirmCode); });
    wireButton(free_prop_tags::kClose, [this] { close(); });
    return true;
}

CFreePropRefresh* CFreePropRefresh::create(CasualPopupCallback callback) {
    const FreeTexts& t = freeTexts();
    return createPanel<CFreePropRefresh>(t.resetControllerTitle, t.resetControllerContent, free_codes::kNewShapes,
                                         std::move(callback));
}

CFreeAddCell* CFreeAddCell::create(CasualPopupCallback callback, bool limited) {
    const FreeTexts& t = freeTexts();
    return createPanel<CFreeAddCell>(t.addCellTitle, limited ? t.addCellContent : t.addCellContentAnyTimes,
                                     free_codes::kStartAdd, std::move(callback));
}

CFreeDelCell* CFreeDelCell::create(CasualPopupCallback callback, bool limited) {
    const FreeTexts& t = freeTexts();
    return createPanel<CFreeDelCell>(t.delCellTitle, limited ? t.delCellContent : t.delCellContentAnyTimes,
                                     free_codes::kStartDel, std::move(callback));
}
