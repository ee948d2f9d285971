#pragma once
// The gift-code page: a code field, confirm and close. Confirming an empty code shows the
// empty-code notice; otherwise the code goes to the ranking server (off the interface thread)
// and its reply is applied: the reply's message in a white-text notice, or the failure notice.
#include <string>

#include "earn/EarnPage.h"
#include "engine/core/Geometry.h"

namespace qe {
class Node;
namespace ui {
class Button;
}
}  // namespace qe

class CBallCashGift : public EarnPage {
public:
    static constexpr const char* kEmptyNotice = "earn/notice_gift_empty.png";
    static constexpr const char* kFailedNotice = "earn/notice_gift_failed.png";

    static CBallCashGift* create();
    bool setup();
    void confirm();
};

class ComCashGiftScene {
public:
    // The gift button with `picture` at `position` in `parent` (z order `z`), or null where gift
    // codes are not offered (see earn::isGiftButtonAllowed).
    static qe::ui::Button* createGiftBtn(qe::Node* parent, const qe::Vec2& position, int z, const std::string& picture);
    static bool open();
};
