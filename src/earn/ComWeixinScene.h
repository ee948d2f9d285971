#pragma once
// The follow-account page (the account's name and picture as the remote parameters keep them, a
// copy button for the built-in account name, a return button) and the button that opens it from
// the start menu, the chess result panel and the casual games' panels.
#include <string>

#include "earn/EarnPage.h"
#include "engine/core/Geometry.h"

namespace qe {
class Node;
namespace ui {
class Button;
}
}  // namespace qe

class ComWeixinLayer : public EarnPage {
public:
    static ComWeixinLayer* create();
    bool setup();
};

class ComWeixinScene {
public:
    // The button with `picture` at `position` in `parent` (z order `z`), or null where the page is
    // not offered (see earn::isFollowButtonShown). `flag` has no effect.
    static qe::ui::Button* createWeixinBtn(qe::Node* parent, const qe::Vec2& position, int z, int flag,
                                           const std::string& picture);
    // Pushes the page; the first visit ever also sends the "wechat_gift" event.
    static bool open();
};
